"""The game in a real headless browser, against zorbsim on the same files, clock and date.

web_page_test.py SITE_DIR ZORBSIM GAME_DIR   (the scenario web_page.sh builds the site)

1. The page's test mode runs a key script in virtual time: its screens (instructions, menu,
   title, get-ready, the first frame and a wave of play with moves and shots) equal
   zorbsim's screenshots byte for byte; a scripted game over saves a hall-of-fame entry,
   whose file equals zorbsim's and is still there after a reload.
2. Played with keys by code in real time: the instructions and the menu equal zorbsim's,
   the title, get-ready and play follow, Esc shows the farewell, the page says the game has
   ended, and playing again starts afresh. On a faster clock, a game over opens the hall of
   fame, and a name typed by code with Shift is saved as zorbsim saves it.
3. An image set added through the page's file picker is listed by the menu as zorbsim lists
   it; chosen, its broken sprite gives the error report, and its key ends the game.
4. A changed support file, or a changed module (a section added, one byte changed), gives
   the checker's warning on the page's text screen.
The browser console shows no error throughout.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, serve  # noqa: E402
import pictures  # noqa: E402
from pictures import cannon_x, differing_pixels, indexed_png_rgba, png_rgba, write_rgba_png  # noqa: E402

SITE, ZORBSIM, GAME_DIR = sys.argv[1:4]
CLOCK, DATE = '10:00:00.00', '2026-03-07'
work = tempfile.mkdtemp(prefix='zorb-web-test-')
failures = []


def fail(message):
    failures.append(message)
    print('FAIL:', message, flush=True)


def zorbsim(folder, script_lines, frames, shots=(), trace=None, tag='', check=True):
    script = os.path.join(work, 'script.txt')
    with open(script, 'w') as f:
        f.write('\n'.join(script_lines) + '\n')
    args = [ZORBSIM, '--dir', folder, '--script', script, '--frames', str(frames),
            '--clock', CLOCK, '--date', DATE]
    for refresh in shots:
        args += ['--shot', f'{refresh}:{os.path.join(work, f"sim_{tag}{refresh}.png")}']
    if trace:
        args += ['--trace', trace]
    return subprocess.run(args, capture_output=True, text=True, check=check).stdout.strip()


def sim_rgba(name):
    """zorbsim's screenshot (by its refresh, after its tag) as (width, height, RGBA bytes)."""
    return indexed_png_rgba(os.path.join(work, f'sim_{name}.png'))


def fresh_folder(name):
    folder = os.path.join(work, name)
    shutil.copytree(GAME_DIR, folder)
    return folder


def console_errors(browser):
    return [text for level, text in browser.console if level == 'error']


def wait_state(browser, state, timeout_s=30):
    browser.wait_for(f"window.zorbPage && window.zorbPage.state === '{state}'", timeout_s, f'the page {state}')


def canvas_becomes(browser, expected, timeout_s, what):
    return pictures.canvas_becomes(browser, expected, timeout_s, what, work, fail)


def element_box(browser, selector, content=False):
    """An element's box on the page (its content box: inside the border), font size and text."""
    return browser.evaluate("""(() => {
        const e = document.querySelector(%s); if (!e) return null;
        const r = e.getBoundingClientRect(), inner = %s;
        return {x: r.left + (inner ? e.clientLeft : 0), y: r.top + (inner ? e.clientTop : 0),
                width: inner ? e.clientWidth : r.width, height: inner ? e.clientHeight : r.height,
                font_px: parseFloat(getComputedStyle(e).fontSize), text: e.textContent,
                shown: e.checkVisibility ? e.checkVisibility({opacityProperty: true, visibilityProperty: true}) : true};
    })()""" % (json.dumps(selector), 'true' if content else 'false'))


def bright_pixels(shot, box):
    """How many pixels of a screenshot's box are light enough to read on black."""
    width, height, rgba = shot
    x0, y0 = max(0, int(box['x'])), max(0, int(box['y']))
    x1, y1 = min(width, int(box['x'] + box['width'])), min(height, int(box['y'] + box['height']))
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if max(rgba[(y * width + x) * 4:(y * width + x) * 4 + 3]) > 150)


