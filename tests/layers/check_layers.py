#!/usr/bin/env python3
"""Checks the include graph between folders against the links of their libraries.

Usage: check_layers.py LAYERS_FILE SOURCE_ROOT

LAYERS_FILE is what CMake writes (build/layers.txt): one line a folder, "folder library
linked-library...". Every "#include" of a folder's sources must name a header of its own
folder or of a folder whose library it links, a link with no include is a fault too (the
links are the arrows), and neither the links nor the includes may
go round in a circle. A program's main.cpp is not part of its folder's library: it wires
the program together, and its executable's links are checked by the build.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_layers(text):
    """Returns {folder: set of linked folders} from the lines CMake wrote."""
    folder_of = {}
    linked_names = {}
    for line in text.splitlines():
        words = line.split()
        if not words:
            continue
        folder, name, *links = words
        folder_of[name] = folder
        linked_names[folder] = links
    return {folder: {folder_of[n] for n in names if n in folder_of}
            for folder, names in linked_names.items()}


def sources_of(root, folder):
    path = os.path.join(root, folder)
    for file in sorted(os.listdir(path)):
        if file.endswith(('.cpp', '.h')) and file != 'main.cpp':
            yield os.path.join(folder, file)


def include_edges(root, folders):
    """Yields (folder, included folder or None, file, line number, included path)."""
    for folder in sorted(folders):
        for source in sources_of(root, folder):
            with open(os.path.join(root, source), encoding='utf-8') as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    included = match.group(1)
                    if '/' not in included:
                        included = os.path.join(folder, included)
                    target = os.path.dirname(included)
                    if target in folders:
                        yield folder, target, source, number, included
                    elif os.path.exists(os.path.join(root, included)):
                        yield folder, None, source, number, included


def find_cycle(graph):
    """One circle of the graph as a list of nodes (first == last), or None."""
    state = {}
    path = []

    def visit(node):
        state[node] = 'open'
        path.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 'open':
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                cycle = visit(nxt)
                if cycle:
                    return cycle
        path.pop()
        state[node] = 'done'
        return None

    for node in sorted(graph):
        if node not in state:
            cycle = visit(node)
            if cycle:
                return cycle
    return None


def check(layers_text, root):
    """Returns (list of faults, {folder: set of folders it includes})."""
    links = read_layers(layers_text)
    faults = []
    includes = {folder: set() for folder in links}
    for folder, target, source, number, included in include_edges(root, set(links)):
        if target is None:
            faults.append(f'{source}:{number}: includes {included}, a file of no library')
        elif target != folder:
            includes[folder].add(target)
            if target not in links[folder]:
                faults.append(f'{source}:{number}: includes {included}, '
                              f'but {folder} does not link {target}')
    for folder in sorted(links):
        for unused in sorted(links[folder] - includes[folder]):
            faults.append(f'{folder} links {unused} but includes nothing of it')
    for name, graph in (('links', links), ('includes', includes)):
        cycle = find_cycle(graph)
        if cycle:
            faults.append(f'the {name} go round in a circle: ' + ' -> '.join(cycle))
    return faults, includes


def layer_order(graph):
    """The folders from the top down, each after every folder that includes it."""
    order = []
    left = dict(graph)
    while left:
        top = sorted(f for f in left if not any(f in left[o] for o in left if o != f))
        if not top:
            break
        order += top
        for f in top:
            del left[f]
    return order


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    with open(argv[1], encoding='utf-8') as f:
        layers_text = f.read()
    faults, includes = check(layers_text, argv[2])
    for fault in faults:
        print(fault)
    if faults:
        return 1
    edges = sum(len(t) for t in includes.values())
    print(f'{len(includes)} folders, {edges} arrows between them, none against the links')
    print('from the top: ' + ', '.join(layer_order(includes)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
