// The current look of a bot component from `metadata.component_state`. Colours come from the bot,
// so only plain hex and rgb()/rgba() values are accepted; nothing else reaches a style attribute.
import type { CSSProperties } from 'react';
import { isRecord, own, text, type JsonObject } from '../guards';

export interface ComponentLook {
  label?: string;
  disabled: boolean;
  variant?: string;
  style: CSSProperties;
}

const VARIANTS: Record<string, [border: string, text: string, background: string]> = {
  success: ['#22c55e', '#16a34a', 'rgba(34,197,94,0.08)'],
  danger: ['#ef4444', '#dc2626', 'rgba(239,68,68,0.08)'],
  warning: ['#f59e0b', '#d97706', 'rgba(245,158,11,0.08)'],
  primary: ['#0a84ff', '#0a84ff', 'rgba(10,132,255,0.08)'],
};

const HEX_COLOUR = /^#(?:[0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/i;
const RGB_COLOUR = /^rgba?\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*(?:,\s*(0|1|0?\.\d{1,3}|1\.0{1,3})\s*)?\)$/i;

/** A colour value that is safe to put into a style, or undefined. */
export function safeColour(value: unknown): string | undefined {
  if (typeof value !== 'string' || value.length > 40) return undefined;
  const colour = value.trim();
  if (HEX_COLOUR.test(colour)) return colour;
  const rgb = RGB_COLOUR.exec(colour);
  if (rgb && [rgb[1], rgb[2], rgb[3]].every((part) => Number(part) <= 255)) return colour;
  return undefined;
}

export function componentLook(metadata: JsonObject | undefined, componentId: string | undefined): ComponentLook {
  const states = own(metadata, 'component_state');
  const state = componentId !== undefined ? own(states, componentId) : undefined;
  if (!isRecord(state)) return { disabled: false, style: {} };
  const variant = typeof own(state, 'variant') === 'string' ? (own(state, 'variant') as string) : undefined;
  const preset = variant && Object.prototype.hasOwnProperty.call(VARIANTS, variant) ? VARIANTS[variant] : undefined;
  const border = safeColour(own(state, 'border_color')) ?? preset?.[0];
  const colour = safeColour(own(state, 'text_color')) ?? preset?.[1];
  const background = safeColour(own(state, 'background_color')) ?? preset?.[2];
  const disabled = own(state, 'disabled') === true;
  const style: CSSProperties = {};
  if (border) style.borderColor = border;
  if (colour) style.color = colour;
  if (background) style.backgroundColor = background;
  if (disabled) {
    style.opacity = 0.72;
    style.cursor = 'not-allowed';
  }
  const label = text(own(state, 'label'));
  return { label: label ? Array.from(label).slice(0, 80).join('') : undefined, disabled, variant: preset ? variant : undefined, style };
}
