"""A headless Chromium driven over the DevTools protocol on a pipe (file descriptors 3 and 4,
NUL-separated JSON), and a local static server; Python's standard library only."""
import base64
import contextlib
import fcntl
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

CHROMIUM_PATHS = ['/usr/lib/chromium/chromium', '/usr/bin/chromium']


def chromium_binary():
    for path in CHROMIUM_PATHS:
        if os.path.exists(path):
            return path
    return shutil.which('chromium')


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, '.wasm': 'application/wasm'}

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serve(directory, port=0):
    """Serves a folder on 127.0.0.1 on a port (a free one by default); yields the base URL."""
    handler = functools.partial(QuietHandler, directory=directory)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f'http://127.0.0.1:{server.server_address[1]}/'
    finally:
        server.shutdown()
        server.server_close()


class BrowserError(Exception):
    pass


class Browser:
    """One Chromium with one page. profile: a folder kept across instances (IndexedDB)."""

    def __init__(self, profile=None, extra_flags=()):
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix='zorb-chromium-')
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        flags = ['--headless=new', '--remote-debugging-pipe', f'--user-data-dir={self.profile}',
                 '--no-first-run', '--no-default-browser-check', '--disable-gpu',
                 '--autoplay-policy=no-user-gesture-required', '--mute-audio',
                 '--disable-background-timer-throttling', '--window-size=1024,900', *extra_flags]
        # A sandbox cannot start as root; everyone else keeps it.
        if os.geteuid() == 0:
            flags.append('--no-sandbox')

        def wire():  # the browser reads fd 3 and writes fd 4 (kept open: close_fds would shut them)
            # Copied above 4 first: a pipe may itself be fd 3 or 4, and dup2 onto the same fd
            # would leave it closed at exec.
            reads, writes = (fcntl.fcntl(fd, fcntl.F_DUPFD, 10) for fd in (to_browser_r, from_browser_w))
            os.dup2(reads, 3)
            os.dup2(writes, 4)

        self.process = subprocess.Popen([chromium_binary(), *flags, 'about:blank'], preexec_fn=wire,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, close_fds=False)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.next_id = 0
        self.buffer = b''
        self.events = []
        self.console = []
        targets = self.call('Target.getTargets')['targetInfos']
        page = next(t for t in targets if t['type'] == 'page')
        self.session = self.call('Target.attachToTarget', targetId=page['targetId'], flatten=True)['sessionId']
        self.call('Runtime.enable', session=True)
        self.call('Page.enable', session=True)
        self.call('Log.enable', session=True)

    def close(self):
        with contextlib.suppress(Exception):
            self.call('Browser.close')
        with contextlib.suppress(Exception):
            self.process.wait(timeout=10)
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- the protocol ------------------------------------------------------------------
    def _read_message(self):
        while b'\0' not in self.buffer:
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise BrowserError('the browser closed its pipe')
            self.buffer += chunk
        raw, self.buffer = self.buffer.split(b'\0', 1)
        return json.loads(raw)

    def _note(self, message):
        method = message.get('method', '')
        params = message.get('params', {})
        if method == 'Runtime.consoleAPICalled':
            text = ' '.join(str(a.get('value', a.get('description', ''))) for a in params.get('args', []))
            self.console.append((params.get('type'), text))
        elif method == 'Runtime.exceptionThrown':
            details = params.get('exceptionDetails', {})
            self.console.append(('error', details.get('exception', {}).get('description', details.get('text'))))
        elif method == 'Log.entryAdded':
            entry = params.get('entry', {})
            self.console.append((entry.get('level'), entry.get('text')))
        self.events.append(message)

    def call(self, method, session=False, **params):
        self.next_id += 1
        message = {'id': self.next_id, 'method': method, 'params': params}
        if session:
            message['sessionId'] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b'\0')
        while True:
            reply = self._read_message()
            if reply.get('id') == self.next_id:
                if 'error' in reply:
                    raise BrowserError(f'{method}: {reply["error"]}')
                return reply.get('result', {})
            self._note(reply)

    # --- the page ------------------------------------------------------------------------
    def open(self, url):
        self.call('Page.navigate', session=True, url=url)

    def reload(self):
        self.call('Page.reload', session=True)

    def evaluate(self, expression, await_promise=False):
        result = self.call('Runtime.evaluate', session=True, expression=expression,
                           returnByValue=True, awaitPromise=await_promise)
        if 'exceptionDetails' in result:
            raise BrowserError(f'{expression}: {result["exceptionDetails"]}')
        return result['result'].get('value')

    def wait_for(self, expression, timeout_s=20, what=None):
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            with contextlib.suppress(BrowserError):
                value = self.evaluate(expression)
                if value:
                    return value
            time.sleep(0.02)
        raise BrowserError(f'timed out waiting for {what or expression}')

    def key(self, code, key, down, location=0, text=None):
        params = {'type': 'keyDown' if down else 'keyUp', 'code': code, 'key': key, 'location': location}
        if down and text:
            params['type'] = 'keyDown'
            params['text'] = text
        self.call('Input.dispatchKeyEvent', session=True, **params)

    def press(self, code, key, location=0, text=None, hold_s=0.05):
        self.key(code, key, True, location, text)
        time.sleep(hold_s)
        self.key(code, key, False, location)

    def tap(self, code, key):
        """A key pressed and let go in one task of the page: on a fast test clock the game's
        typematic delay is a few milliseconds of host time, and two separate key events can
        lie further apart than that on a loaded machine, so the key would repeat."""
        self.evaluate("(() => { for (const type of ['keydown', 'keyup']) window.dispatchEvent("
                      "new KeyboardEvent(type, {code: %s, key: %s})); })()" % (json.dumps(code), json.dumps(key)))

    def screenshot_png(self):
        """What the page shows, as the browser draws it, in PNG bytes."""
        return base64.b64decode(self.call('Page.captureScreenshot', session=True, format='png')['data'])

    def click(self, x, y):
        for kind in ('mousePressed', 'mouseReleased'):
            self.call('Input.dispatchMouseEvent', session=True, type=kind, x=x, y=y, button='left', clickCount=1)

    def canvas_rgba(self):
        """The canvas's pixels: (width, height, RGBA bytes), read from the canvas by the page
        (its worker holds the canvas where the browser can hand it one)."""
        value = self.evaluate("""window.zorbPage.canvasPixels().then((shot) => {
            const d = shot.rgba;
            let s = ''; for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode(...d.subarray(i, i + 8192));
            return [shot.width, shot.height, btoa(s)];
        })""", await_promise=True)
        return value[0], value[1], base64.b64decode(value[2])

    def shot_rgba(self, refresh):
        value = self.evaluate(f"""(() => {{
            const shot = window.zorbPage.shots[{int(refresh)}]; if (!shot) return null;
            const d = shot.rgba;
            let s = ''; for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode(...d.subarray(i, i + 8192));
            return [shot.width, shot.height, btoa(s)];
        }})()""")
        if value is None:
            return None
        return value[0], value[1], base64.b64decode(value[2])