def check_first_screen(browser, title):
    """Before any key: the name, the keys and how to start are legible, and the still shown is
    the game's own title screen, read from a screenshot of the page."""
    if not browser.wait_for("(() => { const i = document.getElementById('title-still');"
                            " return i && i.complete && [i.naturalWidth]; })()", 10, 'the still of the title')[0]:
        fail('the still of the title could not be loaded')
    shot, failed = png_rgba(browser.screenshot_png()), len(failures)
    viewport = {'x': 0, 'y': 0, 'width': shot[0], 'height': shot[1]}
    for selector, words, least_px in (('#welcome h1', ['Zorbalon'], 32),
                                      ('#welcome-keys', ['Ctrl', 'Alt', 'Space', 'Esc', 'Pause'], 16),
                                      ('#notice', ['key', 'click', 'sound'], 20)):
        box = element_box(browser, selector)
        if box is None or not box['shown']:
            fail(f'the first screen shows no {selector}')
            continue
        missing = [w for w in words if w not in box['text']]
        inside = (box['x'] >= 0 and box['y'] >= 0 and box['x'] + box['width'] <= viewport['width']
                  and box['y'] + box['height'] <= viewport['height'])
        lit = bright_pixels(shot, box)
        if missing or not inside or box['font_px'] < least_px or lit < 200:
            fail(f'the first screen\'s {selector} is not legible: "{box["text"].strip()}" lacks {missing}, '
                 f'{box["font_px"]} px (at least {least_px}), inside the page {inside}, {lit} light pixels')
    # The still: each pixel of the title, read at the middle of where it is drawn.
    box = element_box(browser, '#title-still', content=True)
    t_width, t_height, t_rgba = title
    if box is None or box['width'] < t_width:
        fail(f'the still of the title is missing or smaller than the screen it shows: {box}')
        return
    s_width, _, s_rgba = shot
    wrong = 0
    for sy in range(t_height):
        y = int(box['y'] + (sy + 0.5) * box['height'] / t_height)
        for sx in range(t_width):
            x = int(box['x'] + (sx + 0.5) * box['width'] / t_width)
            seen, drawn = (y * s_width + x) * 4, (sy * t_width + sx) * 4
            wrong += s_rgba[seen:seen + 3] != t_rgba[drawn:drawn + 3]
    if wrong > t_width * t_height // 200:
        fail(f'the still on the first screen is not the title: {wrong} of its pixels differ')
    if len(failures) > failed:
        write_rgba_png(os.path.join(work, 'first_screen.png'), shot)
        print(f'the first screen is kept in {work}', flush=True)
    else:
        print(f'the first screen: name, keys and how to start legible, the title\'s still ({wrong} pixels off)',
              flush=True)


def check_pause(browser, code, key, what, text=None):
    """A pause key pauses: the machine's clock and the picture, dimmed, stand still; the same
    key goes on."""
    clock = '[window.zorbPage.machineMs(), window.zorbPage.refreshTimes.length]'
    before = browser.canvas_rgba()
    browser.tap(code, key)
    time.sleep(0.2)
    held, picture = browser.evaluate(clock), browser.canvas_rgba()
    time.sleep(0.5)
    if not browser.evaluate('window.zorbPage.paused'):
        fail(f'{what} did not pause the game')
        return
    if browser.evaluate(clock) != held or browser.canvas_rgba() != picture:
        fail(f'{what}: the game went on while paused')
    if differing_pixels(picture, before) is None:
        fail(f'{what}: the picture does not show the pause')
    browser.tap(code, key)
    time.sleep(0.4)
    if browser.evaluate('window.zorbPage.paused') or browser.evaluate(clock)[0] - held[0] < 200:
        fail(f'{what} a second time did not go on')


def site_url(base, **params):
    return base + '?' + '&'.join(f'{k}={v}' for k, v in params.items())


# --- 1. Virtual time: the page's frames are zorbsim's -----------------------------------------
PLAY_SCRIPT = ['200 key space', '230 key enter', '1100 key space',
               '1450 down rctrl', '1490 up rctrl', '1500 key space', '1560 down alt', '1600 up alt',
               '1620 key space', '1700 key space', '1800 down ralt', '1840 up ralt', '1850 key space']
