// The global search overlay registers how to open it; until then the list's hand-offs do nothing.
let opener: ((text: string) => void) | null = null;

export function registerGlobalSearchOpener(open: ((text: string) => void) | null): void {
  opener = open;
}

export function openGlobalSearch(text: string): void {
  opener?.(text);
}
