// Markers on the entry page's root element that the style sheets key on.

export const ROOT_ELEMENT_ID = 'wexachat-root';
const FONT_MULTIPLIERS = [0.88, 1, 1.08, 1.16, 1.26] as const;

/** Font multiplier of a font-scale step; 1 for anything but the steps 0 to 4. */
export function fontMultiplier(step: unknown): number {
  return typeof step === 'number' && Number.isInteger(step) && step >= 0 && step < FONT_MULTIPLIERS.length
    ? FONT_MULTIPLIERS[step]
    : 1;
}

export function writeRootMarkers(root: HTMLElement, fontScale: number): void {
  root.setAttribute('data-desktop-app', 'true');
  root.setAttribute('data-font-scale', String(fontScale));
  root.style.setProperty('--wc-font-multiplier', String(fontMultiplier(fontScale)));
  root.style.setProperty('--wc-ui-font-scale', String(fontScale));
}

export function rootElement(doc: Document = document): HTMLElement | null {
  return doc.getElementById(ROOT_ELEMENT_ID);
}