trace = os.path.join(work, 'trace.jsonl')
zorbsim(fresh_folder('trace_game'), PLAY_SCRIPT, 2000, trace=trace)
first_play = json.loads(open(trace).readline())['refresh']
shots = [150, 215, 1000, 1150, first_play] + list(range(first_play + 10, 2000, 25))
zorbsim(fresh_folder('shots_game'), PLAY_SCRIPT, 2000, shots=shots)
script_file = os.path.join(SITE, 'test-keys.txt')

profile = tempfile.mkdtemp(prefix='zorb-web-profile-')
with serve(SITE) as base:
    try:
        with open(script_file, 'w') as f:
            f.write('\n'.join(PLAY_SCRIPT) + '\n')
        with Browser(profile) as browser:
            names = {150: 'instructions', 215: 'menu', 1000: 'title', 1150: 'get-ready',
                     first_play: 'the first frame of play'}
            # The canvas is built up from the changed boxes of every refresh, drawn by the
            # page's worker, and where a browser has no canvas for workers, by the page.
            for painter in ('worker', 'page'):
                browser.open(site_url(base, simulate=1, script='test-keys.txt', frames=2000, clock=CLOCK,
                                      date=DATE, shots=','.join(map(str, shots)),
                                      **({'painter': 'page'} if painter == 'page' else {})))
                wait_state(browser, 'ended', 120)
                drawn_by = browser.evaluate('window.zorbPage.painter')
                if drawn_by != painter:
                    fail(f'the canvas was drawn by the {drawn_by}, not the {painter}')
                outcome = browser.evaluate('window.zorbPage.outcome')
                if outcome != 'stopped 2000':
                    fail(f'the scripted run ended "{outcome}"')
                same = 0
                for refresh in shots:
                    shot = browser.shot_rgba(refresh)
                    what = f'{names.get(refresh, "play")} at refresh {refresh}, drawn by the {painter}'
                    if shot is None:
                        fail(f'{what}: the page took no screenshot')
                        continue
                    difference = differing_pixels(shot, sim_rgba(refresh))
                    if difference:
                        fail(f'{what}: {difference}')
                    else:
                        same += 1
                print(f'virtual time, drawn by the {painter}: {same} of {len(shots)} screens equal '
                      'zorbsim\'s byte for byte', flush=True)

            # A game over with a hall-of-fame entry, as the fame scenario plays it.
            names15 = ['Arlo Pike', 'Bea Corwin', 'Cal Dunmore', 'Dara Fenwick', 'Eli Grange']
            table = ''.join(f'{n:<3}{"12/11/95":<8}{names15[(n - 1) % 5]:<25}{"r" + str(n):<4}{-n:<6}'
                            for n in range(1, 16)).encode()
            fame_script = [f'{r} key enter' for r in (100, 200, 300, 400, 500, 600)] + ['610 down alt', '641 up alt']
            fame_folder = fresh_folder('fame_game')
            open(os.path.join(fame_folder, 'zorbfame.scr'), 'wb').write(table)
            fame_trace = os.path.join(work, 'fame.jsonl')
            zorbsim(fame_folder, fame_script, 12000, trace=fame_trace)
            last = json.loads(open(fame_trace).read().strip().splitlines()[-1])['refresh']
            t = last + 600
            fame_script += [f'{last + 450} key enter', f'{last + 454} key enter', f'{t} type Zex',
                            f'{t + 20} key backspace', f'{t + 40} type d', f'{t + 100} key enter']
            fame_folder = fresh_folder('fame_game2')
            open(os.path.join(fame_folder, 'zorbfame.scr'), 'wb').write(table)
            zorbsim(fame_folder, fame_script, t + 400)
            expected_fame = open(os.path.join(fame_folder, 'zorbfame.scr'), 'rb').read()
            with open(script_file, 'w') as f:
                f.write('\n'.join(fame_script) + '\n')
            browser.evaluate("window.zorbPage.module.FS.writeFile('/game/zorbfame.scr', new Uint8Array(%s))"
                             % json.dumps(list(table)))
            browser.evaluate("new Promise(r => window.zorbPage.module.FS.syncfs(false, r))", await_promise=True)
            # A new load runs the fame script, on the table just stored.
            browser.open(site_url(base, simulate=1, script='test-keys.txt', frames=t + 400, clock=CLOCK, date=DATE))
            wait_state(browser, 'ended', 180)
            if browser.evaluate('window.zorbPage.outcome') != f'stopped {t + 400}':
                fail(f'the hall-of-fame run ended "{browser.evaluate("window.zorbPage.outcome")}"')
            errors = console_errors(browser)
        # Closed and opened again: the table comes back from the browser's storage.
        with Browser(profile) as browser:
            browser.open(site_url(base, clock=CLOCK, date=DATE))
            wait_state(browser, 'waiting')
            stored = browser.evaluate("Array.from(window.zorbPage.module.FS.readFile('/game/zorbfame.scr'))")
            if bytes(stored) != expected_fame:
                fail('the hall of fame after closing the browser is not the one zorbsim saved')
            else:
                print('the saved hall of fame equals zorbsim\'s and survives a restart of the browser', flush=True)
            errors += console_errors(browser)
        if errors:
            fail(f'console errors in virtual time: {errors}')
    finally:
        os.remove(script_file)
        shutil.rmtree(profile, ignore_errors=True)

    # --- 2. Real time, keys by code -----------------------------------------------------------
    with Browser() as browser:
        # A desk's screen, where the still of the title is drawn at full size or larger.
        browser.call('Emulation.setDeviceMetricsOverride', session=True, width=1280, height=960,
                     deviceScaleFactor=1, mobile=False)
        browser.open(site_url(base, clock=CLOCK, date=DATE))
        wait_state(browser, 'waiting')
        check_first_screen(browser, sim_rgba(1000))
        # Keys of the player's own, in the settings file through the page's panel; a line it
        # cannot read is told, by its number, when the game starts.
        browser.evaluate("document.getElementById('settings').click()")
        browser.evaluate("document.getElementById('settings-text').value = 'left = a\\nfire = nokey\\n'")
        browser.evaluate("document.getElementById('settings-save').click()")
        browser.wait_for("document.getElementById('settings-status').textContent.startsWith('Saved')", 5,
                         'the settings saved')
        browser.evaluate("document.getElementById('settings-close').click()")
        # A click starts it, as a key does (the other runs start by key).
        canvas = element_box(browser, '#screen')
        browser.click(canvas['x'] + canvas['width'] / 2, canvas['y'] + canvas['height'] / 2)
        wait_state(browser, 'running', 5)
        if canvas_becomes(browser, sim_rgba(150), 5, 'the instructions'):
            # As the page shows it: black below the text, as on a monitor.
            shot = png_rgba(browser.screenshot_png())
            below = dict(canvas, y=canvas['y'] + canvas['height'] / 2, height=canvas['height'] / 2)
            if element_box(browser, '#welcome')['shown'] or bright_pixels(shot, below):
                write_rgba_png(os.path.join(work, 'instructions_page.png'), shot)
                fail(f'the page does not show the instructions on black once started (kept in {work})')
        problems = (browser.evaluate('window.zorbPage.settings') or {}).get('problems', '')
        if 'line 2: "nokey" names no key' not in problems:
            fail(f'the settings file\'s bad line was not told: "{problems}"')
        check_pause(browser, 'Pause', 'Pause', 'Pause on the instructions')
        canvas_becomes(browser, sim_rgba(150), 5, 'the instructions after the pause')
        # Out of play P is a letter: here, the key that leads on.
        browser.press('KeyP', 'p', text='p')
        canvas_becomes(browser, sim_rgba(215), 5, 'the menu after P')
        browser.press('Enter', 'Enter', text='\r')
        time.sleep(0.5)
        title = browser.canvas_rgba()
        if differing_pixels(title, sim_rgba(215)) is None:
            fail('Enter left the menu on the screen')
        time.sleep(13)  # the title's march and fades, then its attract loop
        browser.press('Space', ' ', text=' ')
        time.sleep(4.5)  # the get-ready caption
        before = browser.canvas_rgba()
        browser.key('ControlRight', 'Control', True, location=2)
        time.sleep(0.6)
        browser.key('ControlRight', 'Control', False, location=2)
        browser.press('Space', ' ', text=' ')
        time.sleep(0.3)
        if differing_pixels(before, browser.canvas_rgba()) is None:
            fail('the wave does not move when played')
        # The focus lost while Alt is held: the page lets go of every key, so the cannon,
        # which walked left while the key was down, stands still though no key-up came.
        start_x = cannon_x(browser.canvas_rgba())
        browser.key('AltRight', 'Alt', True, location=2)
        time.sleep(0.3)
        walked_x = cannon_x(browser.canvas_rgba())
        browser.evaluate("window.dispatchEvent(new Event('blur'))")
        time.sleep(0.1)
        let_go_x = cannon_x(browser.canvas_rgba())
        time.sleep(0.5)
        later_x = cannon_x(browser.canvas_rgba())
        browser.key('AltRight', 'Alt', False, location=2)
        if None in (start_x, walked_x, let_go_x, later_x):
            print('the cannon was hit: the release on a lost focus went unchecked', flush=True)
        elif not walked_x < start_x:
            fail(f'Alt held did not walk the cannon left ({start_x} to {walked_x})')
        elif later_x != let_go_x:
            fail(f'the cannon walked on after the page lost the focus ({let_go_x} to {later_x})')
        check_pause(browser, 'KeyP', 'p', 'P in play')
        # The player's own key walks the cannon as Alt does.
        start_x = cannon_x(browser.canvas_rgba())
        browser.key('KeyA', 'a', True, text='a')
        time.sleep(0.3)
        walked_x = cannon_x(browser.canvas_rgba())
        browser.key('KeyA', 'a', False)
        if None in (start_x, walked_x):
            print('the cannon was hit: the bound key went unchecked', flush=True)
        elif not walked_x < start_x:
            fail(f'A, bound to move left, did not walk the cannon ({start_x} to {walked_x})')
        # Hidden (as the browser says when the tab goes to the background): the machine's
        # clock stops and nothing runs; shown again, it goes on from where it stopped.
        visibility = ("Object.defineProperty(document, 'hidden', {configurable: true, get: () => %s});"
                      "document.dispatchEvent(new Event('visibilitychange'))")
        browser.evaluate(visibility % 'true')
        hidden_ms, hidden_refreshes = browser.evaluate('[window.zorbPage.machineMs(), window.zorbPage.refreshTimes.length]')
        time.sleep(1)
        if browser.evaluate('[window.zorbPage.machineMs(), window.zorbPage.refreshTimes.length]') != [hidden_ms, hidden_refreshes]:
            fail('the game went on while the page was hidden')
        browser.evaluate(visibility % 'false')
        time.sleep(0.5)
        resumed_ms = browser.evaluate('window.zorbPage.machineMs()') - hidden_ms
        if not 300 < resumed_ms < 900 or browser.evaluate('window.zorbPage.refreshTimes.length') <= hidden_refreshes:
            fail(f'shown again, the game did not go on from where it was ({resumed_ms:.0f} ms on after 500 ms)')
        browser.press('Escape', 'Escape')
        browser.wait_for("document.getElementById('screen').width === 640", 5, 'the farewell')
        farewell = browser.canvas_rgba()
        browser.press('Space', ' ', text=' ')  # the farewell's key
        wait_state(browser, 'ended', 10)
        # Its first line (the blinking cursor is further down).
        if differing_pixels(farewell, browser.canvas_rgba(), rows=16) is not None:
            fail('the farewell does not stay on the screen once the game has ended')
        if 'game has ended' not in browser.evaluate("document.getElementById('notice').textContent"):
            fail('the page does not say the game has ended')
        browser.press('Enter', 'Enter', text='\r')
        wait_state(browser, 'running')
        canvas_becomes(browser, sim_rgba(150), 5, 'the instructions after playing again')
        if not browser.evaluate('window.zorbPage.audioPeak > 0'):
            fail('no sound reached the audio node')
        errors = console_errors(browser)
        if errors:
            fail(f'console errors in real time: {errors}')
        print('real time: instructions, Pause, P as a letter, menu, title, get-ready, play with sound, keys '
              'let go on a lost focus, P pausing play, a bound key, a hidden page paused, farewell, play again',
              flush=True)

    # --- 2b. A game over on a faster clock, a name typed by code with Shift ------------------
    # The caption's key, the open row, the name, as zorbsim plays them after the same game over.
    entry_script = fame_script[:8] + [f'{last + 200} key enter', f'{last + 500} type Zed', f'{last + 600} key enter']
    entry_folder = fresh_folder('entry_game')
    open(os.path.join(entry_folder, 'zorbfame.scr'), 'wb').write(table)
    zorbsim(entry_folder, entry_script, last + 800)
    expected_entry = open(os.path.join(entry_folder, 'zorbfame.scr'), 'rb').read()
    with Browser() as browser:
        browser.open(site_url(base, clock=CLOCK, date=DATE, speed=10))
        wait_state(browser, 'waiting')
        browser.evaluate("window.zorbPage.module.FS.writeFile('/game/zorbfame.scr', new Uint8Array(%s))"
                         % json.dumps(list(table)))
        browser.press('KeyX', 'x', text='x')
        start = browser.evaluate('window.zorbPage.machineMs()') * 70.086 / 1000
        for refresh in (100, 200, 300, 400, 500, 600):  # the screens before play, as the script
            browser.wait_for(f'window.zorbPage.machineMs() * 70.086 / 1000 >= {start + refresh}', 10)
            browser.press('Enter', 'Enter', text='\r', hold_s=0.005)
        # The "Game Over" caption waits for a key: the first picture that holds still for 1 s.
        deadline, still_since, previous = time.monotonic() + 90, time.monotonic(), None
        while time.monotonic() < deadline and time.monotonic() - still_since < 1:
            now = browser.canvas_rgba()
            if now != previous:
                previous, still_since = now, time.monotonic()
            time.sleep(0.05)
        caption = browser.canvas_rgba()
        # The caption's key; the name typed when the row is open, as in the script (the hall
        # of fame's backdrop is chosen at random, so its picture is not compared). The keys
        # go down and up at once: on the faster clock, a held key would soon repeat.
        browser.press('Enter', 'Enter', text='\r', hold_s=0)
        entered = browser.evaluate('window.zorbPage.machineMs()') * 70.086 / 1000
        browser.wait_for(f'window.zorbPage.machineMs() * 70.086 / 1000 >= {entered + 300}', 10)
        if differing_pixels(caption, browser.canvas_rgba()) is None:
            fail('the caption\'s key did not lead on to the hall of fame')
        browser.key('ShiftLeft', 'Shift', True, location=1)
        browser.press('KeyZ', 'Z', text='Z', hold_s=0)
        browser.key('ShiftLeft', 'Shift', False, location=1)
        browser.press('KeyE', 'e', text='e', hold_s=0)
        browser.press('KeyX', 'x', text='x', hold_s=0)
        browser.press('Backspace', 'Backspace', hold_s=0)  # a slip taken back
        browser.press('KeyD', 'd', text='d', hold_s=0)
        # The last key leads on to the restart, whose screens a repeat of it would pass.
        browser.tap('Enter', 'Enter')
        saved = browser.wait_for("(() => { const d = Array.from(window.zorbPage.module.FS.readFile("
                                 "'/game/zorbfame.scr')); return d.join() !== '%s' && d; })()"
                                 % ','.join(map(str, table)), 10, 'the saved name')
        if bytes(saved) != expected_entry:
            fail(f'the name typed with Shift is not saved as zorbsim saves "Zed": row 1 is {bytes(saved)[:46]!r}')
        else:
            print('Shift, letters and Backspace by code reach the name entry: "Zed" saved as zorbsim saves it',
                  flush=True)
        # After the hall of fame the game starts afresh, the checker first, as on the desktop.
        if canvas_becomes(browser, sim_rgba(150), 10, 'the instructions after a game over'):
            print('the restart after a game over shows the instructions again', flush=True)
        downloads = os.path.join(work, 'downloads')
        os.mkdir(downloads)
        browser.call('Browser.setDownloadBehavior', behavior='allow', downloadPath=downloads)
        browser.evaluate("document.getElementById('download-fame').click()")
        deadline = time.monotonic() + 10
        while not os.path.exists(os.path.join(downloads, 'zorbfame.scr')) and time.monotonic() < deadline:
            time.sleep(0.1)
        path = os.path.join(downloads, 'zorbfame.scr')
        if not os.path.exists(path) or open(path, 'rb').read() != bytes(saved):
            fail('"Download the hall of fame" did not give the saved table')
        if console_errors(browser):
            fail(f'console errors in the name entry: {console_errors(browser)}')

    # --- 3. A player's image set added through the page; a broken one gives the error report --
    broken = bytearray(open(os.path.join(GAME_DIR, 'VINTO.IMG'), 'rb').read())
    broken[7:11] = bytes(4)  # sprite 0 of 0 x 0
    broken_path = os.path.join(work, 'aaa.img')
    open(broken_path, 'wb').write(broken)
    added_folder = fresh_folder('added_game')
    shutil.copy(broken_path, os.path.join(added_folder, 'AAA.IMG'))
    # zorbsim stops at the report, printing it above its last line.
    report = zorbsim(added_folder, ['200 key space', '220 key down', '240 key up', '260 key enter'], 400,
                     shots=[215, 235], tag='added_', check=False).splitlines()[0]
    with Browser() as browser:
        browser.open(site_url(base, clock=CLOCK, date=DATE))
        wait_state(browser, 'waiting')
        document = browser.call('DOM.getDocument', session=True)['root']['nodeId']
        node = browser.call('DOM.querySelector', session=True, nodeId=document, selector='#add-image')['nodeId']
        browser.call('DOM.setFileInputFiles', session=True, nodeId=node, files=[broken_path])
        browser.wait_for("document.getElementById('notice').textContent.startsWith('AAA.IMG added')", 10,
                         'the image set added')
        browser.press('KeyX', 'x', text='x')
        wait_state(browser, 'running')
        canvas_becomes(browser, sim_rgba(150), 5, 'the instructions before the added set')
        browser.press('Space', ' ', text=' ')
        if canvas_becomes(browser, sim_rgba('added_215'), 5, 'the menu listing the added set'):
            print('an image set added through the page is listed by the menu, as zorbsim lists it', flush=True)
        browser.press('ArrowDown', 'ArrowDown')
        canvas_becomes(browser, sim_rgba('added_235'), 5, 'the menu after the down arrow')
        browser.press('ArrowUp', 'ArrowUp')
        canvas_becomes(browser, sim_rgba('added_215'), 5, 'the menu after the up arrow')
        browser.press('Enter', 'Enter', text='\r')
        browser.wait_for("document.getElementById('screen').width === 640", 5, 'the error report')
        if not any(text == report for _, text in browser.console):
            fail(f'the page did not report "{report}": {browser.console}')
        browser.press('Space', ' ', text=' ')  # "Hit any key"
        wait_state(browser, 'ended', 10)
        if browser.evaluate('window.zorbPage.status') != 1:
            fail('the error report does not end the game as having failed')
        else:
            print('a broken set chosen gives the error report; its key ends the game', flush=True)

        # A second set whose name shortens to the same 8.3 name: the page asks, and keeps both
        # under another name, or replaces the first; either may be removed again.
        clash_path = os.path.join(work, 'a.a.a.img')
        shutil.copy(os.path.join(GAME_DIR, 'zorbalon.img'), clash_path)
        clash_bytes = open(clash_path, 'rb').read()

        def stored(name):
            data = browser.evaluate("(() => { try { return Array.from(window.zorbPage.module.FS.readFile("
                                    "'/game/%s')); } catch (e) { return null; } })()" % name)
            return None if data is None else bytes(data)

        for answer, said, kept in (('both', 'AAA~1.IMG added', {'AAA.IMG': bytes(broken), 'AAA~1.IMG': clash_bytes}),
                                   ('replace', 'AAA.IMG replaced', {'AAA.IMG': clash_bytes})):
            browser.call('DOM.setFileInputFiles', session=True, nodeId=node, files=[clash_path])
            question = browser.wait_for("document.getElementById('image-clash').open &&"
                                        " document.getElementById('image-clash-text').textContent", 5,
                                        'the question of the clash')
            if 'AAA.IMG' not in question or '"a.a.a.img"' not in question:
                fail(f'the question of the clash does not say what clashes: "{question}"')
            browser.evaluate("document.querySelector('#image-clash button[value=%s]').click()" % answer)
            browser.wait_for("document.getElementById('notice').textContent.startsWith(%s)" % json.dumps(said), 5,
                             f'"{said}"')
            wrong = [name for name, data in kept.items() if stored(name) != data]
            if wrong:
                fail(f'after "{answer}" the folder does not hold the sets as asked: {wrong}')
        for name in ('AAA.IMG', 'AAA~1.IMG'):
            browser.evaluate("document.querySelector('#image-sets button[data-set=\"%s\"]').click()" % name)
            browser.wait_for("document.getElementById('notice').textContent.startsWith('%s removed')" % name, 5)
        browser.reload()
        wait_state(browser, 'waiting')
        left = browser.evaluate("window.zorbPage.module.FS.readdir('/game').filter(n => n.startsWith('AAA'))")
        if left or not browser.evaluate("document.getElementById('image-sets').hidden"):
            fail(f'image sets removed through the page are back after a reload: {left}')
        else:
            print('a clash of 8.3 names is asked about (both kept, or replaced); removed sets stay removed',
                  flush=True)
        if console_errors(browser):
            fail(f'console errors with an added set: {console_errors(browser)}')

