"""The page on a phone, in a real headless browser with touch emulation.

web_phone_test.py SITE_DIR ZORBSIM GAME_DIR   (the scenario web_phone.sh builds the site)

1. Layout: at 360 x 640, 390 x 844, 844 x 390 and 1280 x 800 with a touch screen, the whole
   picture and every control lie inside the viewport, no control covers the picture, the
   page does not scroll, and the picture is as large as the controls leave room for. With
   no touch screen, no touch control is there.
   The sound starts on the first touch, under the browser's rule for sound.
2. A game by touch alone on a faster clock: a touch on the picture starts it and passes the
   screens that wait for a key, whose pictures equal zorbsim's, as the menu's arrows do;
   move and fire are held at once by two fingers; a game over opens the name entry with the
   system keyboard's field focused, the name typed there is saved, and Enter closes it.
3. The page is installable (the browser's own check), and after a first load it plays with
   the server stopped; a new build's files replace the old ones whole.
The browser console shows no error throughout.
"""
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, serve  # noqa: E402
import pictures  # noqa: E402
from pictures import cannon_x, differing_pixels, indexed_png_rgba, write_rgba_png  # noqa: E402

SITE, ZORBSIM, GAME_DIR = sys.argv[1:4]
CLOCK, DATE = '10:00:00.00', '2026-03-07'
REFRESH_HZ = 70.086
work = tempfile.mkdtemp(prefix='zorb-phone-test-')
failures = []


def fail(message):
    failures.append(message)
    print('FAIL:', message, flush=True)


def console_errors(browser):
    return [text for level, text in browser.console if level == 'error']


def site_url(base, **params):
    return base + '?' + '&'.join(f'{k}={v}' for k, v in params.items())


def device(browser, width, height, touch):
    """A phone's or a desktop's viewport; set before the page loads, as a device would be."""
    browser.call('Emulation.setDeviceMetricsOverride', session=True, width=width, height=height,
                 deviceScaleFactor=3 if touch else 1, mobile=touch)
    browser.call('Emulation.setTouchEmulationEnabled', session=True, enabled=touch, maxTouchPoints=5)


def wait_state(browser, state, timeout_s=30):
    browser.wait_for(f"window.zorbPage && window.zorbPage.state === '{state}'", timeout_s, f'the page {state}')


def centre(browser, selector):
    return browser.evaluate("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                            " return [r.x + r.width / 2, r.y + r.height / 2]; })()" % json.dumps(selector))


def touch(browser, kind, points):
    """Fingers down, moved or up: points is {finger: (x, y)}; for an end, the fingers lifted."""
    browser.call('Input.dispatchTouchEvent', session=True, type=kind,
                 touchPoints=[{'x': x, 'y': y, 'id': finger} for finger, (x, y) in points.items()])


def tap(browser, selector):
    point = centre(browser, selector)
    touch(browser, 'touchStart', {9: point})
    touch(browser, 'touchEnd', {9: point})


def canvas_becomes(browser, expected, timeout_s, what):
    return pictures.canvas_becomes(browser, expected, timeout_s, what, work, fail)


def screenshot(browser, name):
    data = browser.call('Page.captureScreenshot', session=True)['data']
    with open(os.path.join(work, f'{name}.png'), 'wb') as f:
        f.write(base64.b64decode(data))


# Boxes of the picture and of every control shown, the viewport, and what scrolls.
BOXES = """(() => {
  const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
  const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
  const controls = [...document.querySelectorAll('[data-control], #controls button, #controls .button')]
    .filter(shown).map((e) => [e.dataset.control || e.id || e.textContent.trim(), box(e)]);
  const s = document.scrollingElement, body = getComputedStyle(document.body);
  return { canvas: box(document.getElementById('screen')), controls, width: innerWidth, height: innerHeight,
           scroll: [s.scrollWidth, s.scrollHeight], touchAction: body.touchAction, select: body.userSelect,
           pads: Boolean(document.getElementById('touch-pads')), touchControls: document.querySelectorAll('[data-control]').length };
})()"""


