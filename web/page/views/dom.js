// Small helpers for the views' markup.

// The element of the page with id ID.
export const $ = (id) => document.getElementById(id);

// A new element TAG with PROPS (its properties) and CHILDREN.
export function el(tag, props = {}, ...children) {
  const element = Object.assign(document.createElement(tag), props);
  element.append(...children);
  return element;
}
