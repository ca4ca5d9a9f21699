// The steps of a person's own program (worker/own-program-worker.js): its
// module, compiled with -g and the stack pointer exported (the compile's
// STEPS), given a hook at each function's entry, at each statement of its
// line table and at each return (shared/wasm-steps.js), and each step as
// it runs kept with its frames' bases. The same in a worker and in node.

import { decodeExpression, lineRows, readDwarf } from '../shared/dwarf.js';
import { frameKeeper, instrument } from '../shared/wasm-steps.js';

// Where the steps are wanted in module BYTES: { statements (the `is_stmt`
// rows' offsets of the units OWN takes, by name: all but the page's own
// files, own/*; only the rows of the unit's own file, not those of the
// headers' code compiled into it, a C++ library's templates), locals
// ([{ offset, local }]: the wasm locals its DWARF names as a variable's
// place, by the function's DW_AT_low_pc) }, or null when it has no line
// table.
export function stepPlan(bytes, own = (name) => !/^\/?own\//.test(name ?? '')) {
  const dwarf = readDwarf(bytes);
  const units = dwarf.units.filter((unit) => unit.line && own(unit.name));
  const ownFile = (unit, file) => file === unit.name || file?.endsWith(`/${unit.name.replace(/^\/+/, '')}`);
  const statements = units.flatMap((unit) => lineRows(dwarf, unit)
    .filter((row) => row.isStmt && !row.endSequence && ownFile(unit, row.file)).map((row) => row.address));
  if (statements.length === 0) return null;
  const locals = [];
  const seen = new Set();
  for (const entry of dwarf.entries.values()) {
    if (!own(entry.unit?.name) || (entry.tag !== 'DW_TAG_variable' && entry.tag !== 'DW_TAG_formal_parameter')) continue;
    const location = entry.attributes.get('DW_AT_location');
    // An expression, or a location list (a VLA's: its place from where it is made).
    const expressions = location instanceof Uint8Array ? [location]
      : Array.isArray(location) ? location.map((each) => each.expression) : [];
    let fn = entry.parent;
    while (fn && fn.tag !== 'DW_TAG_subprogram') fn = fn.parent;
    const offset = fn?.attributes.get('DW_AT_low_pc');
    if (typeof offset !== 'number') continue;
    for (const expression of expressions) {
      const [first] = decodeExpression(expression, entry.unit);
      if (first?.op !== 'DW_OP_WASM_location' || first.args[0] !== 0) continue;
      const key = `${offset}:${first.args[1]}`;
      if (!seen.has(key)) locals.push({ offset, local: first.args[1] });
      seen.add(key);
    }
  }
  return { statements, locals };
}

// Module BYTES made to give steps, with what its hooks mean: instrument()'s
// result, or an Error saying why not (no line table, code not known).
export function stepModule(bytes) {
  const plan = stepPlan(bytes);
  if (!plan) return new Error('the program has no line table to step by (it was compiled without -g)');
  try {
    return instrument(bytes, plan.statements, { locals: plan.locals });
  } catch (error) {
    return error;
  }
}

// The hooks' imports for MADE (stepModule's) and the steps they keep:
// { imports (the module's `steps`), list (the steps kept, at most LIMIT),
// count (of all steps) }. Each step is { offset, kind, fn, sp, depth, base,
// locals } (DEPTH the frames below and its own, BASE its frame's, LOCALS
// [[local, value]] of those made.locals names, or undefined); TOLD(step),
// when given, hears each kept step as it is made.
export function stepRecorder(made, limit, told = null) {
  const keeper = frameKeeper(made.functions);
  const values = new Map();
  const recorder = {
    list: [],
    count: 0,
    imports: {
      local(index, value) {
        values.set(made.locals[index].local, value);
      },
      at(id, sp) {
        const hook = made.hooks[id];
        const leaving = hook.kind === 'return' ? keeper.stack[keeper.stack.length - 1] : null;
        const frames = keeper.step(hook, sp);
        ++recorder.count;
        if (recorder.list.length < limit) {
          const own = leaving ?? frames[frames.length - 1];
          const step = {
            offset: hook.offset, kind: hook.kind, fn: hook.fn, sp,
            depth: leaving ? frames.length + 1 : frames.length, base: own && own.fn === hook.fn ? own.base : null,
            locals: values.size ? [...values] : undefined,
          };
          recorder.list.push(step);
          if (told) told(step);
        }
        values.clear();
      },
    },
  };
  return recorder;
}
