// The editor of "Your solution": CodeMirror 6 (from the pinned npm
// packages) with its C and C++ mode, line numbers, and the compiler's
// errors and warnings marked at their line and column. It is the only
// module that knows CodeMirror; the solution's view (solution.js) speaks
// to it through the object makeEditor() gives.

import { EditorView, basicSetup } from 'codemirror';
import { EditorState, Compartment } from '@codemirror/state';
import { cpp } from '@codemirror/lang-cpp';
import { lintGutter, setDiagnostics } from '@codemirror/lint';

// An editor in PARENT holding TEXT, labelled LABEL for a screen reader;
// CHANGED(text) hears each change of the text.
export function makeEditor(parent, { text, label, changed }) {
  const editable = new Compartment();
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: text,
      extensions: [
        basicSetup,
        cpp(),
        lintGutter(),
        editable.of(EditorState.readOnly.of(false)),
        EditorView.contentAttributes.of({ 'aria-label': label }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) changed(update.state.doc.toString());
        }),
      ],
    }),
  });

  // The offset in the text of LINE and COLUMN (both from 1; a column
  // counts bytes of UTF-8, as the compiler counts them), kept within it.
  function offset(line, column) {
    const { doc } = view.state;
    const at = doc.line(Math.min(Math.max(1, line), doc.lines));
    const bytes = new TextEncoder().encode(at.text).subarray(0, Math.max(0, column - 1));
    const chars = new TextDecoder().decode(bytes).length;
    return at.from + Math.min(chars, at.length);
  }

  return {
    text: () => view.state.doc.toString(),
    setText(next) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: next } });
    },
    // Marks DIAGNOSTICS, each { line, column, severity, message }.
    mark(diagnostics) {
      const marks = diagnostics.filter((d) => d.line > 0).map((d) => {
        const from = offset(d.line, d.column || 1);
        const end = view.state.doc.lineAt(from).to;
        return {
          from, to: Math.min(end, from + 1) > from ? Math.min(end, from + 1) : from,
          severity: d.severity === 'note' ? 'info' : d.severity, message: d.message,
        };
      });
      view.dispatch(setDiagnostics(view.state, marks));
    },
    // Puts the cursor at LINE and COLUMN and the focus in the editor.
    show(line, column) {
      const at = offset(line, column);
      view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
      view.focus();
    },
    readOnly(on) {
      view.dispatch({ effects: editable.reconfigure(EditorState.readOnly.of(on)) });
    },
    focus: () => view.focus(),
  };
}
