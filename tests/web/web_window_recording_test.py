"""A game played in the real window, replayed in the page's test mode.

web_window_recording_test.py SITE_DIR ZORBSIM GAME_DIR SCENARIO   (web_window_recording.sh)

The window, under a virtual X server, plays a game by keys (SCENARIO --inside) to a game over
with a name entered in a table that any score enters, holding its picture at known refreshes.
Its recording in recordings/ and the entry's copy beside the table each replay in the page to
the end the window's game came to (as zorbsim's replay does), with the window's hall of fame
and its backup byte for byte. The page's screens at the refreshes the window held equal
zorbsim's replay of the same recording there, exactly, and the window's own pictures as the
window scales them. The browser console shows no error.

A window's game is played in real time: on a loaded machine its keys can come too late for
the screens they were meant for, so it is played up to three times; the replays are not.
"""
import glob
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, serve  # noqa: E402
from pictures import differing_pixels, indexed_png_rgba, write_rgba_png  # noqa: E402

SITE, ZORBSIM, GAME_DIR, SCENARIO = sys.argv[1:5]
WINDOW_LIB = os.path.join(os.path.dirname(SCENARIO), '..', 'lib', 'window.bash')
NAME = 'Pim'
# The start-up screens, play, the game over, the name entry and the hall of fame, whenever
# the keys brought them.
HOLD_AT = [60, 300, 500, 700, 900, 1100, 1300, 1500, 1700, 1900, 2100, 2300, 2600, 2900, 3200, 3600, 4000]
# Fifteen rows of negative scores: any game takes row 1.
TABLE = ''.join(f'{n:<3}{"12/11/95":<8}{"Old " + str(n):<25}{"":<4}{-n:<6}' for n in range(1, 16)).encode()
BACKUP = b'an older table'
work = tempfile.mkdtemp(prefix='zorb-window-page-')
failures = []


def fail(message):
    failures.append(message)
    print('FAIL:', message, flush=True)


def give_up(message):
    fail(message)
    print(f'kept in {work}')
    sys.exit(1)


def run(args, check=True):
    return subprocess.run(args, capture_output=True, text=True, check=check)


def play_in_window():
    """The window's game in a fresh copy of the game folder; its work folder, or None."""
    for attempt in (1, 2, 3):
        played = os.path.join(work, f'window-{attempt}')
        game = os.path.join(played, 'game')
        shutil.copytree(GAME_DIR, game)
        for leftover in ('zorbalon.cfg', 'zorbfame.scr'):
            if os.path.exists(os.path.join(game, leftover)):
                os.remove(os.path.join(game, leftover))
        open(os.path.join(game, 'zorbfame.scr'), 'wb').write(TABLE)
        open(os.path.join(game, 'zorbfame.bak'), 'wb').write(BACKUP)
        result = run(['xvfb-run', '-a', '-n', str(100 + random.randrange(5000)), '-s',
                      '-screen 0 1024x768x24 -ardelay 250 -arinterval 30',
                      'bash', SCENARIO, '--inside', played, ','.join(map(str, HOLD_AT))], check=False)
        if result.returncode == 0:
            return played
        print(f'the window\'s game, attempt {attempt}, failed: {result.stdout}{result.stderr}', flush=True)
    return None


def header_of(recording):
    """zorbsim --info's lines as a dict (the last of a name)."""
    info = run([ZORBSIM, '--info', recording]).stdout
    return dict(line.split(': ', 1) for line in info.splitlines() if ': ' in line)


def read_page_file(browser, path):
    return bytes(browser.evaluate(f"Array.from(window.zorbPage.module.FS.readFile({json.dumps(path)}))"))


def replay_in_page(browser, base, recording, shots):
    """The page's replay of a recording served from the site: (outcome, table, backup)."""
    served = 'test-window-' + os.path.basename(recording)
    shutil.copyfile(recording, os.path.join(SITE, served))
    try:
        browser.open(f'{base}?simulate=1&recording={served}&shots={",".join(map(str, shots))}')
        browser.wait_for("window.zorbPage && window.zorbPage.state === 'ended'", 180, f'the replay of {served}')
    finally:
        os.remove(os.path.join(SITE, served))
    files = browser.evaluate("window.zorbPage.module.FS.readdir('/replay')")
    outcome = browser.evaluate('window.zorbPage.outcome')
    table = read_page_file(browser, '/replay/zorbfame.scr') if 'zorbfame.scr' in files else None
    backup = read_page_file(browser, '/replay/zorbfame.bak') if 'zorbfame.bak' in files else None
    return outcome, table, backup


def window_difference(held_png, page_picture, tag):
    """How many pixels of the window's picture differ clearly from the page's, scaled."""
    page_png = os.path.join(work, f'page-{tag}.png')
    write_rgba_png(page_png, page_picture)
    result = run(['bash', '-c', 'source "$0"; window_picture_difference "$1" "$2" "$3"', WINDOW_LIB,
                  held_png, page_png, os.path.join(work, f'page-{tag}-scaled.png')], check=False)
    try:
        return int(float(result.stdout.strip()))
    except ValueError:
        return None


