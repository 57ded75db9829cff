// Touch controls, on a touch screen only: held buttons for the cannon (left Alt and left Ctrl,
// the keys a gamepad's directions stand for), fire (Space), the menu's arrows, Enter and Esc;
// a touch on the picture is a key where the game waits for one; and the system keyboard for
// the name entry, through a hidden text field whose characters go in as the PC's keys.
'use strict';

(() => {
  const page = window.zorbPage;
  const packKey = window.zorbPackKey;
  const stage = document.getElementById('stage');

  // The keys by position, as keys.js packs a keyboard's.
  const controls = {
    left: { code: 'AltLeft', key: 'Alt', label: '◀', hold: true },
    right: { code: 'ControlLeft', key: 'Control', label: '▶', hold: true },
    fire: { code: 'Space', key: ' ', label: 'Fire', hold: true },
    up: { code: 'ArrowUp', key: 'ArrowUp', label: '▲' },
    down: { code: 'ArrowDown', key: 'ArrowDown', label: '▼' },
    esc: { code: 'Escape', key: 'Escape', label: 'Esc' },
    enter: { code: 'Enter', key: 'Enter', label: 'Enter' },
  };
  const packed = (name, down, shiftKey = false) =>
    packKey({ code: controls[name]?.code ?? name, key: controls[name]?.key ?? '', shiftKey }, down);
  const send = (value) => page.touchKey(value);
  const tapKey = (name) => { send(packed(name, true)); send(packed(name, false)); };

  // --- The controls, shown once the device is known to have a touch screen. ------------
  let pads = null, field = null;
  const heldBy = new Map();     // pointer id -> control name, or null between the buttons
  const holders = new Map();    // control name -> pointers holding it
  function press(name, pointerId) {
    heldBy.set(pointerId, name);
    const count = (holders.get(name) || 0) + 1;
    holders.set(name, count);
    pads.querySelector(`[data-control=${name}]`).classList.add('held');
    if (count === 1) send(packed(name, true));
  }
  function release(pointerId, lifted = true) {
    const name = heldBy.get(pointerId);
    if (lifted) heldBy.delete(pointerId);
    else heldBy.set(pointerId, null);
    if (name === undefined || name === null) return;
    const count = holders.get(name) - 1;
    holders.set(name, count);
    if (count > 0) return;
    pads.querySelector(`[data-control=${name}]`).classList.remove('held');
    send(packed(name, false));
  }
  // The page lets go of every key when it loses the focus; the buttons follow.
  function letGoOfAll() {
    heldBy.clear();
    holders.clear();
    if (pads) pads.querySelectorAll('.held').forEach((b) => b.classList.remove('held'));
  }

  function build() {
    pads = document.createElement('div');
    pads.id = 'touch-pads';
    const group = (id, names) => {
      const div = document.createElement('div');
      div.id = id;
      div.className = 'touch-group';
      for (const name of names) {
        const button = document.createElement('button');
        button.type = 'button';
        button.dataset.control = name;
        button.textContent = name === 'type' ? 'Type name' : controls[name].label;
        button.setAttribute('aria-label', name);
        div.append(button);
      }
      pads.append(div);
    };
    group('touch-move', ['left', 'right']);
    group('touch-keys', ['esc', 'up', 'down', 'enter', 'type']);
    group('touch-fire', ['fire']);
    pads.querySelector('[data-control=type]').hidden = true;
    document.body.append(pads);  // at the bottom, where the thumbs rest

    pads.addEventListener('pointerdown', (event) => {
      const button = event.target.closest('[data-control]');
      if (!button) return;
      event.preventDefault();
      const name = button.dataset.control;
      if (name === 'type') return openKeyboard();
      if (!controls[name].hold) return tapKey(name);
      // Held buttons follow the finger, so it may slide from left to right.
      button.releasePointerCapture?.(event.pointerId);
      press(name, event.pointerId);
    });
    // A touch taken here is no gesture: else the browser, expecting a scroll, holds the
    // page's timers back (the game's sleeps) for about 100 ms after each touch begins.
    pads.addEventListener('touchstart', (event) => event.preventDefault(), { passive: false });
    const moved = (event) => {
      const name = heldBy.get(event.pointerId);
      if (name === undefined) return;
      const under = document.elementFromPoint(event.clientX, event.clientY)?.closest('[data-control]');
      const now = under && controls[under.dataset.control]?.hold ? under.dataset.control : null;
      if (now === name) return;
      release(event.pointerId, false);
      if (now) press(now, event.pointerId);
    };
    window.addEventListener('pointermove', moved);
    for (const type of ['pointerup', 'pointercancel']) window.addEventListener(type, (event) => release(event.pointerId));

    // A touch on the picture: the key a waiting screen asks for (Enter, which starts, chooses
    // and leaves every wait), the keyboard during the name entry, nothing during play.
    // Cancelled, a touch there sends no mouse events after it, which would take the focus
    // from the keyboard's field.
    stage.addEventListener('touchstart', (event) => event.preventDefault(), { passive: false });
    stage.addEventListener('pointerup', (event) => {
      if (event.pointerType === 'mouse') return;
      if (page.typingWanted) openKeyboard();
      else if (!page.inPlay) tapKey('enter');
    });
    buildField();
    document.body.classList.add('touch');
    if (page.state === 'waiting') document.getElementById('notice').textContent = 'Touch to start (with sound)';
    page.layout();
  }

  // --- The name entry: the system keyboard on a hidden field. ---------------------------
  // The characters a PC keyboard types, by key position: [code, with Shift].
  const keyOf = new Map([[' ', ['Space', false]]]);
  for (const c of 'abcdefghijklmnopqrstuvwxyz') {
    keyOf.set(c, [`Key${c.toUpperCase()}`, false]);
    keyOf.set(c.toUpperCase(), [`Key${c.toUpperCase()}`, true]);
  }
  '1234567890'.split('').forEach((d, i) => {
    keyOf.set(d, [`Digit${d}`, false]);
    keyOf.set('!@#$%^&*()'[i], [`Digit${d}`, true]);
  });
  const punctuation = [['Minus', '-_'], ['Equal', '=+'], ['BracketLeft', '[{'], ['BracketRight', ']}'],
    ['Semicolon', ';:'], ['Quote', '\'"'], ['Backquote', '`~'], ['Backslash', '\\|'], ['Comma', ',<'],
    ['Period', '.>'], ['Slash', '/?']];
  for (const [code, [plain, shifted]] of punctuation) {
    keyOf.set(plain, [code, false]);
    keyOf.set(shifted, [code, true]);
  }
  // A character typed as the keyboard types it: Shift held round a shifted one, so the
  // BIOS applies Shift and Caps Lock as it does to the keys.
  function typeCharacter(character) {
    const key = keyOf.get(character);
    if (!key) return;  // no PC key types it
    const [code, shifted] = key;
    const event = { code, key: character, shiftKey: shifted };
    if (shifted) send(packed('ShiftLeft', true));
    send(packKey(event, true));
    send(packKey(event, false));
    if (shifted) send(packed('ShiftLeft', false));
  }

  // What the field holds is what was typed in this entry: each change, from a key, a word
  // the keyboard completed or corrected, goes in as Backspaces and characters.
  let fieldText = '';
  function buildField() {
    field = document.createElement('input');
    Object.assign(field, { id: 'name-field', type: 'text', autocomplete: 'off', spellcheck: false });
    field.setAttribute('autocapitalize', 'words');
    field.setAttribute('autocorrect', 'off');
    field.setAttribute('enterkeyhint', 'done');
    field.setAttribute('aria-label', 'Your name');
    document.body.append(field);
    field.addEventListener('input', () => {
      const now = field.value;
      let same = 0;
      while (same < fieldText.length && same < now.length && fieldText[same] === now[same]) ++same;
      for (let i = fieldText.length; i > same; --i) tapKey('Backspace');
      for (const character of now.slice(same)) typeCharacter(character);
      fieldText = now;
    });
    // A phone's keyboard names its Enter and Backspace but often not their positions, and
    // then keys.js does not take them.
    field.addEventListener('keydown', (event) => {
      if (packKey(event, true) !== null || event.repeat) return;
      if (event.key === 'Enter') {
        event.preventDefault();
        tapKey('enter');
        closeKeyboard();
      } else if (event.key === 'Backspace' && !field.value) {
        tapKey('Backspace');
      }
    });
  }
  function openKeyboard() {
    if (document.activeElement === field) return;
    field.value = fieldText = '';
    field.focus({ preventScroll: true });
  }
  function closeKeyboard() {
    field.blur();
    field.value = fieldText = '';
  }

  window.addEventListener('zorbmachinestate', () => {
    if (!pads) return;
    pads.querySelector('[data-control=type]').hidden = !page.typingWanted;
    document.body.classList.toggle('typing', page.typingWanted);
    // Opened at once where the browser lets a page do that; else by a touch on the picture.
    if (page.typingWanted) openKeyboard();
    else closeKeyboard();
    page.layout();
  });
  window.addEventListener('blur', letGoOfAll);
  document.addEventListener('visibilitychange', () => { if (document.hidden) letGoOfAll(); });

  // A touch screen: said by the browser, or shown by the first touch.
  const touchScreen = navigator.maxTouchPoints > 0 || window.matchMedia('(any-pointer: coarse)').matches;
  if (touchScreen) build();
  else {
    window.addEventListener('pointerdown', function first(event) {
      if (event.pointerType !== 'touch') return;
      window.removeEventListener('pointerdown', first, true);
      build();
    }, true);
  }
  // A sound may start only on a touch's end; the first one starts it.
  window.addEventListener('touchend', () => page.resumeSound(), { passive: true });
})();
