// (being written)
export function initInputLine(page) {}