# --- 4. A changed support file, a changed module ----------------------------------------------
def changed_site(name, change):
    site = os.path.join(work, name)
    shutil.copytree(SITE, site)
    change(site)
    return site


def flip_palette_byte(site):
    with open(os.path.join(site, 'default.pal'), 'r+b') as f:
        f.seek(20)
        byte = f.read(1)
        f.seek(20)
        f.write(bytes([byte[0] ^ 0x01]))


def add_module_section(site):
    # A custom section (id 0, named "x", one byte): the module still runs, its sum changes.
    with open(os.path.join(site, 'zorbalon.wasm'), 'ab') as f:
        f.write(bytes([0, 3, 1, ord('x'), 42]))


def change_module_byte(site):
    # One letter of a message in the module's data: it still runs, one byte of it differs.
    path = os.path.join(site, 'zorbalon.wasm')
    data = bytearray(open(path, 'rb').read())
    at = data.find(b'Illegal function call')
    if at < 0:
        fail('no message to change in the module')
        return
    data[at] ^= 0x01
    open(path, 'wb').write(data)


# The warning as zorbsim shows it for a changed palette (the same screen whichever file changed).
palette_site = changed_site('palette_site', flip_palette_byte)
folder = fresh_folder('changed_game')
shutil.copy(os.path.join(palette_site, 'default.pal'), os.path.join(folder, 'default.pal'))
zorbsim(folder, [], 150, shots=[149])

