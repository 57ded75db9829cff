// The page around the game's module: the game folder (shipped files and the browser's
// storage), the clock and the timer that steps the machine a refresh at a time, keys by
// position, the canvas and the sound.
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const folder = '/game';
  const supportFiles = ['default.pal', 'zorbalon.fnt', 'zorbalon.img', 'VINTO.IMG'];
  const fameFile = 'zorbfame.scr';

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const notice = document.getElementById('notice');
  const playAgain = document.getElementById('play-again');

  // What tests and benchmarks read.
  const page = (window.zorbPage = {
    state: 'loading', firstPictureMs: null,
    pictures: 0, wakes: 0, shots: {}, outcome: null, errors: [], audioPeak: 0, refreshTimes: [],
  });

  const keys = [];  // packed as the backend reads them (web_backend.h)
  const releaseAllKeys = -2;
  const packKey = window.zorbPackKey;

  // --- The machine clock: the page's clock, stopped while the page is hidden or the game
  // paused (each a reason of its own: it goes on when none is left).
  // A test may run it faster (?speed=N), to reach a game over sooner.
  const speed = Math.max(1, Number(params.get('speed')) || 1);
  const origin = performance.now();
  const stops = new Set(document.hidden ? ['hidden'] : []);
  let pausedMs = 0, stoppedAt = document.hidden ? origin : null;
  const machineMs = () => ((stoppedAt ?? performance.now()) - origin - pausedMs) * speed;
  function stopClock(reason) {
    if (!stops.size) stoppedAt = performance.now();
    stops.add(reason);
  }
  function startClock(reason) {
    if (!stops.delete(reason) || stops.size) return;
    pausedMs += performance.now() - stoppedAt;
    stoppedAt = null;
  }

  // The timer that steps the machine: set a millisecond past the next refresh's moment
  // (timers count whole milliseconds), so it seldom wakes early: one timer a refresh. A late
  // one steps the refreshes due, a bounded number of them (more on a faster clock). While
  // the clock stands (hidden, paused) it is not set; a key or the page shown again sets it.
  let play = 0, tickTimer = 0, nextRefreshMs = 0;
  const mostSteps = 8 * speed;
  function tick() {
    tickTimer = 0;
    if (!play) return;
    page.wakes += 1;  // counted for bench/web
    const next = module._zorb_step(play, machineMs(), mostSteps);
    if (next < 0) { endedPlay = play; play = 0; return; }
    nextRefreshMs = next;
    setTick();
  }
  function setTick() {
    if (!play || tickTimer || stoppedAt !== null) return;
    tickTimer = setTimeout(tick, Math.max(0, (nextRefreshMs - machineMs()) / speed) + 1);
  }
  // A key while the clock stands goes in at once: it may be the one that ends a pause.
  const wake = () => { if (play && !tickTimer && !stops.has('hidden')) tickTimer = setTimeout(tick, 0); };

  // --- The screen: each picture with the boxes it changed, the newest drawn at the next
  // animation frame; by a worker where the browser can hand it the canvas (?painter=page:
  // always here).
  let module = null;
  const screenPainter = canvas.transferControlToOffscreen && window.Worker && params.get('painter') !== 'page'
    ? workerScreen() : pageScreen();
  function workerScreen() {
    const worker = new Worker('screen-worker.js');
    const offscreen = canvas.transferControlToOffscreen();
    worker.postMessage({ kind: 'canvas', canvas: offscreen }, [offscreen]);
    const answers = new Map();
    let nextId = 0;
    worker.onmessage = ({ data }) => {
      answers.get(data.id)(data);
      answers.delete(data.id);
    };
    const ask = (message) => new Promise((resolve) => {
      answers.set(nextId, resolve);
      worker.postMessage({ ...message, id: nextId++ });
    });
    return {
      kind: 'worker',
      // A copy of the changed boxes only: the module goes on drawing into its own picture.
      present(pointer, width, height, boxes) {
        let size = 0;
        for (let i = 0; i + 3 < boxes.length; i += 4) size += boxes[i + 2] * boxes[i + 3] * 4;
        const parts = new Uint8Array(size), memory = module.HEAPU8;
        let at = 0;
        for (let i = 0; i + 3 < boxes.length; i += 4) {
          const [x, y, w, h] = boxes.slice(i, i + 4);
          for (let row = y; row < y + h; ++row, at += w * 4) {
            const from = pointer + (row * width + x) * 4;
            parts.set(memory.subarray(from, from + w * 4), at);
          }
        }
        worker.postMessage({ kind: 'picture', width, height, boxes, parts: parts.buffer }, [parts.buffer]);
      },
      draw() { worker.postMessage({ kind: 'draw' }); },
      pixels: () => ask({ kind: 'pixels' }),
      drawnFrames: () => ask({ kind: 'frames' }).then((answer) => answer.frames),
    };
  }
  function pageScreen() {
    const painter = window.zorbPainter(canvas);
    let newest = null, frameAsked = false;
    const drawnFrames = [];
    // The picture is read from the module's memory when drawn: it is the newest then.
    function draw() {
      if (!newest || !painter.waiting) return;
      const { pointer, width, height } = newest;
      painter.take(new Uint8ClampedArray(module.HEAPU8.buffer, pointer, width * height * 4));
      painter.draw();
    }
    function frame(timeMs) {
      frameAsked = false;
      if (!painter.waiting) return;
      draw();
      if (drawnFrames.length < 100000) drawnFrames.push(timeMs);
    }
    return {
      kind: 'page',
      present(pointer, width, height, boxes) {
        newest = { pointer, width, height };
        painter.changed(width, height, boxes);
        // Asked for only when there is a new picture: an idle loop of frames costs the browser.
        if (!frameAsked) {
          frameAsked = true;
          requestAnimationFrame(frame);
        }
      },
      draw,
      pixels: () => { draw(); return Promise.resolve(painter.pixels()); },
      drawnFrames: () => Promise.resolve(drawnFrames.slice()),
    };
  }
  page.painter = screenPainter.kind;
  page.canvasPixels = () => screenPainter.pixels();
  page.drawnFrames = () => screenPainter.drawnFrames();

  // The 4:3 screen, a whole number of times 320 x 240 where that fits, sharp; on a touch
  // screen, as large as fits.
  const belowStage = () => [...document.body.children].filter((e) => e.compareDocumentPosition(stage) &
    Node.DOCUMENT_POSITION_PRECEDING && getComputedStyle(e).position === 'static').reduce((sum, e) => sum + e.offsetHeight, 0);
  function layout() {
    const free = document.fullscreenElement ? { width: screen.width, height: screen.height }
      : { width: stage.clientWidth, height: window.innerHeight - stage.getBoundingClientRect().top - belowStage() - 8 };
    const whole = document.body.classList.contains('touch') ? 0 : Math.floor(Math.min(free.width / 320, free.height / 240));
    const scale = whole >= 1 ? whole : Math.min(free.width / 320, free.height / 240);
    canvas.style.width = `${Math.max(1, Math.floor(320 * scale))}px`;
    canvas.style.height = `${Math.max(1, Math.floor(240 * scale))}px`;
  }
  page.layout = layout;
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
  }

  // --- Sound: a script node pulls blocks from the speaker renderer. ----------------------
  let audioContext = null, audio = null, audioNode = null;
  function startSound() {
    if (audioContext || !window.AudioContext) return;
    audioContext = new AudioContext();
    audioNode = audioContext.createScriptProcessor(1024, 0, 1);
    audioNode.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      if (!audio || stoppedAt !== null) return out.fill(0);
      module._zorb_audio_fill(audio.handle, out.length, audioContext.sampleRate);
      const samples = new Int16Array(module.HEAP16.buffer, audio.block, Math.min(out.length, audio.capacity));
      for (let i = 0; i < samples.length; ++i) {
        out[i] = samples[i] / 32768;
        page.audioPeak = Math.max(page.audioPeak, Math.abs(samples[i]));
      }
    };
    audioNode.connect(audioContext.destination);
    audioContext.resume();
  }
  // A touch lets the sound start only when it ends (touch.js).
  page.resumeSound = () => { if (audioContext && audioContext.state === 'suspended' && !stops.has('hidden')) audioContext.resume(); };

  // --- What the module calls (Module.zorb). --------------------------------------------
  let ended = false, endedPlay = 0, screenTaking = Promise.resolve(), persisting = Promise.resolve();
  const zorb = {
    nextKey: () => (keys.length ? keys.shift() : -1),
    // The game is on: the page's timer steps it from now on.
    playing(handle) {
      play = handle;
      nextRefreshMs = machineMs();
      setTick();
    },
    present(pointer, width, height, boxes) {
      screenPainter.present(pointer, width, height, Array.from(boxes));
      page.pictures += 1;
      if (page.firstPictureMs === null) page.firstPictureMs = performance.now();
    },
    refreshPassed(refresh) {
      if (page.refreshTimes.length < 100000) page.refreshTimes.push([refresh, performance.now()]);
    },
    // The machine paused by a key (web_backend.cpp): the clock stops, the speaker is silent.
    hold(on) {
      if (on) stopClock('paused');
      else startClock('paused');
      page.paused = Boolean(on);
      setTick();
    },
    // The settings file read at a start or after a save (settings.js shows what it said).
    settingsRead(problems) {
      page.settings = { problems };
      window.dispatchEvent(new CustomEvent('zorb-settings', { detail: page.settings }));
    },
    openAudio(handle, block, capacity) { audio = { handle, block, capacity }; },
    closeAudio() { audio = null; },
    programEnded(status) {
      screenPainter.draw();
      page.state = 'ended';
      page.status = status;
      notice.textContent = 'The game has ended. Press Enter or the button to play again.';
      notice.hidden = false;
      playAgain.hidden = false;
      ended = true;
    },
    // A game's recording kept in the folder (what "Download the last recording" gives).
    recordingKept(file) { page.lastRecording = file; },
    screenTaken(refresh) {
      screenTaking = screenPainter.pixels().then((shot) => { page.shots[refresh] = shot; });
    },
    // Play, and the name entry's typing, begun or ended (for touch.js).
    machineState(inPlay, typing) {
      page.inPlay = inPlay;
      page.typingWanted = typing;
      window.dispatchEvent(new Event('zorbmachinestate'));
    },
    // A save made durable: the folder goes to the browser's storage, one write after another.
    persist() {
      persisting = persisting.then(() => new Promise((resolve) => module.FS.syncfs(false, (error) => {
        if (error) console.warn('the folder could not be stored', error);
        resolve();
      })));
    },
    simulationDone(outcome) {
      // Said once the last screenshot is in and the folder stored.
      Promise.all([screenTaking, persisting]).then(() => { page.outcome = outcome; page.state = 'ended'; });
    },
  };
  function startAgain() {
    if (!ended) return;
    ended = false;
    notice.hidden = true;
    playAgain.hidden = true;
    page.state = 'running';
    module._zorb_play_again(endedPlay, machineMs());
    zorb.playing(endedPlay);
  }
  playAgain.addEventListener('click', startAgain);

  // --- Input events. --------------------------------------------------------------------
  let started = false, startGame = null;
  // Keys typed into the settings panel are the panel's.
  const forPanel = (event) => event.target instanceof Element && event.target.closest('#settings-panel, dialog');
  window.addEventListener('keydown', (event) => {
    if (forPanel(event)) return;
    if (event.code === 'F11') {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    const packed = packKey(event, true);
    if (packed !== null) event.preventDefault();
    if (!started) {
      if (!event.repeat && startGame) startGame();
      return;
    }
    if (ended) {
      if (event.code === 'Enter' || event.code === 'NumpadEnter') startAgain();
      return;
    }
    // The virtual PC repeats held keys itself, at the rate the game set.
    if (packed === null || event.repeat) return;
    keys.push(packed);
    wake();
  });
  window.addEventListener('keyup', (event) => {
    if (forPanel(event)) return;
    const packed = packKey(event, false);
    if (packed === null) return;
    event.preventDefault();  // no menu from a lone Alt
    if (!started || ended) return;
    keys.push(packed);
    wake();
  });
  // A key from the touch controls (touch.js), taken as the keyboard's are.
  page.touchKey = (packed) => {
    const down = (packed >> 9) & 1, enter = (packed & 0xFF) === 0x1C;
    if (!started) {
      if (down && startGame) startGame();
    } else if (ended) {
      if (down && enter) startAgain();
    } else {
      keys.push(packed);
      wake();
    }
  };
  // A click starts it too (a click, like a key, lets the page's sound start).
  stage.addEventListener('click', () => { if (!started && startGame) startGame(); });
  const releaseAll = () => { keys.push(releaseAllKeys); wake(); };
  // The settings file saved (settings.js): a running game reads it again.
  page.settingsChanged = () => { if (started) { keys.push(-3); wake(); } };
  window.addEventListener('blur', releaseAll);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      stopClock('hidden');
      releaseAll();
      keepRecording();
      if (audioContext) audioContext.suspend();
    } else {
      startClock('hidden');
      if (audioContext) audioContext.resume();
      setTick();
    }
  });
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  window.addEventListener('error', (event) => page.errors.push(String(event.message)));

  // --- The folder: the browser's storage, with the shipped files laid over it. -----------
  // A player's image set, under its DOS name (imagesets.js).
  const addImageSet = (file) => window.zorbImageSets.add(file);
  document.getElementById('add-image').addEventListener('change', (event) => {
    for (const file of event.target.files) addImageSet(file);
    event.target.value = '';
  });
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    for (const file of event.dataTransfer.files) addImageSet(file);
  });
  function download(data, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
  document.getElementById('download-fame').addEventListener('click', () => {
    let data;
    try { data = module.FS.readFile(`${folder}/${fameFile}`); } catch (e) {
      notice.textContent = 'No hall of fame yet: it is written after the first game over.';
      notice.hidden = false;
      return;
    }
    download(data, fameFile);
  });
  // The game kept last: this page's, else the newest the folder holds (names sort by age).
  function lastRecording() {
    if (page.lastRecording) return page.lastRecording;
    let names = [];
    try { names = module.FS.readdir(`${folder}/recordings`).filter((n) => n.endsWith('.zrec')); } catch (e) { /* none yet */ }
    return names.length ? `recordings/${names.sort().pop()}` : null;
  }
  document.getElementById('download-recording').addEventListener('click', () => {
    const file = module && lastRecording();
    if (!file) {
      notice.textContent = 'No recording yet: each game is recorded, and kept when it ends.';
      notice.hidden = false;
      return;
    }
    download(module.FS.readFile(`${folder}/${file}`), `zorbalon-${file.split('/').pop()}`);
  });
  // A game under way keeps its recording so far when the page is hidden, while the page can
  // still store it (a closing page's storage may never finish), and once more as it goes.
  const keepRecording = () => { if (play) module._zorb_keep_recording(play); };
  window.addEventListener('pagehide', keepRecording);

  // --- Start-up. --------------------------------------------------------------------------
  const two = (n) => String(n).padStart(2, '0');
  function clockArguments() {
    const now = new Date();
    const clock = params.get('clock') ||
      `${two(now.getHours())}:${two(now.getMinutes())}:${two(now.getSeconds())}.${two(Math.floor(now.getMilliseconds() / 10))}`;
    const date = params.get('date') || `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
    return ['--dir', folder, '--clock', clock, '--date', date];
  }
  const fetchBytes = (url) => fetch(url).then((r) => {
    if (!r.ok) throw new Error(`${url}: ${r.status}`);
    return r.arrayBuffer();
  }).then((b) => new Uint8Array(b));

  async function load() {
    layout();
    const simulate = params.has('simulate');
    const script = params.get('script');
    // A recording to replay in the test mode, from the window, zorbsim or the page.
    const recording = simulate ? params.get('recording') : null;
    const [game, checker, scriptText, recordingBytes, ...support] = await Promise.all([
      fetchBytes('zorbalon.wasm'), fetchBytes('tallyr.sums'),
      script ? fetchBytes(script) : Promise.resolve(null),
      recording ? fetchBytes(recording) : Promise.resolve(null), ...supportFiles.map(fetchBytes)]);
    module = await window.createZorbalon({
      // The bytes fetched are both the module that runs and the folder's ZORBALON.EXE.
      wasmBinary: game,
      zorb,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      preRun: [(m) => {
        m.FS.mkdir(folder);
        m.FS.mount(m.FS.filesystems.IDBFS, {}, folder);
        m.addRunDependency('game folder');
        m.FS.syncfs(true, (error) => {
          if (error) console.warn('the stored folder could not be read', error);
          m.FS.writeFile(`${folder}/ZORBALON.EXE`, game);
          m.FS.writeFile(`${folder}/TALLYR.EXE`, checker);
          supportFiles.forEach((name, i) => m.FS.writeFile(`${folder}/${name}`, support[i]));
          if (scriptText) m.FS.writeFile('/keys.txt', scriptText);
          if (recordingBytes) m.FS.writeFile('/replayed.zrec', recordingBytes);
          m.removeRunDependency('game folder');
        });
      }],
    });
    page.module = module;  // tests read and write the folder through it
    window.zorbImageSets.show();
    page.machineMs = machineMs;
    // Screens taken at these refreshes (page.shots), in play as in the test mode.
    const shotArguments = () => (params.get('shots') || '').split(',').filter(Boolean).flatMap((shot) => ['--shot', `${shot}:shot.png`]);
    const playArguments = () => ['play', ...clockArguments(), ...shotArguments(), '--at', String(machineMs())];
    let args = null;
    if (simulate) {
      args = ['simulate', ...clockArguments(), '--frames', params.get('frames') || '1000', ...shotArguments()];
      if (script) args.push('--script', '/keys.txt');
      if (recordingBytes) args.push('--replay', '/replayed.zrec');
    }
    page.readyMs = performance.now();
    startGame = () => {
      started = true;
      startGame = null;
      notice.hidden = true;
      document.getElementById('welcome').hidden = true;
      stage.classList.remove('welcoming');
      page.state = 'running';
      if (!simulate) startSound();
      module.callMain(args || playArguments());
    };
    if (simulate || params.has('autostart')) startGame();
    else {
      page.state = 'waiting';
      notice.textContent = document.body.classList.contains('touch')
        ? 'Touch to start (with sound)' : 'Press a key or click to start (with sound)';
    }
  }
  load().catch((error) => {
    console.error(error);
    page.errors.push(String(error));
    notice.textContent = `The game could not be loaded: ${error.message}`;
  });
})();
