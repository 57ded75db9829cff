// Keys by position: KeyboardEvent.code to the PC's scan code (set 1), packed for the web
// backend (web_backend.h) with the character the layout types, for the keyboard's BIOS rules.
'use strict';

(() => {
  // 0x100 marks the E0 (grey) keys and the right-hand Ctrl and Alt.
  const scanCodes = { Escape: 0x01, Backspace: 0x0E, Tab: 0x0F, Enter: 0x1C, ControlLeft: 0x1D,
    ShiftLeft: 0x2A, Backslash: 0x2B, ShiftRight: 0x36, NumpadMultiply: 0x37, AltLeft: 0x38,
    Space: 0x39, CapsLock: 0x3A, NumLock: 0x45, ScrollLock: 0x46, Numpad7: 0x47, Numpad8: 0x48,
    Numpad9: 0x49, NumpadSubtract: 0x4A, Numpad4: 0x4B, Numpad5: 0x4C, Numpad6: 0x4D,
    NumpadAdd: 0x4E, Numpad1: 0x4F, Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52,
    NumpadDecimal: 0x53, IntlBackslash: 0x56, F12: 0x58,
    ControlRight: 0x11D, AltRight: 0x138, NumpadEnter: 0x11C, NumpadDivide: 0x135,
    Home: 0x147, ArrowUp: 0x148, PageUp: 0x149, ArrowLeft: 0x14B, ArrowRight: 0x14D,
    End: 0x14F, ArrowDown: 0x150, PageDown: 0x151, Insert: 0x152, Delete: 0x153,
    // A PC sends a sequence of its own for Pause: the backend takes it as NumLock marked E0.
    Pause: 0x145 };
  const rows = [[0x02, 'Digit1 Digit2 Digit3 Digit4 Digit5 Digit6 Digit7 Digit8 Digit9 Digit0 Minus Equal'],
    [0x10, 'KeyQ KeyW KeyE KeyR KeyT KeyY KeyU KeyI KeyO KeyP BracketLeft BracketRight'],
    [0x1E, 'KeyA KeyS KeyD KeyF KeyG KeyH KeyJ KeyK KeyL Semicolon Quote Backquote'],
    [0x2C, 'KeyZ KeyX KeyC KeyV KeyB KeyN KeyM Comma Period Slash'],
    [0x3B, 'F1 F2 F3 F4 F5 F6 F7 F8 F9 F10']];
  for (const [first, codes] of rows) codes.split(' ').forEach((code, i) => { scanCodes[code] = first + i; });

  // A key down or up as the backend reads it, or null for a key a PC keyboard does not have.
  window.zorbPackKey = (event, down) => {
    const scan = scanCodes[event.code];
    if (scan === undefined) return null;
    // The characters the layout types for the key alone and with Shift, for the keyboard's
    // BIOS rules. A letter gives both (the BIOS applies Shift and Caps Lock itself); another
    // key tells only the one it typed now.
    const typed = event.key.length === 1 && event.key.charCodeAt(0) >= 32 && event.key.charCodeAt(0) <= 126
      ? event.key : '';
    let plain = 0, shifted = 0;
    if (/^[a-zA-Z]$/.test(typed)) {
      plain = typed.toLowerCase().charCodeAt(0);
      shifted = typed.toUpperCase().charCodeAt(0);
    } else if (typed && event.shiftKey) {
      shifted = typed.charCodeAt(0);
    } else if (typed) {
      plain = typed.charCodeAt(0);
    }
    return (scan & 0xFF) | ((scan >> 8) << 8) | ((down ? 1 : 0) << 9) | (plain << 16) | (shifted << 23);
  };
})();
