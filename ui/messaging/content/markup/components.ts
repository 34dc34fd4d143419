// Bot buttons and links, resolved from a markup tag or a message element.
import { own, type JsonObject } from '../guards';
import { safeLinkAddress } from '../links';
import type { TagAttributes } from './attributes';

export type ComponentAction = 'input' | 'open' | 'callback';

export interface BotComponent {
  kind: 'button' | 'link';
  label: string;
  /** The normalised action word as written (sent back to the server). */
  actionName: string;
  action: ComponentAction;
  componentId?: string;
  actionId?: string;
  value?: string;
  href?: string;
  /** Position among the message's recognised elements; null for a tag. */
  elementIndex: number | null;
}

const MAX_LABEL = 80;
const INPUT_ACTIONS: ReadonlySet<string> = new Set(['input', 'insert', 'fill', 'preset', 'text']);

type Reader = (key: string) => string | undefined;

/** The first non-blank value among `keys`, trimmed unless `raw` (an inserted value keeps its blanks). */
function firstOf(read: Reader, keys: readonly string[], raw = false): string | undefined {
  for (const key of keys) {
    const value = read(key);
    if (value?.trim()) return raw ? value : value.trim();
  }
  return undefined;
}

function actionOf(name: string): ComponentAction {
  if (INPUT_ACTIONS.has(name)) return 'input';
  return name === 'open' ? 'open' : 'callback';
}

function resolve(
  read: Reader,
  tagName: string,
  innerText: string | undefined,
  fromTag: boolean,
  elementIndex: number | null,
): BotComponent | null {
  const kind = tagName === 'link' ? 'link' : 'button';
  const label = Array.from(
    firstOf(read, ['label', 'text', 'title']) ?? innerText?.trim() ?? '',
  ).slice(0, MAX_LABEL).join('') || (kind === 'link' ? '链接' : '按钮');
  const actionName = (firstOf(read, ['action', 'type', 'mode']) ?? (kind === 'link' ? 'open' : 'callback'))
    .toLowerCase()
    .replace(/-/g, '_');
  const action = actionOf(actionName);
  const component: BotComponent = {
    kind,
    label,
    actionName,
    action,
    componentId: firstOf(read, ['component_id', 'componentId', 'button_id', 'buttonId', 'id']),
    actionId: firstOf(read, fromTag ? ['action_id', 'actionId', 'id', 'key', 'value'] : ['action_id', 'actionId', 'id', 'key']) ??
      (fromTag ? label : undefined),
    value: firstOf(read, ['value', 'input', 'command'], true) ?? (fromTag ? label : undefined),
    href: firstOf(read, ['href', 'url']),
    elementIndex,
  };
  if (action === 'input' && !component.value) return null;
  if (action === 'callback' && !component.actionId) return null;
  if (action === 'open') {
    component.href = safeLinkAddress(component.href);
    if (!component.href) return null;
  }
  return component;
}

/** A component from a tag; null when invalid (the tag then stays literal text). */
export function componentFromTag(name: string, attributes: TagAttributes, innerText?: string): BotComponent | null {
  const read: Reader = (key) => {
    const value = attributes.get(key);
    return typeof value === 'string' ? value : undefined;
  };
  return resolve(read, name.toLowerCase(), innerText, true, null);
}

/** A component from a message element; null when invalid (the element is dropped). */
export function componentFromElement(
  kind: string,
  attrs: JsonObject,
  content: string | undefined,
  elementIndex: number,
): BotComponent | null {
  const read: Reader = (key) => {
    const value = own(attrs, key);
    if (typeof value === 'string') return value;
    return typeof value === 'number' && Number.isFinite(value) ? String(value) : undefined;
  };
  return resolve(read, kind, content, false, elementIndex);
}

/** The interaction body that a callback component sends to the server. */
export interface ComponentInteraction {
  kind: string;
  action: string;
  component_id: string | null;
  action_id: string | null;
  value: string | null;
  href: string | null;
  label: string | null;
  element_index: number | null;
}

export function interactionOf(component: BotComponent, label = component.label): ComponentInteraction {
  return {
    kind: component.kind,
    action: component.actionName,
    component_id: component.componentId ?? null,
    action_id: component.actionId ?? null,
    value: component.value ?? null,
    href: component.href ?? null,
    label: label || null,
    element_index: component.elementIndex,
  };
}

