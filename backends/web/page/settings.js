// The page's settings: the player's settings file (zorbalon.cfg in the game folder, kept in
// the browser's storage), edited as text. The game reads it with the desktop's own reader,
// at every start and whenever it is saved here, and says which lines it could not read.
'use strict';

(() => {
  const folder = '/game', fileName = 'zorbalon.cfg';
  const panel = document.getElementById('settings-panel');
  const text = document.getElementById('settings-text');
  const status = document.getElementById('settings-status');
  const page = window.zorbPage;

  // The text of a new file, as the game writes one.
  function defaultText(module) {
    const at = module._zorb_default_settings(), bytes = module.HEAPU8;
    let end = at;
    while (bytes[end]) end += 1;
    return new TextDecoder().decode(bytes.subarray(at, end));
  }
  function open() {
    const module = page.module;
    if (!module) return;
    try {
      text.value = new TextDecoder().decode(module.FS.readFile(`${folder}/${fileName}`));
    } catch (e) {
      text.value = defaultText(module);
    }
    status.textContent = '';
    panel.hidden = false;
    text.focus();
  }
  function tell(settings) {
    if (settings.problems) status.textContent = settings.problems;
    else if (page.state === 'running') status.textContent = 'Saved: your keys count from now on.';
    else status.textContent = 'Saved: your keys count when the game starts.';
  }
  async function save() {
    const module = page.module;
    if (!module) return;
    module.FS.writeFile(`${folder}/${fileName}`, text.value);
    await new Promise((resolve) => module.FS.syncfs(false, resolve));
    if (page.state === 'running') {
      status.textContent = 'Saved: reading it…';
      page.settingsChanged();
    } else {
      tell({ problems: '' });
    }
  }
  window.addEventListener('zorb-settings', ({ detail }) => {
    if (detail.problems) console.warn(detail.problems.trim());
    if (!panel.hidden || detail.problems) {
      panel.hidden = false;
      tell(detail);
    }
  });
  document.getElementById('settings').addEventListener('click', () => (panel.hidden ? open() : (panel.hidden = true)));
  document.getElementById('settings-save').addEventListener('click', save);
  // Closed, the keys are the game's again.
  document.getElementById('settings-close').addEventListener('click', () => {
    document.activeElement.blur();
    panel.hidden = true;
  });
})();
