// The player's own image sets in the game folder (the browser's storage): added under an
// 8.3 name, so two files may shorten to the same one; then the page asks before the new
// one replaces the old, or keeps both under another name. The list below the controls
// removes a set again.
'use strict';

(() => {
  const folder = '/game';
  const shipped = ['ZORBALON.IMG', 'VINTO.IMG'];
  const page = window.zorbPage;
  const notice = document.getElementById('notice');
  const list = document.getElementById('image-sets');
  const clash = document.getElementById('image-clash');
  const say = (text) => { notice.textContent = text; notice.hidden = false; };

  // A DOS name for a player's image set: eight letters or digits, then .IMG.
  function imageSetName(fileName) {
    const base = fileName.replace(/\.img$/i, '').toUpperCase().replace(/[^A-Z0-9_-]/g, '').slice(0, 8);
    return base ? `${base}.IMG` : null;
  }
  const addedSets = () => page.module.FS.readdir(folder)
    .filter((name) => /\.img$/i.test(name) && !shipped.includes(name.toUpperCase())).sort();
  // Another name for a set whose own is taken: the first six letters, ~ and a digit.
  function freeName(name) {
    const taken = new Set(page.module.FS.readdir(folder).map((n) => n.toUpperCase()));
    const base = name.replace(/\.IMG$/, '').slice(0, 6);
    for (let n = 1; n <= 9; ++n) if (!taken.has(`${base}~${n}.IMG`)) return `${base}~${n}.IMG`;
    return null;
  }
  // Asks what to do when `fileName` shortens to `name`, a set added before: 'replace',
  // 'both' or 'cancel'.
  function ask(fileName, name, other) {
    document.getElementById('image-clash-text').textContent =
      `"${fileName}" shortens to ${name}, the name of an image set you added before. ` +
      'Replace that set with this one' + (other ? `, or keep both (this one as ${other})?` : '?');
    const both = document.getElementById('image-clash-both');
    both.hidden = !other;
    both.textContent = other ? `Keep both (${other})` : '';
    clash.returnValue = 'cancel';
    clash.showModal();
    return new Promise((resolve) => clash.addEventListener('close', () => resolve(clash.returnValue), { once: true }));
  }
  const save = () => new Promise((resolve) => page.module.FS.syncfs(false, (error) => {
    if (error) console.warn('the folder could not be saved', error);
    resolve();
  }));

  function showList() {
    const sets = page.module ? addedSets() : [];
    list.replaceChildren();
    list.hidden = sets.length === 0;
    if (!sets.length) return;
    list.append('Your image sets: ');
    for (const name of sets) {
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = 'Remove';
      remove.dataset.set = name;
      remove.addEventListener('click', () => removeSet(name));
      const item = document.createElement('span');
      item.className = 'image-set';
      item.append(`${name} `, remove);
      list.append(item);
    }
  }
  async function removeSet(name) {
    page.module.FS.unlink(`${folder}/${name}`);
    await save();
    showList();
    say(`${name} removed: the menu leaves it out at the next start.`);
  }

  async function add(file) {
    let name = /\.img$/i.test(file.name) ? imageSetName(file.name) : null;
    if (!name || !page.module || shipped.includes(name)) {
      say(`${file.name}: only an image set of your own (*.img) can be added.`);
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const there = page.module.FS.readdir(folder).find((n) => n.toUpperCase() === name);
    let verb = 'added';
    if (there) {
      const other = freeName(name);
      const answer = await ask(file.name, name, other);
      if (answer === 'cancel') {
        say(`${file.name} not added: ${name} stays as it was.`);
        return;
      }
      if (answer === 'both') name = other;
      else verb = 'replaced';
      if (there !== name && answer === 'replace') page.module.FS.unlink(`${folder}/${there}`);
    }
    page.module.FS.writeFile(`${folder}/${name}`, bytes);
    await save();
    showList();
    say(`${name} ${verb}: the menu lists it at the next start.`);
  }

  // One file at a time, so that two of one batch that clash are asked about in turn.
  let queue = Promise.resolve();
  window.zorbImageSets = {
    add: (file) => { queue = queue.then(() => add(file)).catch((error) => say(`${file.name}: ${error.message}`)); return queue; },
    show: showList,
  };
})();