WELCOME = """(() => {
  const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
  const parts = ['#welcome h1', '#title-still', '#welcome-keys', '#notice'].map((s) => document.querySelector(s))
    .filter((e) => e && e.getClientRects().length > 0).map((e) => [e.id || e.tagName, box(e)]);
  return { stage: box(document.getElementById('stage')), parts, notice: document.getElementById('notice').textContent };
})()"""


def check_welcome(welcome, what):
    """The first screen's parts lie inside the picture's box, one below the other, and say how
    a touch starts the game."""
    left, top, right, bottom = welcome['stage']
    boxes = welcome['parts']
    if len(boxes) < 4:
        fail(f'{what}: the first screen shows only {[name for name, _ in boxes]}')
    for name, (l, t, r, b) in boxes:
        if l < left - 0.5 or t < top - 0.5 or r > right + 0.5 or b > bottom + 0.5:
            fail(f'{what}: the first screen\'s {name} {[round(v) for v in (l, t, r, b)]} leaves the picture '
                 f'{[round(v) for v in welcome["stage"]]}')
    for (upper, ub), (lower, lb) in zip(boxes, boxes[1:]):
        if lb[1] < ub[3] - 0.5:
            fail(f'{what}: the first screen\'s {lower} overlaps its {upper}')
    if 'Touch' not in welcome['notice']:
        fail(f'{what}: the first screen says "{welcome["notice"]}", not how a touch starts it')


def inside(box, width, height):
    return box[0] >= -0.5 and box[1] >= -0.5 and box[2] <= width + 0.5 and box[3] <= height + 0.5


def overlap(a, b):
    return min(a[2], b[2]) - max(a[0], b[0]) > 0.5 and min(a[3], b[3]) - max(a[1], b[1]) > 0.5


def check_layout(boxes, what, fill_at_least):
    canvas, width, height = boxes['canvas'], boxes['width'], boxes['height']
    if not inside(canvas, width, height):
        fail(f'{what}: the picture {canvas} leaves the viewport')
    canvas_w, canvas_h = canvas[2] - canvas[0], canvas[3] - canvas[1]
    if abs(canvas_w / canvas_h - 4 / 3) > 0.02:
        fail(f'{what}: the picture is {canvas_w:.0f} x {canvas_h:.0f}, not 4:3')
    # As large as fits: it takes the width, or the height the controls leave.
    if max(canvas_w / width, canvas_h / height) < fill_at_least:
        fail(f'{what}: the picture is only {canvas_w:.0f} x {canvas_h:.0f}')
    names = [name for name, _ in boxes['controls']]
    for needed in ('left', 'right', 'fire', 'enter', 'esc', 'up', 'down'):
        if needed not in names:
            fail(f'{what}: no "{needed}" control')
    for name, box in boxes['controls']:
        if not inside(box, width, height):
            fail(f'{what}: the control "{name}" {box} leaves the viewport')
        if overlap(box, canvas):
            fail(f'{what}: the control "{name}" {box} covers the picture {canvas}')
    if boxes['scroll'][0] > width or boxes['scroll'][1] > height:
        fail(f'{what}: the page scrolls ({boxes["scroll"]} in {width} x {height})')
    if boxes['touchAction'] != 'manipulation' or boxes['select'] != 'none':
        fail(f'{what}: a double tap may zoom or a long press select ({boxes["touchAction"]}, {boxes["select"]})')


def zorbsim(folder, script_lines, frames, shots=(), tag=''):
    script = os.path.join(work, 'script.txt')
    with open(script, 'w') as f:
        f.write('\n'.join(script_lines) + '\n')
    args = [ZORBSIM, '--dir', folder, '--script', script, '--frames', str(frames), '--clock', CLOCK, '--date', DATE]
    for refresh in shots:
        args += ['--shot', f'{refresh}:{os.path.join(work, f"sim_{tag}{refresh}.png")}']
    subprocess.run(args, capture_output=True, text=True, check=True)


def sim_rgba(name):
    return indexed_png_rgba(os.path.join(work, f'sim_{name}.png'))


folder = os.path.join(work, 'game')
shutil.copytree(GAME_DIR, folder)
# The instructions, the menu, the menu's cursor moved down: the screens that wait for a key.
zorbsim(folder, ['200 key enter', '220 key down'], 240, shots=[150, 215, 235])

