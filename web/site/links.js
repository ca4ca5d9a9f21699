// (being written)
export function initLinks(page) {}
