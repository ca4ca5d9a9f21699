// (being written)
export function initOffline(page) {}
