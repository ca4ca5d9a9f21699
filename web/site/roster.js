// (being written)
export function initRoster(page) {}