with serve(SITE) as base:
    # --- 1. Layout on phones and a tablet; nothing of it without a touch screen ----------------
    for width, height, fill in ((360, 640, 0.99), (390, 844, 0.99), (844, 390, 0.7), (1280, 800, 0.8)):
        with Browser() as browser:
            device(browser, width, height, True)
            browser.open(site_url(base, clock=CLOCK, date=DATE))
            wait_state(browser, 'waiting')
            what = f'{width} x {height}'
            check_layout(browser.evaluate(BOXES), what, fill)
            check_welcome(browser.evaluate(WELCOME), what)
            # The name entry shows one button more.
            browser.evaluate("window.zorbPage.typingWanted = true; window.dispatchEvent(new Event('zorbmachinestate'))")
            check_layout(browser.evaluate(BOXES), f'{what} in the name entry', fill)
            screenshot(browser, f'layout_{width}x{height}')
            if console_errors(browser):
                fail(f'{what}: console errors {console_errors(browser)}')
    with Browser() as browser:
        device(browser, 1280, 800, False)
        browser.open(site_url(base, clock=CLOCK, date=DATE))
        wait_state(browser, 'waiting')
        boxes = browser.evaluate(BOXES)
        if boxes['touchControls'] or boxes['pads']:
            fail(f'touch controls on a page with no touch screen: {boxes["controls"]}')
        screenshot(browser, 'layout_desktop_1280x800')
    print(f'layout: the picture and the controls fit at four sizes, none without touch (screenshots in {work})',
          flush=True)

    # --- 1b. The sound starts on the first touch, on the picture or on a control -------------
    # (with the browser's own rule for sound back: only after a user's gesture)
    keep_contexts = ("window.audioContexts = []; { const Base = window.AudioContext; window.AudioContext ="
                     " class extends Base { constructor(...a) { super(...a); window.audioContexts.push(this); } }; }")
    failed_before = len(failures)
    for first in ('#screen', '[data-control=fire]'):
        with Browser(extra_flags=['--autoplay-policy=document-user-activation-required']) as browser:
            device(browser, 390, 844, True)
            browser.call('Page.addScriptToEvaluateOnNewDocument', session=True, source=keep_contexts)
            browser.open(site_url(base, clock=CLOCK, date=DATE))
            wait_state(browser, 'waiting')
            tap(browser, first)
            wait_state(browser, 'running')
            try:
                browser.wait_for("window.audioContexts.length && window.audioContexts[0].state === 'running'", 3)
            except Exception:  # noqa: BLE001 (said as a failure)
                fail(f'the first touch on {first} did not start the sound: '
                     f'{browser.evaluate("window.audioContexts.map((c) => c.state)")}')
    if len(failures) == failed_before:
        print('the sound starts on the first touch, on the picture or on a control', flush=True)

    # --- 2. A game by touch alone, on a faster clock, to a name saved ------------------------
    names15 = ['Arlo Pike', 'Bea Corwin', 'Cal Dunmore', 'Dara Fenwick', 'Eli Grange']
    table = ''.join(f'{n:<3}{"12/11/95":<8}{names15[(n - 1) % 5]:<25}{"r" + str(n):<4}{-n:<6}'
                    for n in range(1, 16)).encode()
    with Browser() as browser:
        device(browser, 390, 844, True)
        browser.open(site_url(base, clock=CLOCK, date=DATE, speed=10))
        wait_state(browser, 'waiting')
        browser.evaluate("window.zorbPage.module.FS.writeFile('/game/zorbfame.scr', new Uint8Array(%s))"
                         % json.dumps(list(table)))
        # What the controls send, beside what the game shows.
        browser.evaluate("(() => { const p = window.zorbPage, send = p.touchKey; p.sent = [];"
                         " p.touchKey = (k) => { p.sent.push(k); send(k); }; })()")
        tap(browser, '#screen')
        wait_state(browser, 'running')
        canvas_becomes(browser, sim_rgba(150), 5, 'the instructions')
        tap(browser, '#screen')
        canvas_becomes(browser, sim_rgba(215), 5, 'the menu')
        tap(browser, '[data-control=down]')
        canvas_becomes(browser, sim_rgba(235), 5, 'the menu after the down button')
        tap(browser, '[data-control=up]')
        canvas_becomes(browser, sim_rgba(215), 5, 'the menu after the up button')
        # The menu, the title, the get-ready caption: each passed by a touch on the picture.
        for screen in ('menu', 'title', 'get-ready'):
            before = browser.canvas_rgba()
            tap(browser, '#screen')
            browser.wait_for('window.zorbPage.inPlay' if screen == 'get-ready' else 'true', 10, f'play after the {screen}')
            time.sleep(0.3)
            if screen != 'get-ready' and differing_pixels(before, browser.canvas_rgba()) is None:
                fail(f'a touch on the picture did not pass the {screen}')
        # Two fingers: left held, then fire held too, then fire let go; the first finger slides
        # on to right, and is lifted.
        start_x = cannon_x(browser.canvas_rgba())
        left, fire = centre(browser, '[data-control=left]'), centre(browser, '[data-control=fire]')
        browser.evaluate('window.zorbPage.sent = []')
        touch(browser, 'touchStart', {1: left})
        touch(browser, 'touchStart', {1: left, 2: fire})
        time.sleep(0.05)
        both_x = cannon_x(browser.canvas_rgba())
        touch(browser, 'touchEnd', {2: fire})
        held = browser.evaluate("document.querySelector('[data-control=left]').classList.contains('held')")
        right = centre(browser, '[data-control=right]')
        touch(browser, 'touchMove', {1: ((left[0] + right[0]) / 2, left[1])})
        touch(browser, 'touchMove', {1: right})
        touch(browser, 'touchEnd', {1: right})
        sent = [(k & 0x3FF) for k in browser.evaluate('window.zorbPage.sent')]
        alt, ctrl, space, down = 0x38, 0x1D, 0x39, 0x200
        if sent != [alt | down, space | down, space, alt, ctrl | down, ctrl]:
            fail(f'two fingers on left and fire, the first sliding on to right, sent {[hex(k) for k in sent]}, '
                 'not Alt down, Space down, Space up, Alt up, Ctrl down, Ctrl up')
        if not held:
            fail('letting go of fire let go of left')
        if None in (start_x, both_x) or not both_x < start_x:
            fail(f'the cannon did not walk left while left and fire were held ({start_x} to {both_x})')
        # The game over: the cannon stands still under the formation until its last life.
        browser.wait_for('!window.zorbPage.inPlay', 120, 'the game over')
        # The "Game Over" caption waits for a key: the first picture that holds still for 1 s.
        deadline, still_since, previous = time.monotonic() + 60, time.monotonic(), None
        while time.monotonic() < deadline and time.monotonic() - still_since < 1:
            now = browser.canvas_rgba()
            if now != previous:
                previous, still_since = now, time.monotonic()
            time.sleep(0.05)
        tap(browser, '#screen')
        browser.wait_for('window.zorbPage.typingWanted', 30, 'the name entry')
        if not browser.wait_for("document.activeElement && document.activeElement.id === 'name-field'", 5,
                                'the keyboard\'s field focused'):
            fail('the name entry did not focus the keyboard\'s field')
        # Closed by the player, it opens again with a touch on the picture (which is no Enter
        # here) or on "Type name".
        for where in ('#screen', '[data-control=type]'):
            browser.evaluate("document.activeElement.blur()")
            tap(browser, where)
            if not browser.evaluate("window.zorbPage.typingWanted && document.activeElement.id === 'name-field'"):
                fail(f'a touch on {where} during the name entry did not open the keyboard again')
        # The system keyboard: text committed as a phone's keyboard does, a slip taken back,
        # then its Enter, which names no key position.
        browser.call('Input.insertText', session=True, text='Zex')
        browser.wait_for("document.getElementById('name-field').value === 'Zex'", 5)
        for kind in ('rawKeyDown', 'keyUp'):
            browser.call('Input.dispatchKeyEvent', session=True, type=kind, key='Backspace', code='',
                         windowsVirtualKeyCode=8)
        browser.call('Input.insertText', session=True, text='d')
        time.sleep(0.3)
        browser.call('Input.dispatchKeyEvent', session=True, type='rawKeyDown', key='Enter', code='',
                     windowsVirtualKeyCode=13)
        browser.call('Input.dispatchKeyEvent', session=True, type='keyUp', key='Enter', code='',
                     windowsVirtualKeyCode=13)
        saved = browser.wait_for("(() => { const d = Array.from(window.zorbPage.module.FS.readFile("
                                 "'/game/zorbfame.scr')); return d.join() !== '%s' && d; })()"
                                 % ','.join(map(str, table)), 10, 'the saved name')
        name = bytes(saved)[11:36]
        if name != b'Zed'.ljust(25):
            fail(f'the name typed on the system keyboard is saved as {name!r}, not "Zed"')
        if browser.evaluate("document.activeElement && document.activeElement.id === 'name-field'"):
            fail('the keyboard\'s field stays focused after Enter')
        if not failures:
            print('by touch alone: the screens equal zorbsim\'s, two fingers move and fire, "Zed" typed on the '
                  'system keyboard is saved and Enter closes it', flush=True)
        if console_errors(browser):
            fail(f'console errors in the game by touch: {console_errors(browser)}')

