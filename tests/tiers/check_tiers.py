#!/usr/bin/env python3
"""Checks that every test of a build is in exactly one tier, so that a loop choosing tiers
with ctest -L or -LE neither misses a test nor runs one twice.

Usage: check_tiers.py CTEST BUILD_DIR

A tier is a ctest label of TIERS; a test with no label, two tiers, or a label that is no
tier (a misspelt one) is reported by name.
"""
import json
import subprocess
import sys

TIERS = ('unit', 'scenario', 'real-window', 'browser', 'package', 'soak')


def labels_of(test):
    for prop in test.get('properties', []):
        if prop['name'] == 'LABELS':
            return list(prop['value'])
    return []


def tier_faults(listing):
    """The faults in ctest's JSON listing (--show-only=json-v1), one line a test."""
    if not listing['tests']:
        return ['no tests listed: is this a build folder?']
    faults = []
    for test in listing['tests']:
        labels = labels_of(test)
        name = test['name']
        unknown = [label for label in labels if label not in TIERS]
        if unknown:
            faults.append(f'{name}: {", ".join(unknown)} is no tier ({" ".join(TIERS)})')
        elif not labels:
            faults.append(f'{name}: no tier label')
        elif len(labels) > 1:
            faults.append(f'{name}: in several tiers: {", ".join(labels)}')
    return faults


def main(ctest, build_dir):
    listing = json.loads(subprocess.run([ctest, '--test-dir', build_dir, '--show-only=json-v1'],
                                        check=True, capture_output=True, text=True).stdout)
    faults = tier_faults(listing)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f'tiers: all {len(listing["tests"])} tests in one tier each')
    return 0


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
