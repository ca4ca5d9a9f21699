// The page's address, read once each time it changes: what its fragment
// asks for, #NAME or #NAME?FIELD=VALUE&... (a worked example's in=TEXT,
// say). The parts of the page receive the value; none reads the address
// itself.

// What HASH asks for: { hash, name, fields, memory }, HASH itself, FIELDS a Map of the fields'
// names to their values as written (percent-encoded, the first of a name
// repeated), MEMORY the most memory a run may have, in bytes, as memory=MIB
// asks (a whole number of MiB from 1 to 2047; 0 for the build's own most,
// 2 GiB), so that a program can be seen running out.
export function readAddress(hash) {
  const text = String(hash).replace(/^#/, '');
  const query = text.indexOf('?');
  const name = query < 0 ? text : text.slice(0, query);
  const fields = new Map();
  if (query >= 0) {
    for (const part of text.slice(query + 1).split('&')) {
      const equals = part.indexOf('=');
      const key = equals < 0 ? part : part.slice(0, equals);
      if (!fields.has(key)) fields.set(key, equals < 0 ? '' : part.slice(equals + 1));
    }
  }
  const mib = fields.get('memory') ?? '';
  const memory = /^[1-9][0-9]{0,3}$/.test(mib) && Number(mib) < 2048 ? Number(mib) * 1048576 : 0;
  return { hash: text === '' ? '' : `#${text}`, name, fields, memory };
}

// Whether the address brings files of its own (file.NAME=...): such a run
// waits for the page, which puts them into the working directory first.
export function bringsFiles(address) {
  return [...address.fields.keys()].some((key) => key.startsWith('file.'));
}