# --- 3. Installable, offline, and a new build replacing the old --------------------------------
site = os.path.join(work, 'site')
shutil.copytree(SITE, site)
with socket.socket() as s:
    s.bind(('127.0.0.1', 0))
    port = s.getsockname()[1]
profile = tempfile.mkdtemp(prefix='zorb-phone-profile-')
try:
    with Browser(profile) as browser:
        device(browser, 390, 844, True)
        with serve(site, port) as base:
            browser.open(site_url(base, clock=CLOCK, date=DATE))
            wait_state(browser, 'waiting')
            browser.wait_for("window.zorbPage.offline === 'ready'", 30, 'the service worker')
            errors = browser.call('Page.getInstallabilityErrors', session=True)['installabilityErrors']
            if errors:
                fail(f'the page is not installable: {errors}')
            first_cache = browser.evaluate("caches.keys()", await_promise=True)
        # The server stopped: the page loads from the worker's cache and plays.
        browser.reload()
        wait_state(browser, 'waiting')
        tap(browser, '#screen')
        canvas_becomes(browser, sim_rgba(150), 5, 'the instructions offline')
        tap(browser, '#screen')
        canvas_becomes(browser, sim_rgba(215), 5, 'the menu offline')
        menu = browser.canvas_rgba()
        tap(browser, '#screen')
        time.sleep(1)
        if differing_pixels(menu, browser.canvas_rgba()) is None:
            fail('offline, the menu did not lead on to the title')
        elif not errors:
            print('installable; with the server stopped the page loads and plays to the title', flush=True)
        # A new build: another page script and another worker version, served where the old was.
        with open(os.path.join(site, 'keys.js'), 'a') as f:
            f.write("\nwindow.zorbBuild = 'new';\n")
        worker = open(os.path.join(site, 'service-worker.js')).read()
        old_version = worker.split("const version = '")[1].split("'")[0]
        with open(os.path.join(site, 'service-worker.js'), 'w') as f:
            f.write(worker.replace(old_version, 'new-build'))
        with serve(site, port) as base:
            browser.open(site_url(base, clock=CLOCK, date=DATE))
            try:
                browser.wait_for("window.zorbBuild === 'new' && window.zorbPage.state === 'waiting'", 30, 'the new build')
            except Exception as error:  # noqa: BLE001 (said as a failure)
                fail(f'the new build did not replace the old: {error}')
            caches = browser.evaluate("caches.keys()", await_promise=True)
            if first_cache != [f'zorbalon-{old_version}'] or caches != ['zorbalon-new-build']:
                fail(f'the caches were {first_cache}, then {caches}: not the one build\'s cache each time')
            elif 'new' == browser.evaluate('window.zorbBuild'):
                print('a new build\'s worker replaces the old files whole, and the old cache goes', flush=True)
        if console_errors(browser):
            fail(f'console errors offline: {console_errors(browser)}')
finally:
    shutil.rmtree(profile, ignore_errors=True)

if not failures and not os.environ.get('ZORB_KEEP_SHOTS'):
    shutil.rmtree(work, ignore_errors=True)
if failures:
    print(f'{len(failures)} failure(s)')
    sys.exit(1)
print('web phone: all checks passed')
