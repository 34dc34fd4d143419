/** Where floating layers are drawn: inside the root element, so they take its font scale. */
export function layerRoot(): HTMLElement {
  return document.getElementById('wexachat-root') ?? document.body;
}
