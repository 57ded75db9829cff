"""The page in a headless Chromium: load time, pacing, CPU share while playing, module size.

page_bench.py site_DIR [play_sECONDS [query]]    (scripts/web.sh --build-only makes build-web/site;
query: more of the page's URL parameters, e.g. "clock=10:00:00.00")

Reports, one figure a line:
- the module's size, raw and gzipped (targets 1 MB and 300 KB), and the whole site's;
- the time from the start of the page's load to the instructions on the canvas (target 1 s);
- the period between the display refreshes the game's waits notice while playing (mean and
  p99 against 1/70.086 s), and between the animation frames that drew a new picture;
- the CPU the browser's processes used while playing, as a share of one core (all of
  Chromium: browser, renderer, GPU and audio processes), and the renderer's main thread's
  busy share from the DevTools metrics.
"""
import gzip
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'web'))
from browser import Browser, serve  # noqa: E402

REFRESH_MS = 1000 / 70.086
TICKS = os.sysconf('SC_CLK_TCK')


def size_line(site, name):
    data = open(os.path.join(site, name), 'rb').read()
    return len(data), len(gzip.compress(data, 9))


def process_kind(pid):
    """Chromium's name for a process's part: renderer, gpu-process, utility (audio), browser."""
    try:
        # Chromium rewrites its command line as one string: split it at spaces as well.
        words = open(f'/proc/{pid}/cmdline', 'rb').read().replace(b'\0', b' ').split()
    except OSError:
        return 'gone'
    kinds = [w.split(b'=', 1)[1].decode() for w in words if w.startswith(b'--type=')]
    return kinds[0] if kinds else 'browser'


def process_tree_cpu_s(root_pid):
    """User + system CPU seconds of a process and all its descendants, in all and by kind."""
    children = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            fields = open(f'/proc/{entry}/stat').read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append((int(entry), fields))
    own = open(f'/proc/{root_pid}/stat').read().rsplit(')', 1)[1].split()
    by_kind = {'browser': (int(own[11]) + int(own[12])) / TICKS}
    stack = [root_pid]
    while stack:
        for pid, fields in children.get(stack.pop(), []):
            kind = process_kind(pid)
            by_kind[kind] = by_kind.get(kind, 0) + (int(fields[11]) + int(fields[12])) / TICKS
            stack.append(pid)
    return sum(by_kind.values()), by_kind


def main_thread_busy_s(browser):
    """The renderer main thread's busy time so far (DevTools TaskDuration), in seconds."""
    metrics = browser.call('Performance.getMetrics', session=True)['metrics']
    return next((m['value'] for m in metrics if m['name'] == 'TaskDuration'), 0)


def periods(times):
    """Mean and p99 of the gaps between successive times."""
    gaps = sorted(b - a for a, b in zip(times, times[1:]))
    if not gaps:
        return 0, 0
    return sum(gaps) / len(gaps), gaps[min(len(gaps) - 1, int(len(gaps) * 0.99))]


def main():
    site = sys.argv[1]
    play_s = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    query = sys.argv[3] if len(sys.argv) > 3 else ''
    raw, packed = size_line(site, 'zorbalon.wasm')
    print(f'module zorbalon.wasm: {raw / 1024:.0f} KB, {packed / 1024:.0f} KB gzipped (targets 1024 KB, 300 KB)')
    raw_j, packed_j = size_line(site, 'zorbalon.js')
    print(f'module glue zorbalon.js: {raw_j / 1024:.0f} KB, {packed_j / 1024:.0f} KB gzipped')
    files = [size_line(site, n) for n in os.listdir(site) if os.path.isfile(os.path.join(site, n))]
    print(f'whole site: {sum(r for r, _ in files) / 1024:.0f} KB, {sum(g for _, g in files) / 1024:.0f} KB gzipped')

    with serve(site) as base, Browser() as browser:
        browser.open(base + '?autostart=1' + ('&' + query if query else ''))
        browser.wait_for('window.zorbPage && window.zorbPage.firstPictureMs !== null', 20)
        time.sleep(0.5)
        load_ms = browser.evaluate('window.zorbPage.firstPictureMs')
        print(f'page load to the instructions: {load_ms:.0f} ms (target 1000 ms)')

        browser.press('Space', ' ', text=' ')
        time.sleep(0.5)
        browser.press('Enter', 'Enter', text='\r')
        time.sleep(14)
        browser.press('Space', ' ', text=' ')
        time.sleep(5)  # get ready: now playing
        browser.call('Performance.enable', session=True)
        busy0 = main_thread_busy_s(browser)
        refreshes_before = browser.evaluate('window.zorbPage.refreshTimes.length')
        drawn_before = browser.evaluate('window.zorbPage.drawnFrames().then((f) => f.length)', await_promise=True)
        wakes_before = browser.evaluate('window.zorbPage.wakes || 0')
        (cpu0, kinds0), wall0 = process_tree_cpu_s(browser.process.pid), time.monotonic()
        end = wall0 + play_s
        # Play: steer right and left and fire, with the keys held as a player holds them.
        while time.monotonic() < end:
            browser.key('ControlRight', 'Control', True, location=2)
            time.sleep(0.4)
            browser.press('Space', ' ', text=' ')
            browser.key('ControlRight', 'Control', False, location=2)
            browser.key('AltRight', 'Alt', True, location=2)
            time.sleep(0.4)
            browser.press('Space', ' ', text=' ')
            browser.key('AltRight', 'Alt', False, location=2)
        (cpu1, kinds1), wall1 = process_tree_cpu_s(browser.process.pid), time.monotonic()
        wakes = browser.evaluate('window.zorbPage.wakes || 0') - wakes_before
        busy1 = main_thread_busy_s(browser)
        refreshes = browser.evaluate(f'window.zorbPage.refreshTimes.slice({refreshes_before})')
        drawn = browser.evaluate(f'window.zorbPage.drawnFrames().then((f) => f.slice({drawn_before}))', await_promise=True)
        errors = [text for level, text in browser.console if level == 'error']

    mean, p99 = periods([t for _, t in refreshes])
    skipped = sum(b - a - 1 for (a, _), (b, _) in zip(refreshes, refreshes[1:]))
    late = sorted(t - (refreshes[0][1] + (n - refreshes[0][0]) * REFRESH_MS) for n, t in refreshes)
    print(f'refresh period while playing: mean {mean:.3f} ms, p99 {p99:.3f} ms '
          f'(1/70.086 s = {REFRESH_MS:.3f} ms; {len(refreshes)} refreshes, {skipped} passed unseen)')
    print(f'refresh noticed after its moment, relative to the first: median {late[len(late) // 2]:.3f} ms, '
          f'p99 {late[int(len(late) * 0.99)]:.3f} ms')
    mean_d, p99_d = periods(drawn)
    print(f'animation frames that drew a new picture: mean {mean_d:.3f} ms, p99 {p99_d:.3f} ms ({len(drawn)})')
    print(f'CPU while playing, all Chromium processes: {100 * (cpu1 - cpu0) / (wall1 - wall0):.1f} % of a core')
    parts = ', '.join(f'{kind} {100 * (kinds1[kind] - kinds0.get(kind, 0)) / (wall1 - wall0):.1f} %'
                      for kind in sorted(kinds1))
    print(f'  by process: {parts}')
    print(f'wakes of the page\'s timer: {wakes / (wall1 - wall0):.0f} a second')
    busy = busy1 - busy0
    print(f'renderer main thread busy: {100 * busy / (wall1 - wall0):.1f} % (DevTools TaskDuration)')
    if errors:
        print('console errors:', errors)


if __name__ == '__main__':
    main()
