// Presence changes go to every open session: the online counter is global.
import type { App } from '../app';
import { getUser } from '../records/users';

export function presencePayload(app: App, userId: number): Record<string, unknown> | null {
  const user = getUser(app.db, userId);
  if (!user) return null;
  const online = app.hub.isOnline(userId);
  return {
    user_id: userId,
    online,
    presence_status: online ? user.presence_status : 'offline',
    presence_text: online ? user.presence_text : null,
    presence_updated_at: user.presence_updated_at,
    online_count: app.hub.onlineCount(),
  };
}

export function announcePresence(app: App, userId: number): void {
  const payload = presencePayload(app, userId);
  if (payload) app.hub.broadcast('presence.updated', payload);
}
