"""The layer check on small trees: what it lets through and what it reports."""
import os
import tempfile
import unittest

from check_layers import check, layer_order

# Three layers, top to bottom: game -> parts -> base; "tools" is a folder of no library.
LAYERS = 'game zorb_game zorb_parts\nparts zorb_parts zorb_base PNG::PNG\nbase zorb_base\n'


def make_tree(root, files):
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
            f.write(text)


# Each case: the sources beside the sound tree's, the faults expected (as fragments).
SOUND = {
    'game/run.cpp': '#include "game/run.h"\n#include "parts/part.h"\n',
    'game/run.h': '#pragma once\n',
    'parts/part.h': '#include <vector>\n#include "base/base.h"\n',
    'parts/part.cpp': '#include "part.h"\n',
    'base/base.h': '#pragma once\n',
    'tools/tool.h': '#pragma once\n',
}
CASES = [
    ('the sound tree passes', {}, LAYERS, []),
    ('a program entry may include anything',
     {'base/main.cpp': '#include "game/run.h"\n#include "expected.inc"\n'}, LAYERS, []),
    ('an include upward is reported with its line',
     {'base/up.cpp': '// the ship\n#include "parts/part.h"\n'}, LAYERS,
     ['base/up.cpp:2: includes parts/part.h, but base does not link parts',
      'the includes go round in a circle: base -> parts -> base']),
    ('skipping a layer needs a link of its own',
     {'game/deep.cpp': '#include "base/base.h"\n'}, LAYERS,
     ['game/deep.cpp:1: includes base/base.h, but game does not link base']),
    ('a file of no library', {'parts/t.cpp': '#include "tools/tool.h"\n'}, LAYERS,
     ['parts/t.cpp:1: includes tools/tool.h, a file of no library']),
    ('a link with nothing included', {}, LAYERS.replace('zorb_parts\n', 'zorb_parts zorb_base\n', 1),
     ['game links base but includes nothing of it']),
    ('links in a circle', {'base/b.cpp': '#include "parts/part.h"\n'},
     LAYERS.replace('base zorb_base\n', 'base zorb_base zorb_parts\n'),
     ['the links go round in a circle: base -> parts -> base',
      'the includes go round in a circle: base -> parts -> base']),
]


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        for name, extra, layers, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                make_tree(root, {**SOUND, **extra})
                faults, _ = check(layers, root)
                self.assertEqual(len(faults), len(expected), faults)
                for fragment in expected:
                    self.assertTrue(any(fragment in f for f in faults), (fragment, faults))

    def test_order_puts_every_folder_below_the_ones_that_include_it(self):
        graph = {'shell': {'screens', 'gameplay'}, 'screens': {'gameplay'},
                 'gameplay': {'halloffame'}, 'halloffame': set()}
        self.assertEqual(layer_order(graph), ['shell', 'screens', 'gameplay', 'halloffame'])


if __name__ == '__main__':
    unittest.main()
