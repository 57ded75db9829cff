"""The tier check on small listings of the shape ctest prints: what it lets through and what
it reports."""
import unittest

from check_tiers import tier_faults


def listing(*tests):
    """A listing of tests given as (name, labels or None for no LABELS property)."""
    def entry(name, labels):
        props = [{'name': 'TIMEOUT', 'value': 60.0}]
        if labels is not None:
            props.append({'name': 'LABELS', 'value': labels})
        return {'name': name, 'properties': props}
    return {'kind': 'ctestInfo', 'tests': [entry(name, labels) for name, labels in tests]}


# Each case: the tests, the faults expected.
CASES = [
    ('one tier each passes', [('Fame.Keeps', ['unit']), ('scenario_soak', ['soak'])], []),
    ('a test with no labels', [('Fame.Keeps', ['unit']), ('scenario_new', None)],
     ['scenario_new: no tier label']),
    ('an empty label list', [('scenario_new', [])], ['scenario_new: no tier label']),
    ('two tiers', [('scenario_web_page', ['browser', 'scenario'])],
     ['scenario_web_page: in several tiers: browser, scenario']),
    ('a misspelt tier', [('scenario_sdl_window', ['realwindow'])],
     ['scenario_sdl_window: realwindow is no tier '
      '(unit scenario real-window browser package soak)']),
    ('a tier beside a label that is none', [('golden_waves', ['scenario', 'slow'])],
     ['golden_waves: slow is no tier (unit scenario real-window browser package soak)']),
    ('an empty listing', [], ['no tests listed: is this a build folder?']),
]


class CheckTiers(unittest.TestCase):
    def test_cases(self):
        for what, tests, expected in CASES:
            with self.subTest(what):
                self.assertEqual(tier_faults(listing(*tests)), expected)

    def test_every_test_is_named(self):
        bare = {'tests': [{'name': 'test_sdl_NOT_BUILT'}, {'name': 'layers', 'properties': []}]}
        self.assertEqual(tier_faults(bare), ['test_sdl_NOT_BUILT: no tier label',
                                             'layers: no tier label'])


if __name__ == '__main__':
    unittest.main()
