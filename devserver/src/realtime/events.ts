// Who hears about a change: the members of a conversation, the people of a friendship.
import type { App } from '../app';
import { memberIds } from '../records/conversations';

/** Sends an event to every member of a conversation (and to extra users, such as one who just left). */
export function toMembers(app: App, conversationId: number, type: string, data: unknown, extra: number[] = []): void {
  app.hub.emit([...memberIds(app.db, conversationId), ...extra], type, data);
}

export function toUsers(app: App, userIds: number[], type: string, data: unknown): void {
  app.hub.emit(userIds, type, data);
}
