// Where feature screens plug into the workspace. Features register once at import time (before
// the first render) from their own module; the frame never has to be edited to add a screen.
import type { ComponentType } from 'react';
import type { WorkspaceView } from '../../core/state/store';

/** Settings sections that other features fill; an empty slot shows nothing. */
export type SettingsSlot =
  | 'ccw-binding'
  | 'appearance'
  | 'alerts'
  | 'typing'
  | 'reports'
  | 'penalties'
  | 'about-update';

/** Counters and actions of the rail that belong to other features. */
export interface RailSignals {
  /** Pending items of an active jury member; 0 otherwise. */
  useJuryPendingCount: () => number;
  /** At least one leaderboard is available. */
  useRankingAvailable: () => boolean;
  /** The newest site announcement has not been seen. */
  useAnnouncementUnseen: () => boolean;
  openCreateGroup: (() => void) | null;
  openAnnouncements: (() => void) | null;
}

const views = new Map<WorkspaceView, ComponentType>();
const settingsSlots = new Map<SettingsSlot, ComponentType>();
const frameLayers: ComponentType[] = [];
let conversationList: ComponentType | null = null;
let chatColumn: ComponentType | null = null;
let appearanceLayer: ComponentType | null = null;

const railSignals: RailSignals = {
  useJuryPendingCount: () => 0,
  useRankingAvailable: () => false,
  useAnnouncementUnseen: () => false,
  openCreateGroup: null,
  openAnnouncements: null,
};

/** The main-area screen of a rail view (every view but "chat" and "settings"). */
export function registerWorkspaceView(view: WorkspaceView, component: ComponentType): void {
  views.set(view, component);
}

/** The list column beside the chat (it sizes itself from its stored width). */
export function registerConversationList(component: ComponentType): void {
  conversationList = component;
}

/** The main area of the "chat" view. */
export function registerChatColumn(component: ComponentType): void {
  chatColumn = component;
}

export function registerSettingsSlot(slot: SettingsSlot, component: ComponentType): void {
  settingsSlots.set(slot, component);
}

/** Wallpaper and frosted surfaces drawn behind the frame. */
export function registerAppearanceLayer(component: ComponentType): void {
  appearanceLayer = component;
}

/** Dialogs and overlays that live for the whole signed-in session (e.g. create-group). */
export function registerFrameLayer(component: ComponentType): void {
  frameLayers.push(component);
}

export function registerRailSignals(signals: Partial<RailSignals>): void {
  Object.assign(railSignals, signals);
}

export const workspaceRegistry = {
  view: (view: WorkspaceView) => views.get(view) ?? null,
  conversationList: () => conversationList,
  chatColumn: () => chatColumn,
  settingsSlot: (slot: SettingsSlot) => settingsSlots.get(slot) ?? null,
  appearanceLayer: () => appearanceLayer,
  frameLayers: () => frameLayers as readonly ComponentType[],
  railSignals: () => railSignals as Readonly<RailSignals>,
};
