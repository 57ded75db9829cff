"""What the browser itself costs, beside the game's page (page_bench.py): the CPU share of
small pages that each do one thing the game's page does, in the same headless Chromium.

floor_bench.py [seconds [runs]]

- idle: a still page;
- canvas: a 20 x 20 box of a 320 x 200 canvas, shown 960 x 720, changes at every animation
  frame and only it is drawn (canvas+worker: drawn by a worker holding the canvas);
- timers: a timer at every display refresh of the game (70 a second), and nothing else;
- sound: an audio context with a script node making a square wave.
A page that keeps the game's time, shows its play and sounds it cannot cost less than
timers + canvas + sound.
"""
import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', '..', 'tests', 'web'))
sys.path.insert(0, here)
from browser import Browser, serve  # noqa: E402
from page_bench import main_thread_busy_s, process_tree_cpu_s  # noqa: E402

PAGES = [('idle', 'idle.html'), ('canvas', 'canvas.html'), ('canvas+worker', 'canvas.html?worker=1'),
         ('timers', 'timers.html'), ('sound', 'sound.html')]


def measure(base, page, seconds):
    with Browser() as browser:
        browser.open(base + page)
        time.sleep(2)
        browser.call('Performance.enable', session=True)
        busy0 = main_thread_busy_s(browser)
        (cpu0, kinds0), wall0 = process_tree_cpu_s(browser.process.pid), time.monotonic()
        time.sleep(seconds)
        (cpu1, kinds1), wall1 = process_tree_cpu_s(browser.process.pid), time.monotonic()
        busy1 = main_thread_busy_s(browser)
        errors = [text for level, text in browser.console if level == 'error']
    wall = wall1 - wall0
    parts = {kind: 100 * (kinds1[kind] - kinds0.get(kind, 0)) / wall for kind in kinds1}
    return 100 * (cpu1 - cpu0) / wall, parts, 100 * (busy1 - busy0) / wall, errors


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 8.0
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with serve(os.path.join(here, 'floor')) as base:
        for name, page in PAGES:
            results = [measure(base, page, seconds) for _ in range(runs)]
            shares = sorted(r[0] for r in results)
            best = min(results, key=lambda r: r[0])
            parts = ', '.join(f'{kind} {share:.1f} %' for kind, share in sorted(best[1].items()) if share >= 0.05)
            print(f'{name}: all Chromium processes {shares[0]:.1f} / {shares[len(shares) // 2]:.1f} / '
                  f'{shares[-1]:.1f} % of a core (min / median / max of {runs}); lowest run: {parts}; '
                  f'main thread {best[2]:.1f} %', flush=True)
            for error in {e for r in results for e in r[3]}:
                print(f'  console error: {error}')


if __name__ == '__main__':
    main()