with serve(changed_site('module_site', add_module_section)) as base, Browser() as browser:
    browser.open(site_url(base, clock=CLOCK, date=DATE, autostart=1))
    browser.wait_for('window.zorbPage && window.zorbPage.pictures > 0', 20)
    if canvas_becomes(browser, sim_rgba(149), 5, 'the checker\'s warning for a changed module'):
        print('a changed module gives the checker\'s warning: it sums the module that runs', flush=True)
    if console_errors(browser):
        fail(f'console errors with a changed module: {console_errors(browser)}')

with serve(changed_site('module_byte_site', change_module_byte)) as base, Browser() as browser:
    browser.open(site_url(base, clock=CLOCK, date=DATE, autostart=1))
    browser.wait_for('window.zorbPage && window.zorbPage.pictures > 0', 20)
    if canvas_becomes(browser, sim_rgba(149), 5, 'the checker\'s warning for one changed byte of the module'):
        print('one changed byte of the module gives the checker\'s warning', flush=True)
    if console_errors(browser):
        fail(f'console errors with a changed module byte: {console_errors(browser)}')

with serve(palette_site) as base, Browser() as browser:
    browser.open(site_url(base, clock=CLOCK, date=DATE, autostart=1))
    browser.wait_for('window.zorbPage && window.zorbPage.pictures > 0', 20)
    if canvas_becomes(browser, sim_rgba(149), 5, 'the checker\'s warning'):
        print('a changed support file gives the checker\'s warning, as in zorbsim', flush=True)
    left = browser.evaluate("window.zorbPage.module.FS.readdir('/game').filter(n => n.endsWith('.301'))")
    if left:
        fail(f'the checker\'s result file was left in the folder: {left}')
    if console_errors(browser):
        fail(f'console errors with a changed file: {console_errors(browser)}')

if not failures:
    shutil.rmtree(work, ignore_errors=True)
if failures:
    print(f'{len(failures)} failure(s)')
    sys.exit(1)
print('web page: all checks passed')
