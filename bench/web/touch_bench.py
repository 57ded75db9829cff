"""The page on a phone's viewport (390 x 844, touch emulation) in a headless Chromium.

touch_bench.py SITE_DIR [RUNS [PLAY_SECONDS]]   (scripts/web.sh --build-only makes build-web/site)

Reports, one figure a line:
- the first load from the local server, with a new profile: from the start of the load to
  the page ready for its first touch, and to the instructions on the canvas after that
  touch (target 1 s); then the same load again from the service worker's cache;
- touch to the cannon's first move: for RUNS touches of the left or right button in play,
  the display refreshes from the one before the page received the touch to the one whose
  picture shows the cannon moved (target 1 refresh after the event), and the same for RUNS
  presses of left Ctrl and Alt on the keyboard, beside it;
- the CPU the browser's processes used while playing by touch, as a share of one core.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'web'))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, serve  # noqa: E402
from page_bench import main_thread_busy_s, process_tree_cpu_s  # noqa: E402

# Watches the game's pictures: the time of each touch received, and of each picture whose
# changed boxes reach the cannon's rows (y 189-196 of the 320 x 200 screen).
WATCH = """(() => {
  const p = window.zorbPage, zorb = p.module.zorb, present = zorb.present;
  p.touchTimes = []; p.cannonPictures = [];
  window.addEventListener('pointerdown', (e) => p.touchTimes.push(e.timeStamp), true);
  window.addEventListener('keydown', (e) => p.touchTimes.push(e.timeStamp), true);
  zorb.present = (pointer, width, height, boxes) => {
    for (let i = 0; i + 3 < boxes.length; i += 4)
      if (width === 320 && boxes[i + 1] < 197 && boxes[i + 1] + boxes[i + 3] > 189) {
        p.cannonPictures.push(performance.now()); break;
      }
    present(pointer, width, height, boxes);
  };
})()"""


def device(browser):
    browser.call('Emulation.setDeviceMetricsOverride', session=True, width=390, height=844,
                 deviceScaleFactor=3, mobile=True)
    browser.call('Emulation.setTouchEmulationEnabled', session=True, enabled=True, maxTouchPoints=5)


def touch(browser, kind, finger, point):
    browser.call('Input.dispatchTouchEvent', session=True, type=kind,
                 touchPoints=[{'x': point[0], 'y': point[1], 'id': finger}])


def centre(browser, selector):
    return browser.evaluate("(() => { const r = document.querySelector('%s').getBoundingClientRect();"
                            " return [r.x + r.width / 2, r.y + r.height / 2]; })()" % selector)


def tap(browser, selector):
    point = centre(browser, selector)
    touch(browser, 'touchStart', 9, point)
    touch(browser, 'touchEnd', 9, point)


def load_figures(browser, base):
    browser.open(base + '?clock=10:00:00.00&date=2026-03-07')
    browser.wait_for("window.zorbPage && window.zorbPage.state === 'waiting'", 20)
    ready_ms = browser.evaluate('window.zorbPage.readyMs')
    tap(browser, '#screen')
    browser.wait_for('window.zorbPage.firstPictureMs !== null', 20)
    time.sleep(0.3)
    tapped_ms = browser.evaluate('window.zorbPage.touchStartedMs')
    picture_ms = browser.evaluate('window.zorbPage.firstPictureMs')
    return ready_ms, picture_ms - tapped_ms


def main():
    site = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    play_s = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    with serve(site) as base, Browser() as browser:
        device(browser)
        browser.evaluate('0')
        # The page's time of the starting touch, to tell the module's start from the load.
        start_watch = ("window.addEventListener('pointerdown', (e) => { if (window.zorbPage && "
                       "!window.zorbPage.touchStartedMs) window.zorbPage.touchStartedMs = e.timeStamp; }, true)")
        browser.call('Page.addScriptToEvaluateOnNewDocument', session=True, source=start_watch)
        for kind in ('new profile, from the server', 'again, from the worker\'s cache'):
            if kind.startswith('again'):
                browser.wait_for("window.zorbPage.offline === 'ready'", 30)
            ready_ms, start_ms = load_figures(browser, base)
            print(f'first load at 390 x 844, {kind}: ready for the first touch {ready_ms:.0f} ms after the '
                  f'load began; that touch to the instructions {start_ms:.0f} ms; together '
                  f'{ready_ms + start_ms:.0f} ms (target 1000 ms)', flush=True)

        # Into play by touches on the picture: instructions, menu, title, get-ready.
        # (the title's fades drop keys: a touch a second until play begins)
        deadline = time.monotonic() + 40
        while not browser.evaluate('window.zorbPage.inPlay') and time.monotonic() < deadline:
            tap(browser, '#screen')
            time.sleep(1)
        time.sleep(4.5)  # the get-ready caption
        browser.evaluate(WATCH)
        left, right = centre(browser, '[data-control=left]'), centre(browser, '[data-control=right]')

        def first_moves(kind, count):
            """(refreshes, ms) from each press's event to the first picture of the moved cannon."""
            found = []
            for n in range(count):
                code, point = (('ControlLeft', right), ('AltLeft', left))[n % 2]
                time.sleep(0.25)  # a still cannon before each press, so its first move is the press's
                seen = browser.evaluate('[window.zorbPage.touchTimes.length, window.zorbPage.cannonPictures.length]')
                if kind == 'touch':
                    touch(browser, 'touchStart', 1, point)
                else:
                    browser.key(code, code[:-4], True, location=1)
                time.sleep(0.25)
                if kind == 'touch':
                    touch(browser, 'touchEnd', 1, point)
                else:
                    browser.key(code, code[:-4], False, location=1)
                pressed, pictures, refreshes = browser.evaluate(
                    f'[window.zorbPage.touchTimes[{seen[0]}], window.zorbPage.cannonPictures.slice({seen[1]}),'
                    ' window.zorbPage.refreshTimes.slice(-200)]')
                moved = next((t for t in pictures if t >= pressed), None)
                before = max((r for r, t in refreshes if t <= pressed), default=None)
                shown = max((r for r, t in refreshes if moved is not None and t <= moved), default=None)
                if None not in (moved, before, shown):
                    found.append((shown - before, moved - pressed))
            return found

        browser.call('Performance.enable', session=True)
        busy0 = main_thread_busy_s(browser)
        (cpu0, _), wall0 = process_tree_cpu_s(browser.process.pid), time.monotonic()
        delays = first_moves('touch', max(runs, int(play_s / 0.5)))
        (cpu1, _), wall1 = process_tree_cpu_s(browser.process.pid), time.monotonic()
        busy1 = main_thread_busy_s(browser)
        key_delays = first_moves('key', runs)
        errors = [text for level, text in browser.console if level == 'error']
    for what, found in (('a touch of left or right', delays), ('a key, left Ctrl or Alt', key_delays)):
        if not found:
            print(f'{what} to the cannon\'s first move: no move seen')
            continue
        counts, ms = sorted(d for d, _ in found), sorted(m for _, m in found)
        print(f'{what} to the cannon\'s first move, {len(found)} presses: refreshes from the one before the '
              f'event min {counts[0]} / median {counts[len(counts) // 2]} / max {counts[-1]}; '
              f'{ms[0]:.1f} / {ms[len(ms) // 2]:.1f} / {ms[-1]:.1f} ms (a refresh is {1000 / 70.086:.2f} ms)')
    print(f'CPU while playing by touch, all Chromium processes: {100 * (cpu1 - cpu0) / (wall1 - wall0):.1f} % of a core; '
          f'renderer main thread {100 * (busy1 - busy0) / (wall1 - wall0):.1f} %')
    if errors:
        print('console errors:', errors)


if __name__ == '__main__':
    main()
