"""Recordings between the page and zorbsim, on the same game files.

web_recording_test.py SITE_DIR ZORBSIM GAME_DIR   (the scenario web_recording.sh builds the site)

1. A whole game played on the page by keys (and a lost focus), in real time on a faster
   clock, to a game over with a name entered: the page keeps its recording (edition "page") in recordings/ and
   beside the table, and "Download the last recording" gives it. zorbsim replays it to the
   recorded end with the same hall of fame, byte for byte, and the screens the page took at
   known refreshes while it was played equal zorbsim's at the same refreshes. The next game,
   under way when the page is hidden, keeps its recording so far, stored and replayable.
2. A game recorded by zorbsim (--record), with a name entered, replays in the page's test
   mode to the recorded end and the same hall of fame; its screens equal zorbsim's. A
   recording made on other game files is refused by the page, saying why.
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
from pictures import differing_pixels, indexed_png_rgba, write_rgba_png  # noqa: E402

SITE, ZORBSIM, GAME_DIR = sys.argv[1:4]
CLOCK, DATE = '10:00:00.00', '2026-03-07'
REFRESH_HZ = 70.086
work = tempfile.mkdtemp(prefix='zorb-web-recording-')
failures = []

# Fifteen low rows, so that any score enters the hall of fame.
NAMES = ['Arlo Pike', 'Bea Corwin', 'Cal Dunmore', 'Dara Fenwick', 'Eli Grange']
TABLE = ''.join(f'{n:<3}{"12/11/95":<8}{NAMES[(n - 1) % 5]:<25}{"r" + str(n):<4}{-n:<6}'
                for n in range(1, 16)).encode()


def fail(message):
    failures.append(message)
    print('FAIL:', message, flush=True)


def run(args, check=True):
    return subprocess.run(args, capture_output=True, text=True, check=check)


def fresh_folder(name, table=TABLE):
    folder = os.path.join(work, name)
    shutil.copytree(GAME_DIR, folder)
    if table is not None:
        open(os.path.join(folder, 'zorbfame.scr'), 'wb').write(table)
    return folder


def console_errors(browser):
    return [text for level, text in browser.console if level == 'error']


def read_page_file(browser, path):
    return bytes(browser.evaluate(f"Array.from(window.zorbPage.module.FS.readFile({json.dumps(path)}))"))


def compare_shots(browser, refreshes, shot_of, what):
    """The page's shots (page.shots) against zorbsim's PNGs; how many were equal."""
    same = 0
    for refresh in refreshes:
        shot = browser.shot_rgba(refresh)
        if shot is None:
            fail(f'{what}: the page took no screenshot at refresh {refresh}')
            continue
        expected = indexed_png_rgba(shot_of(refresh))
        difference = differing_pixels(shot, expected)
        if difference:
            write_rgba_png(os.path.join(work, f'page_{refresh}.png'), shot)
            fail(f'{what}: the screen at refresh {refresh} differs from zorbsim\'s: {difference} (kept in {work})')
        else:
            same += 1
    return same


def replay_in_zorbsim(recording, game_folder, shots, tag):
    """zorbsim --replay in a player's folder of the test's own: its outcome and final table."""
    user_dir = os.path.join(work, f'{tag}_player')
    os.mkdir(user_dir)
    args = [ZORBSIM, '--dir', game_folder, '--user-dir', user_dir, '--replay', recording]
    for refresh in shots:
        args += ['--shot', f'{refresh}:{os.path.join(work, f"{tag}_{refresh}.png")}']
    result = run(args, check=False)
    table = os.path.join(user_dir, 'zorbfame.scr')
    return result, open(table, 'rb').read() if os.path.exists(table) else None


# --- 1. Played on the page, replayed in zorbsim -----------------------------------------------
def play_a_game(browser, base):
    """Keys through the screens into play, a game over under the bombs, the name "Zed"."""
    browser.open(f'{base}?clock={CLOCK}&date={DATE}&speed=10&shots={",".join(map(str, PLAY_SHOTS))}')
    browser.wait_for("window.zorbPage && window.zorbPage.state === 'waiting'", 30, 'the page')
    browser.evaluate("window.zorbPage.module.FS.writeFile('/game/zorbfame.scr', new Uint8Array(%s))"
                     % json.dumps(list(TABLE)))
    browser.press('KeyX', 'x', text='x')  # starts the game
    start = browser.evaluate('window.zorbPage.machineMs()') * REFRESH_HZ / 1000
    for refresh in (100, 200, 300, 400, 500, 600):  # the screens before play
        browser.wait_for(f'window.zorbPage.machineMs() * {REFRESH_HZ} / 1000 >= {start + refresh}', 10)
        browser.press('Enter', 'Enter', text='\r', hold_s=0.005)
    # The cannon walks left for a while and stands under the bombs: the page loses the focus
    # while Alt is held, and lets go of every key (an input of its own in the recording).
    browser.key('AltLeft', 'Alt', True, location=1)
    time.sleep(0.3)
    browser.evaluate("window.dispatchEvent(new Event('blur'))")
    time.sleep(0.1)
    browser.key('AltLeft', 'Alt', False, location=1)
    # The "Game Over" caption waits for a key: the first picture that holds still for 1 s.
    deadline, still_since, previous = time.monotonic() + 120, time.monotonic(), None
    while time.monotonic() < deadline and time.monotonic() - still_since < 1:
        now = browser.canvas_rgba()
        if now != previous:
            previous, still_since = now, time.monotonic()
        time.sleep(0.05)
    browser.press('Enter', 'Enter', text='\r', hold_s=0)
    entered = browser.evaluate('window.zorbPage.machineMs()') * REFRESH_HZ / 1000
    browser.wait_for(f'window.zorbPage.machineMs() * {REFRESH_HZ} / 1000 >= {entered + 300}', 10)
    browser.key('ShiftLeft', 'Shift', True, location=1)
    browser.press('KeyZ', 'Z', text='Z', hold_s=0)
    browser.key('ShiftLeft', 'Shift', False, location=1)
    browser.press('KeyE', 'e', text='e', hold_s=0)
    browser.press('KeyD', 'd', text='d', hold_s=0)
    browser.tap('Enter', 'Enter')
    # The hall of fame shown, the game starts afresh: the game's recording is kept then.
    return browser.wait_for('window.zorbPage.lastRecording', 60, 'the recording kept at the restart')


# Screens every 150 refreshes from the title on: the first screens, play, the game over, the
# hall of fame, whatever the keys' timing makes of them.
PLAY_SHOTS = list(range(1000, 9001, 150))
with serve(SITE) as base, Browser() as browser:
    kept = play_a_game(browser, base)
    downloads = os.path.join(work, 'downloads')
    os.mkdir(downloads)
    browser.call('Browser.setDownloadBehavior', behavior='allow', downloadPath=downloads)
    browser.evaluate("document.getElementById('download-recording').click()")
    name = 'zorbalon-' + kept.split('/')[-1]
    path = os.path.join(downloads, name)
    deadline = time.monotonic() + 10
    while not os.path.exists(path) and time.monotonic() < deadline:
        time.sleep(0.1)
    page_table = read_page_file(browser, '/game/zorbfame.scr')
    folder = browser.evaluate("window.zorbPage.module.FS.readdir('/game')")
    if not os.path.exists(path):
        fail(f'"Download the last recording" gave no {name} (the downloads: {os.listdir(downloads)})')
    else:
        downloaded = open(path, 'rb').read()
        if downloaded != read_page_file(browser, f'/game/{kept}'):
            fail(f'the download is not the recording kept in {kept}')
        # The entry's own copy beside the table, named by its date, score and name.
        beside = [n for n in folder if n.startswith('zorbfame-03-07-26-') and n.endswith('-Zed.zrec')]
        if len(beside) != 1 or read_page_file(browser, f'/game/{beside[0]}') != downloaded:
            fail(f'the entry\'s recording is not kept beside the table: {folder}')
        info = run([ZORBSIM, '--info', path]).stdout
        if 'edition: page\n' not in info or f'date: {DATE}\n' not in info:
            fail(f'the page\'s recording does not say it is the page\'s, on {DATE}:\n{info}')
        last_refresh = int(info.split('refreshes: ')[1].split()[0])
        taken = sorted(int(r) for r in browser.evaluate('Object.keys(window.zorbPage.shots)'))
        replayed_shots = [r for r in taken if r <= last_refresh]
        result, replayed_table = replay_in_zorbsim(path, GAME_DIR, replayed_shots, 'page_game')
        if result.returncode != 0:
            fail(f'zorbsim refused the page\'s recording: {result.stderr.strip()}')
        elif replayed_table != page_table:
            fail('zorbsim\'s replay of the page\'s game came to another hall of fame')
        elif page_table == TABLE:
            fail('the game on the page entered no name in the hall of fame')
        else:
            print(f'the page\'s game ({last_refresh} refreshes, {len(downloaded)} bytes) replays in zorbsim '
                  'to the same hall of fame, byte for byte', flush=True)
        if len(replayed_shots) < 10:
            fail(f'too few of the page\'s screens lie within its recording: {replayed_shots}')
        same = compare_shots(browser, replayed_shots, lambda r: os.path.join(work, f'page_game_{r}.png'),
                             'the page\'s game replayed in zorbsim')
        print(f'{same} of {len(replayed_shots)} screens the page showed equal zorbsim\'s replay', flush=True)
    # The next game under way when the page is hidden keeps its recording so far, which is
    # in the browser's storage when the page is opened again, and replays.
    visibility = ("Object.defineProperty(document, 'hidden', {configurable: true, get: () => %s});"
                  "document.dispatchEvent(new Event('visibilitychange'))")
    time.sleep(1)
    browser.evaluate(visibility % 'true')
    second = kept.replace('-01.zrec', '-02.zrec')
    deadline = time.monotonic() + 10
    while browser.evaluate('window.zorbPage.lastRecording') != second and time.monotonic() < deadline:
        time.sleep(0.1)
    time.sleep(1)  # the folder on its way to the browser's storage
    browser.open(f'{base}?clock={CLOCK}&date={DATE}')
    browser.wait_for("window.zorbPage && window.zorbPage.state === 'waiting'", 30, 'the page again')
    stored = browser.evaluate("window.zorbPage.module.FS.readdir('/game/recordings')")
    if second.split('/')[-1] not in stored:
        fail(f'the game under way when the page was hidden kept no recording: {stored}')
    else:
        so_far = os.path.join(work, 'so_far.zrec')
        open(so_far, 'wb').write(read_page_file(browser, f'/game/{second}'))
        result, _ = replay_in_zorbsim(so_far, GAME_DIR, [], 'so_far')
        if result.returncode != 0:
            fail(f'the game kept as the page was hidden does not replay: {result.stderr.strip()}')
        else:
            print('the game under way when the page was hidden is kept, stored and replays', flush=True)
    if console_errors(browser):
        fail(f'console errors in the page\'s game: {console_errors(browser)}')

# --- 2. Recorded by zorbsim, replayed in the page ---------------------------------------------
fame_script = [f'{r} key enter' for r in (100, 200, 300, 400, 500, 600)] + ['610 down alt', '641 up alt']
probe_folder = fresh_folder('probe_game')
trace = os.path.join(work, 'probe.jsonl')
script = os.path.join(work, 'probe.txt')
open(script, 'w').write('\n'.join(fame_script) + '\n')
run([ZORBSIM, '--dir', probe_folder, '--script', script, '--frames', '12000', '--clock', CLOCK,
     '--date', DATE, '--trace', trace])
last_play = json.loads(open(trace).read().strip().splitlines()[-1])['refresh']
t = last_play + 600
fame_script += [f'{last_play + 450} key enter', f'{last_play + 454} key enter', f'{t} type Zex',
                f'{t + 20} key backspace', f'{t + 40} type d', f'{t + 100} key enter']
open(script, 'w').write('\n'.join(fame_script) + '\n')
recorded_folder = fresh_folder('recorded_game')
recorded = os.path.join(SITE, 'test-recording.zrec')
SIM_SHOTS = [150, 1000, 1500, last_play - 20, last_play + 100, t + 50, t + 200]
args = [ZORBSIM, '--dir', recorded_folder, '--script', script, '--frames', str(t + 400), '--clock', CLOCK,
        '--date', DATE, '--record', recorded]
for refresh in SIM_SHOTS:
    args += ['--shot', f'{refresh}:{os.path.join(work, f"sim_{refresh}.png")}']
try:
    run(args)
    expected_table = open(os.path.join(recorded_folder, 'zorbfame.scr'), 'rb').read()
    # The same recording made on another palette: refused, not replayed into another game.
    other_folder = fresh_folder('other_files')
    with open(os.path.join(other_folder, 'default.pal'), 'r+b') as f:
        f.seek(20)
        byte = f.read(1)
        f.seek(20)
        f.write(bytes([byte[0] ^ 1]))
    other = os.path.join(SITE, 'test-other.zrec')
    run([ZORBSIM, '--dir', other_folder, '--frames', '300', '--clock', CLOCK, '--date', DATE, '--record', other])
    with serve(SITE) as base, Browser() as browser:
        browser.open(f'{base}?simulate=1&recording=test-recording.zrec&shots={",".join(map(str, SIM_SHOTS))}')
        browser.wait_for("window.zorbPage && window.zorbPage.state === 'ended'", 180, 'the replay')
        outcome = browser.evaluate('window.zorbPage.outcome')
        replayed = read_page_file(browser, '/replay/zorbfame.scr')
        if outcome != f'stopped {t + 400}':
            fail(f'the page\'s replay of zorbsim\'s recording ended "{outcome}"')
        elif replayed != expected_table:
            fail('the page\'s replay of zorbsim\'s recording came to another hall of fame')
        elif 'zorbfame.scr' in browser.evaluate("window.zorbPage.module.FS.readdir('/game')"):
            fail('the replay wrote a hall of fame into the player\'s folder')
        else:
            print('zorbsim\'s recording replays in the page to the recorded end and the same hall of fame',
                  flush=True)
        same = compare_shots(browser, SIM_SHOTS, lambda r: os.path.join(work, f'sim_{r}.png'),
                             'zorbsim\'s game replayed in the page')
        print(f'{same} of {len(SIM_SHOTS)} screens of the replay equal zorbsim\'s', flush=True)
        if console_errors(browser):
            fail(f'console errors in the replay: {console_errors(browser)}')
        browser.open(f'{base}?simulate=1&recording=test-other.zrec')
        browser.wait_for("window.zorbPage && window.zorbPage.state === 'ended'", 60, 'the refusal')
        outcome = browser.evaluate('window.zorbPage.outcome')
        if not outcome.startswith('failed') or 'DEFAULT.PAL is not the one recorded with' not in outcome:
            fail(f'a recording made on other game files was not refused, saying why: "{outcome}"')
        else:
            print('a recording made on another palette is refused by the page, saying why', flush=True)
finally:
    for leftover in (recorded, os.path.join(SITE, 'test-other.zrec')):
        if os.path.exists(leftover):
            os.remove(leftover)

if not failures:
    shutil.rmtree(work, ignore_errors=True)
if failures:
    print(f'{len(failures)} failure(s)')
    sys.exit(1)
print('web recording: all checks passed')