played = play_in_window()
if played is None:
    give_up('the window\'s game did not come to its name entry and recording in three attempts')
game = os.path.join(played, 'game')
window_table = open(os.path.join(game, 'zorbfame.scr'), 'rb').read()
window_backup = open(os.path.join(game, 'zorbfame.bak'), 'rb').read()
game_recordings = glob.glob(os.path.join(game, 'recordings', '*-01.zrec'))
beside = glob.glob(os.path.join(game, f'zorbfame-*-{NAME}.zrec'))
if len(game_recordings) != 1 or len(beside) != 1:
    give_up(f'expected the game\'s recording and its entry\'s: {game_recordings} {beside}')
game_recording, entry_recording = game_recordings[0], beside[0]
if open(game_recording, 'rb').read() != open(entry_recording, 'rb').read():
    fail('the entry\'s recording beside the table is not the game\'s')
header = header_of(game_recording)
last_refresh = int(header.get('refreshes', '0'))
if header.get('edition') != 'window' or header.get('end') != f'stopped {last_refresh}' or last_refresh <= 0:
    give_up(f'the game\'s recording does not say the window made it, stopped at its restart: {header}')

# zorbsim's replay of the game's recording, with screens at the held refreshes it covers.
held = sorted(int(r) for r in open(os.path.join(played, 'held.txt')).read().split())
shots = [r for r in held if r <= last_refresh]
if len(shots) < 8:
    give_up(f'too few held refreshes within the game\'s {last_refresh}: {held}')
user_dir = os.path.join(work, 'zorbsim-player')
os.mkdir(user_dir)
args = [ZORBSIM, '--dir', GAME_DIR, '--user-dir', user_dir, '--replay', game_recording]
for refresh in shots:
    args += ['--shot', f'{refresh}:{os.path.join(work, f"sim-{refresh}.png")}']
result = run(args, check=False)
sim_outcome = result.stdout.strip().splitlines()[-1] if result.stdout.strip() else ''
if result.returncode != 0 or sim_outcome != header['end']:
    give_up(f'zorbsim\'s replay of the window\'s game ended "{sim_outcome}": {result.stderr.strip()}')

with serve(SITE) as base, Browser() as browser:
    # The game's recording last: its screens are read from the page afterwards.
    for recording, what, page_shots in ((entry_recording, 'the entry\'s recording beside the table', []),
                                        (game_recording, 'the game\'s recording', shots)):
        outcome, table, backup = replay_in_page(browser, base, recording, page_shots)
        if outcome != header['end']:
            fail(f'the page\'s replay of {what} ended "{outcome}", the window\'s game "{header["end"]}"')
        elif table != window_table:
            fail(f'the page\'s replay of {what} came to another hall of fame than the window\'s')
        elif table == TABLE:
            fail(f'the window\'s game entered no name, so {what} proves nothing')
        elif backup != window_backup:
            fail(f'the page\'s replay of {what} did not start from the backup the window found')
        else:
            print(f'{what} ({last_refresh} refreshes) replays in the page to "{outcome}" and the '
                  'window\'s hall of fame, byte for byte', flush=True)
    # The screens of the game's replay, still in the page.
    same_as_zorbsim = same_as_window = 0
    for refresh in shots:
        page_shot = browser.shot_rgba(refresh)
        if page_shot is None:
            fail(f'the page took no screen at refresh {refresh}')
            continue
        difference = differing_pixels(page_shot, indexed_png_rgba(os.path.join(work, f'sim-{refresh}.png')))
        if difference:
            write_rgba_png(os.path.join(work, f'page-{refresh}.png'), page_shot)
            fail(f'refresh {refresh}: the page\'s screen is not zorbsim\'s ({difference}; page-{refresh}.png, '
                 f'sim-{refresh}.png)')
        else:
            same_as_zorbsim += 1
        pixels = window_difference(os.path.join(played, f'held-{refresh}.png'), page_shot, refresh)
        if pixels is None or pixels > 50:
            fail(f'refresh {refresh}: the page\'s screen is not the window\'s ({pixels} pixels differ; '
                 f'held-{refresh}.png in {played}, page-{refresh}.png)')
        else:
            same_as_window += 1
    print(f'the page\'s screens at {len(shots)} held refreshes ({" ".join(map(str, shots))}): {same_as_zorbsim} '
          f'equal zorbsim\'s, {same_as_window} the window\'s', flush=True)
    errors = [text for level, text in browser.console if level == 'error']
    if errors:
        fail(f'console errors in the replays: {errors}')

if failures:
    print(f'{len(failures)} failure(s); kept in {work}')
    sys.exit(1)
shutil.rmtree(work, ignore_errors=True)
print('window recording in the page: all checks passed')
