// Running a program of the game folder in a page, where no process can be started: the
// program file is a module, started with its glue's factory on a copy of the folder; what
// it changed in the folder is copied back. The game sees its output and its exit status.
'use strict';

(() => {
  const sameBytes = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
  function folderFiles(fs, dir) {
    const files = new Map();
    for (const name of fs.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      if (fs.isFile(fs.stat(`${dir}/${name}`).mode)) files.set(name, fs.readFile(`${dir}/${name}`));
    }
    return files;
  }

  // fs: the game's file system; factory: the program's module factory (undefined when the
  // page has none for it). Resolves to { status, output }: status -1 when the file cannot be
  // started, output the bytes it wrote to its standard output.
  window.zorbRunProgram = async (fs, factory, path, argumentText, dir) => {
    const output = [];
    const cannot = { status: -1, output };
    if (!factory) return cannot;
    let bytes;
    try { bytes = fs.readFile(path); } catch (e) { return cannot; }
    if (bytes.length < 4 || bytes[0] !== 0 || bytes[1] !== 0x61) return cannot;  // not a module
    const logged = [];
    let child;
    try {
      child = await factory({
        wasmBinary: bytes,
        preRun: [(m) => m.FS.init(() => null, (c) => { if (c !== null) output.push(c); },
          (c) => { if (c !== null) logged.push(c); })],
      });
    } catch (e) {
      console.warn('cannot start', path, e);
      return cannot;
    }
    const before = folderFiles(fs, dir);
    child.FS.mkdirTree(dir);
    for (const [name, data] of before) child.FS.writeFile(`${dir}/${name}`, data);
    child.FS.chdir(dir);
    let status;
    try {
      status = child.callMain(argumentText ? argumentText.split(/\s+/) : []);
    } catch (e) {
      status = e && typeof e.status === 'number' ? e.status : 1;
    }
    if (logged.length) console.log(new TextDecoder().decode(new Uint8Array(logged)));
    const after = folderFiles(child.FS, dir);
    for (const [name, data] of after) {
      if (!before.has(name) || !sameBytes(before.get(name), data)) fs.writeFile(`${dir}/${name}`, data);
    }
    for (const name of before.keys()) if (!after.has(name)) fs.unlink(`${dir}/${name}`);
    return { status, output };
  };
})();
