// Working directories: each program's files (name to bytes), kept in the
// page, and the table that shows the chosen program's. A run starts with
// its program's files in its directory and leaves its directory's files
// here when it ends (runs.js); the person adds and removes files in the
// table, and the page's parts write them (setFile).

import { $ } from './dom.js';

// The directories of PAGE, whose starting files come from LOADS (loads.js).
export function makeFiles(page, loads) {
  const { t } = page;
  const sizeText = (bytes) =>
    (bytes === 1 ? t('size.one') : t('size.many', { count: bytes.toLocaleString('en') }));
  const directories = new Map();
  let shown = null;  // the program whose files the table shows
  const links = [];  // the table's links to the files

  // The working directory of program NAME: file name to bytes.
  function directory(name) {
    if (!directories.has(name)) directories.set(name, new Map());
    return directories.get(name);
  }

  function filesChanged(program) {
    if (program === shown) show(program);
    page.emit('files', program);
  }

  // Puts a file into the chosen program's working directory (and into the
  // running program's, if one runs); BYTES null removes it.
  function setFile(name, bytes) {
    if (!shown) return;
    const files = directory(shown.name);
    if (bytes === null) files.delete(name);
    else files.set(name, bytes);
    page.emit('file-set', name, bytes);
    filesChanged(shown);
  }

  // Shows PROGRAM's files in the table (in the page's language).
  function show(program = shown) {
    shown = program;
    for (const url of links.splice(0)) URL.revokeObjectURL(url);
    const body = $('files').tBodies[0];
    body.replaceChildren();
    const files = program ? directory(program.name) : new Map();
    for (const [name, bytes] of [...files].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))) {
      const row = body.insertRow();
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      links.push(link.href);
      link.download = name;
      link.textContent = name;
      row.insertCell().append(link);
      const size = row.insertCell();
      size.className = 'size';
      size.textContent = sizeText(bytes.length);
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = t('remove');
      remove.setAttribute('aria-label', t('remove.label', { name }));
      remove.addEventListener('click', () => setFile(name, null));
      row.insertCell().append(remove);
    }
    $('files').hidden = files.size === 0;
    $('no-files').hidden = files.size !== 0;
  }

  // The files the person adds with the upload control; then typing goes
  // back to the program.
  $('upload').addEventListener('change', async (event) => {
    for (const file of event.target.files) setFile(file.name, new Uint8Array(await file.arrayBuffer()));
    event.target.value = '';
    page.focusInput();
  });
  page.on('language', () => show());

  return {
    directory,
    setFile,
    show,
    // The files PROGRAM starts with (from the site), put in its directory
    // unless it has them already.
    async startingFiles(program) {
      const files = directory(program.name);
      let added = false;
      for (const [file, bytes] of await loads.startingFiles(program.name)) {
        if (files.has(file)) continue;
        files.set(file, bytes.slice());
        added = true;
      }
      if (added) filesChanged(program);
    },
    // The files a run of PROGRAM left: FILES, [name, bytes] pairs.
    keep(program, files) {
      directories.set(program.name, new Map(files));
      filesChanged(program);
    },
  };
}
