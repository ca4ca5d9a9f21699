// The editor of "Your solution": CodeMirror 6 (from the pinned npm
// packages) with its C and C++ mode, line numbers, and the compiler's
// errors and warnings marked at their line and column. It is the only
// module that knows CodeMirror; the solution's view (solution.js) speaks
// to it through the object makeEditor() gives.

import { EditorView, basicSetup } from 'codemirror';
import { Decoration } from '@codemirror/view';
import { EditorState, Compartment, Prec, StateEffect, StateField } from '@codemirror/state';
import { HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { tags } from '@lezer/highlight';
import { cpp } from '@codemirror/lang-cpp';
import { lintGutter, setDiagnostics } from '@codemirror/lint';

// The colours of the code where the editor's own are too pale on white
// (a contrast below 4.5:1): escapes in strings, and what it cannot read.
const readable = HighlightStyle.define([
  { tag: [tags.escape, tags.regexp], color: '#a33400' },
  { tag: tags.invalid, color: '#b00000' },
]);

// The line of the step shown (markLine), as the source view marks its lines.
const setStepLine = StateEffect.define();
const stepLine = StateField.define({
  create: () => Decoration.none,
  update(marks, transaction) {
    for (const effect of transaction.effects) if (effect.is(setStepLine)) return effect.value;
    return marks.map(transaction.changes);
  },
  provide: (field) => EditorView.decorations.from(field),
});
const stepMark = Decoration.line({ class: 'cm-step-line', attributes: { 'aria-current': 'step' } });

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
        Prec.highest(syntaxHighlighting(readable)),
        stepLine,
        cpp(),
        lintGutter(),
        editable.of(EditorState.readOnly.of(false)),
        // (Its text is a place to type that the keyboard reaches: tabindex 0.)
        EditorView.contentAttributes.of({ 'aria-label': label, tabindex: '0' }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) changed(update.state.doc.toString());
        }),
      ],
    }),
  });

  // The offset in the text of LINE and COLUMN (both from 1; a column
  // counts the line's UTF-16 units, as the compiler's worker gives it),
  // kept within the text.
  function offset(line, column) {
    const { doc } = view.state;
    const at = doc.line(Math.min(Math.max(1, line), doc.lines));
    return at.from + Math.min(Math.max(0, column - 1), at.length);
  }

  return {
    text: () => view.state.doc.toString(),
    setText(next) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: next } });
    },
    // Marks DIAGNOSTICS, each { line, column, severity, message }.
    mark(diagnostics) {
      // Each marks the character at its column (the last of its line where
      // it points past the end, as "expected ';'" does).
      const marks = diagnostics.filter((d) => d.line > 0).map((d) => {
        const at = offset(d.line, d.column || 1);
        const line = view.state.doc.lineAt(at);
        const from = at < line.to || at === line.from ? at : at - 1;
        return {
          from, to: Math.min(line.to, from + 1), severity: d.severity === 'note' ? 'info' : d.severity,
          message: d.message,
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
    // Marks LINE (from 1; 0: none) as the step's, and brings it into view.
    markLine(line) {
      const { doc } = view.state;
      if (line < 1 || line > doc.lines) {
        view.dispatch({ effects: setStepLine.of(Decoration.none) });
        return;
      }
      const at = doc.line(line).from;
      view.dispatch({
        effects: [setStepLine.of(Decoration.set([stepMark.range(at)])), EditorView.scrollIntoView(at, { y: 'center' })],
      });
    },
    readOnly(on) {
      view.dispatch({ effects: editable.reconfigure(EditorState.readOnly.of(on)) });
    },
    focus: () => view.focus(),
  };
}
