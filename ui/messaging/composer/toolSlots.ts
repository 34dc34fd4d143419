// Toolbar entries of other features (group files, polls, tasks, red packets, gifts) plug in here.
// The toolbar is not drawn while the user is muted.
import type { ComponentType } from 'react';
import type { Conversation } from '../../core/records/types';

export interface ComposerToolProps {
  conversationId: number;
  conversation: Conversation | undefined;
}

const tools: Array<{ id: string; component: ComponentType<ComposerToolProps> }> = [];

/** Registers a toolbar entry once, at start; the same id replaces an earlier one. */
export function registerComposerTool(id: string, component: ComponentType<ComposerToolProps>): void {
  const index = tools.findIndex((tool) => tool.id === id);
  if (index >= 0) tools[index] = { id, component };
  else tools.push({ id, component });
}

export function composerTools(): ReadonlyArray<{ id: string; component: ComponentType<ComposerToolProps> }> {
  return tools;
}
