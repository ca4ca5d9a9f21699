// (being written)
export function initSource(page) {}
