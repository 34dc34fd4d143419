// Short notices: at most three on screen, equal notices merged with a repeat count,
// display time by tone, paused while hovered.
import type { ReactNode } from 'react';
import { createStore } from 'zustand/vanilla';

export type ToastTone = 'info' | 'success' | 'warning' | 'error';

export interface ToastAction {
  label: string;
  onClick: () => void;
  /** Close the notice after the action ran (default true). */
  dismiss?: boolean;
}

export interface ToastInput {
  tone?: ToastTone;
  message: string;
  subtitle?: string | null;
  icon?: ReactNode;
  actions?: ToastAction[];
  /** Display time in ms; defaults by tone. */
  duration?: number;
  /** Identity for merging; defaults to tone and message. */
  id?: string;
  /** false: never merge with an equal notice. */
  merge?: boolean;
}

export interface Toast {
  /** Unique per shown notice (React key). */
  key: number;
  id: string;
  tone: ToastTone;
  message: string;
  subtitle: string | null;
  icon?: ReactNode;
  actions: ToastAction[];
  duration: number;
  repeat: number;
  leaving: boolean;
  paused: boolean;
}

export const MAX_VISIBLE_TOASTS = 3;
export const TOAST_EXIT_MS = 220;
const TONE_DURATIONS: Record<ToastTone, number> = { info: 2500, success: 2500, warning: 4000, error: 4000 };
const MIN_WITH_ACTIONS = 6000;

export function toastDuration(tone: ToastTone, duration: number | undefined, hasActions: boolean): number {
  const base = duration !== undefined && Number.isFinite(duration) && duration > 0 ? duration : TONE_DURATIONS[tone];
  return hasActions ? Math.max(base, MIN_WITH_ACTIONS) : base;
}

export const toastStore = createStore<{ toasts: Toast[] }>(() => ({ toasts: [] }));

interface Timing {
  timer?: ReturnType<typeof setTimeout>;
  /** When the running timer started and how long it had left then. */
  startedAt: number;
  remaining: number;
}

const timings = new Map<number, Timing>();
let nextKey = 1;
let uniqueId = 1;

function update(key: number, change: (toast: Toast) => Toast): void {
  toastStore.setState((s) => ({ toasts: s.toasts.map((t) => (t.key === key ? change(t) : t)) }));
}

function run(key: number, ms: number): void {
  const timing = timings.get(key) ?? { startedAt: 0, remaining: ms };
  clearTimeout(timing.timer);
  timing.startedAt = Date.now();
  timing.remaining = ms;
  timing.timer = setTimeout(() => leave(key), ms);
  timings.set(key, timing);
}

/** Starts the exit of a notice; it is removed when its exit has played. */
function leave(key: number): void {
  const timing = timings.get(key);
  clearTimeout(timing?.timer);
  timings.delete(key);
  const toast = toastStore.getState().toasts.find((t) => t.key === key);
  if (!toast || toast.leaving) return;
  update(key, (t) => ({ ...t, leaving: true }));
  setTimeout(() => toastStore.setState((s) => ({ toasts: s.toasts.filter((t) => t.key !== key) })), TOAST_EXIT_MS);
}

function shown(): Toast[] {
  return toastStore.getState().toasts.filter((t) => !t.leaving);
}

/** Shows a notice, or refreshes the equal one on screen; returns its identity. */
export function pushToast(input: ToastInput): string {
  const tone = input.tone ?? 'info';
  const actions = input.actions ?? [];
  const id = input.id ?? (input.merge === false ? `toast-${uniqueId++}` : `${tone}:${input.message}`);
  const duration = toastDuration(tone, input.duration, actions.length > 0);
  const existing = shown().find((t) => t.id === id);
  const content = { tone, message: input.message, subtitle: input.subtitle ?? null, icon: input.icon, actions, duration };
  if (existing) {
    update(existing.key, (t) => ({ ...t, ...content, repeat: t.repeat + 1 }));
    if (existing.paused) timings.set(existing.key, { startedAt: Date.now(), remaining: duration });
    else run(existing.key, duration);
    return id;
  }
  const key = nextKey++;
  const toast: Toast = { key, id, ...content, repeat: 1, leaving: false, paused: false };
  toastStore.setState((s) => ({ toasts: [...s.toasts, toast] }));
  run(key, duration);
  const visible = shown();
  for (const old of visible.slice(0, Math.max(0, visible.length - MAX_VISIBLE_TOASTS))) leave(old.key);
  return id;
}

/** Changes a notice on screen (e.g. its progress subtitle) without restarting its time. */
export function updateToast(id: string, change: Partial<Pick<Toast, 'message' | 'subtitle' | 'icon' | 'actions'>>): void {
  const toast = shown().find((t) => t.id === id);
  if (toast) update(toast.key, (t) => ({ ...t, ...change }));
}

export function dismissToast(id: string): void {
  for (const toast of shown()) if (toast.id === id) leave(toast.key);
}

/** Hovering holds a notice on screen. */
export function pauseToast(key: number): void {
  const timing = timings.get(key);
  const toast = toastStore.getState().toasts.find((t) => t.key === key);
  if (!timing || !toast || toast.paused || toast.leaving) return;
  clearTimeout(timing.timer);
  timing.timer = undefined;
  timing.remaining = Math.max(0, timing.remaining - (Date.now() - timing.startedAt));
  update(key, (t) => ({ ...t, paused: true }));
}

export function resumeToast(key: number): void {
  const timing = timings.get(key);
  const toast = toastStore.getState().toasts.find((t) => t.key === key);
  if (!timing || !toast || !toast.paused) return;
  update(key, (t) => ({ ...t, paused: false }));
  run(key, timing.remaining);
}

type ToneShortcut = (message: string, options?: Omit<ToastInput, 'tone' | 'message'>) => string;
const shortcut =
  (tone: ToastTone): ToneShortcut =>
  (message, options) =>
    pushToast({ ...options, tone, message });

/** `toast.success("已收藏")` and friends. */
export const toast = {
  show: pushToast,
  info: shortcut('info'),
  success: shortcut('success'),
  warning: shortcut('warning'),
  error: shortcut('error'),
  update: updateToast,
  dismiss: dismissToast,
};

/** Drops every notice at once (sign-out, tests). */
export function clearToasts(): void {
  for (const timing of timings.values()) clearTimeout(timing.timer);
  timings.clear();
  toastStore.setState({ toasts: [] });
}
