// "Download the output": once a run has ended, what it printed, as the
// bytes it printed, to be saved as NAME-output.txt.

import { $ } from './dom.js';

export function initDownload(page) {
  const link = $('transcript');
  page.on('started', () => {
    link.hidden = true;
  });
  page.on('ended', ({ program, output }) => {
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob(output, { type: 'application/octet-stream' }));
    link.download = `${program.name}-output.txt`;
    link.hidden = false;
  });
}
