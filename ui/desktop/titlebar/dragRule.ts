// Which presses on the title bar begin a native window drag.

const NO_DRAG_SELECTOR = 'button, [data-window-action]';

/** Only a primary-button press outside buttons and elements marked `data-window-action`. */
export function startsWindowDrag(event: { button: number; target: EventTarget | null }, bar: Element): boolean {
  if (event.button !== 0) return false;
  const target = event.target;
  if (!(target instanceof Element)) return true;
  const blocker = target.closest(NO_DRAG_SELECTOR);
  return blocker === null || !bar.contains(blocker);
}
