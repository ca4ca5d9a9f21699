// Pictures of a running program's chains of nodes, taken in its worker from
// its own memory. The program's module carries the layouts of its node
// types (Module.chainLayout, found by the build in the program's debugging
// information); its operator new and delete tell every block made or freed
// (Module.onBlock); a block of a node type's size is taken for a node of
// that type. At each moment worth a picture (a node made, a node freed, a
// wait for input, a line printed, the end of the program) the live nodes
// are read from the memory, through a fresh view each time (a memory that
// grows leaves the old one empty), and kept, to be sent to the page. Only
// memory is read: nothing here calls into the program.

import { blockEvent, chainLimits } from '../shared/protocol.js';
import { gText, same } from './values.js';

// LAYOUT holds the node types ({ types: [] } for a program with none, whose
// pictures then hold no nodes) and the charset of their text (charset:
// 'utf8' for a person's program compiled so; GBK otherwise); FRAMES_NOW, when the run is of the step-giving
// build, gives the program's frames at a moment and the blocks of the heap
// they point into (step-frames.js' now(), or null where the browser tells
// no lines), kept with its picture.
export function ChainPictures(layout, framesNow = null) {
  var types = layout.types;
  var live = new Map();   // address to node: { id, type }, oldest first
  var freed = new Map();  // address of a freed node to its id, until reused
  var made = 0;           // nodes made so far (the next node's id less one)
  var taken = [];         // pictures not yet sent
  var count = 0;          // pictures taken
  var inAll = 0;          // nodes in them
  var left = 0;           // pictures not taken, past the most
  var decoder = new TextDecoder(layout.charset === 'utf8' ? 'utf-8' : 'gbk');

  function typeOfSize(size) {
    for (var i = 0; i < types.length; ++i) if (types[i].size === size) return i;
    return -1;
  }

  function values(view, address, type) {
    return types[type].fields.map(function (field) {
      var at = address + field.offset;
      if (field.kind === 'text') {
        var bytes = new Uint8Array(view.buffer, at, field.size);
        var end = bytes.indexOf(0);
        return decoder.decode(bytes.subarray(0, end < 0 ? field.size : end));
      }
      if (field.kind === 'pointer') return view.getUint32(at, true);
      if (field.kind === 'float') return gText(field.size === 4 ? view.getFloat32(at, true) : view.getFloat64(at, true));
      if (field.size === 1) return field.kind === 'uint' ? view.getUint8(at) : view.getInt8(at);
      if (field.size === 2) return field.kind === 'uint' ? view.getUint16(at, true) : view.getInt16(at, true);
      return field.kind === 'uint' ? view.getUint32(at, true) : view.getInt32(at, true);
    });
  }

  // Where a link points: 'null', 'node' (TARGET the live node's id),
  // 'freed' (TARGET the id of the freed node whose memory it points into) or
  // 'other' (memory this view does not know as a node).
  function link(address) {
    if (address === 0) return { link: 'null' };
    var node = live.get(address);
    if (node) return { link: 'node', target: node.id };
    if (freed.has(address)) return { link: 'freed', target: freed.get(address) };
    return { link: 'other' };
  }

  // The nodes to draw: every live node, or, when there are too many, those
  // that the chain from the oldest reaches, and the node of this moment
  // (ADDRESS, if any).
  function chosen(view, address) {
    if (live.size <= chainLimits.nodesPerPicture) return Array.from(live.keys());
    var picked = [];
    var seen = new Set();
    var next = live.keys().next().value;
    while (next !== undefined && live.has(next) && !seen.has(next) && picked.length < chainLimits.nodesPerPicture) {
      seen.add(next);
      picked.push(next);
      next = view.getUint32(next + types[live.get(next).type].link, true);
    }
    if (address !== undefined && live.has(address) && !seen.has(address)) {
      picked.push(address);
    }
    return picked;
  }

  // A picture of the moment: KIND, the node it is about (ADDRESS), the
  // bytes of output so far (OUTPUT), the memory (BUFFER); at the end, what
  // stopped the program (FAULT, in words), if something did.
  var most = framesNow ? chainLimits.steps : chainLimits.pictures;
  var none = [];    // the nodes of every picture of no node, one list for them all
  var last = null;  // the picture taken last

  // A call's parameters are stored by the called function's first code,
  // after its call is told: the call's picture PREVIOUS shows the values
  // passed, as its next step (PICTURE, of the same frame) reads them.
  function passed(previous, picture) {
    var called = previous.where[0];
    var next = picture.where && picture.where[0];
    if (!next || !called.vars || !next.vars || next.fn !== called.fn || next.depth !== called.depth) return;
    var values = new Map(next.vars.filter(function (v) { return v.param && !v.value.unset; }).map(function (v) { return [v.name, v]; }));
    if (values.size === 0) return;
    var vars = called.vars.map(function (v) { return v.param && v.value.unset && values.has(v.name) ? values.get(v.name) : v; });
    previous.where = [Object.assign({}, called, { vars: vars })].concat(previous.where.slice(1));
  }

  function take(kind, buffer, output, address, fault) {
    if ((count >= most || inAll >= chainLimits.nodesInAll) && kind !== 'end' && kind !== 'waits') {
      ++left;
      return;
    }
    ++count;
    var view = new DataView(buffer);
    var picture = { moment: kind, output: output, nodes: none, more: 0, left: left };
    if (fault) picture.fault = fault;
    if (framesNow) {
      var now = framesNow();
      picture.where = now && now.where;
      if (now && now.heap && now.heap.length > 0) picture.heap = now.heap;
      var previous = taken.length > 0 ? taken[taken.length - 1] : null;
      if (previous && previous.moment === 'call' && previous.where && previous.where.length > 0) passed(previous, picture);
    }
    if (address !== undefined) {
      picture.node = live.get(address).id;
      picture.address = address;
    }
    var inside = kind === 'branch' || kind === 'call' || kind === 'return';
    if (inside && last !== null && live.size > chainLimits.nodesRead) {
      picture.nodes = last.nodes;
      picture.more = last.more;
      taken.push(picture);
      return;
    }
    last = picture;
    var addresses = chosen(view, address);
    if (addresses.length > 0) picture.nodes = [];
    picture.more = live.size - addresses.length;
    // The ordinary build counts every node of every picture; the
    // step-giving build, whose pictures share the nodes that did not change,
    // counts the nodes read anew.
    if (!framesNow) inAll += addresses.length;
    for (var a of addresses) {
      var node = live.get(a);
      var unset = kind === 'made' && a === address;
      var entry = { id: node.id, address: a, type: node.type, values: unset ? null : values(view, a, node.type) };
      if (!unset) {
        var next = view.getUint32(a + types[node.type].link, true);
        var where = link(next);
        entry.link = where.link;
        if (where.target !== undefined) entry.target = where.target;
      }
      // A node as it was at the picture before is the same object, so that
      // the pictures of a long chain share their nodes.
      if (same(node.entry, entry)) {
        entry = node.entry;
      } else {
        node.entry = entry;
        if (framesNow) ++inAll;
      }
      picture.nodes.push(entry);
    }
    taken.push(picture);
  }

  return {
    // A block made or freed (operator new or delete), or the program's end
    // (FAULT: what stopped it, when something did).
    block: function (event, address, size, buffer, output, fault) {
      if (event === blockEvent.made) {
        freed.delete(address);
        var type = typeOfSize(size);
        if (type < 0) return;
        live.set(address, { id: ++made, type: type });
        if (buffer) take('made', buffer, output, address);
      } else if (event === blockEvent.freed) {
        var node = live.get(address);
        if (!node) return;
        // The node is shown as it was when freed, its last link with it.
        if (buffer) take('freed', buffer, output, address);
        live.delete(address);
        freed.set(address, node.id);
        if (freed.size > 10000) freed.delete(freed.keys().next().value);
      } else if (event === blockEvent.end && buffer) {
        take('end', buffer, output, undefined, fault);
      }
    },
    // The program waits for input, has printed a line, or calls one of its
    // functions or returns from it.
    moment: function (kind, buffer, output) {
      if (buffer) take(kind, buffer, output);
    },
    // The node at ADDRESS, live or freed: { id, freed }, or null.
    nodeAt: function (address) {
      var node = live.get(address);
      if (node) return { id: node.id, freed: false };
      return freed.has(address) ? { id: freed.get(address), freed: true } : null;
    },
    // The pictures taken since the last call; a call's picture whose
    // function's next step is not taken yet waits for it (passed()), unless
    // the run has ended (ALL).
    drain: function (all) {
      var list = taken;
      taken = [];
      var held = list.length > 0 ? list[list.length - 1] : null;
      if (!all && held && held.moment === 'call' && held.where && held.where.length > 0) {
        taken.push(list.pop());
      }
      return list;
    },
  };
}
