// Small helpers for the views' markup.

// The element of the page with id ID.
export const $ = (id) => document.getElementById(id);

// A new element TAG with PROPS (its properties) and CHILDREN.
export function el(tag, props = {}, ...children) {
  const element = Object.assign(document.createElement(tag), props);
  element.append(...children);
  return element;
}

// Adds the stylesheet at HREF to the page, after its own: a promise, kept
// once the sheet has loaded or failed to.
export function addSheet(href) {
  return new Promise((resolve) => {
    const link = el('link', { rel: 'stylesheet', href });
    link.addEventListener('load', resolve);
    link.addEventListener('error', resolve);
    document.head.append(link);
  });
}
