// The WebSocket endpoint: sign-in by `token` query, "ping"/"pong", typing notices, presence.
import type { IncomingMessage } from 'node:http';
import type { Duplex } from 'node:stream';
import WebSocket, { WebSocketServer } from 'ws';
import type { App } from '../app';
import { tokenUser } from '../auth/credentials';
import { activeSuspension, suspensionRecord } from '../auth/suspension';
import { isAllowedOrigin } from '../http/security';
import { getMember, memberIds } from '../records/conversations';
import { displayName, getUser } from '../records/users';
import { announcePresence } from './presence';

/** Closing with this code tells the client not to retry by timer. */
export const POLICY_CLOSE = 1008;

function handleFrame(app: App, userId: number, socket: WebSocket, data: WebSocket.RawData, isBinary: boolean): void {
  if (isBinary) return;
  const text = data.toString();
  if (text === 'ping') {
    socket.send('pong');
    return;
  }
  let frame: unknown;
  try {
    frame = JSON.parse(text);
  } catch {
    return;
  }
  if (!frame || typeof frame !== 'object') return;
  const { type, conversation_id: conversationId } = frame as Record<string, unknown>;
  if (type !== 'typing' || typeof conversationId !== 'number' || !Number.isSafeInteger(conversationId)) return;
  const user = getUser(app.db, userId);
  const member = getMember(app.db, conversationId, userId);
  if (!user || !member || user.share_typing !== 1) return;
  const name = member.nickname?.trim() || displayName(user);
  const others = memberIds(app.db, conversationId).filter((id) => id !== userId);
  app.hub.emit(others, 'conversation.typing', { conversation_id: conversationId, user_id: userId, name });
}

export function createSocketServer(app: App) {
  const wss = new WebSocketServer({ noServer: true, maxPayload: 64 * 1024 });

  wss.on('connection', (socket: WebSocket, _req: IncomingMessage, userId: number) => {
    socket.on('error', () => socket.terminate());
    const suspension = activeSuspension(app.db, userId);
    if (suspension) {
      socket.send(JSON.stringify({ type: 'account.suspended', data: suspensionRecord(suspension) }));
      socket.close(POLICY_CLOSE, 'account suspended');
      return;
    }
    const first = app.hub.add(userId, socket);
    socket.on('message', (data, isBinary) => handleFrame(app, userId, socket, data, isBinary));
    socket.on('close', () => {
      if (app.hub.remove(userId, socket)) announcePresence(app, userId);
    });
    socket.send(JSON.stringify({ type: 'connection.ready', data: { user_id: userId, online_count: app.hub.onlineCount() } }));
    if (first) announcePresence(app, userId);
  });

  /** Takes an upgrade on /ws; a missing or unknown token is answered with a 1008 close. */
  function handleUpgrade(req: IncomingMessage, socket: Duplex, head: Buffer, url: URL): void {
    const origin = req.headers.origin;
    if (origin !== undefined && !isAllowedOrigin(origin)) {
      socket.end('HTTP/1.1 403 Forbidden\r\nConnection: close\r\n\r\n');
      return;
    }
    const token = url.searchParams.get('token') ?? '';
    const userId = token ? tokenUser(app.db, token, 'session') : null;
    wss.handleUpgrade(req, socket, head, (ws) => {
      if (userId === null || !getUser(app.db, userId)) {
        ws.close(POLICY_CLOSE, 'invalid token');
        return;
      }
      wss.emit('connection', ws, req, userId);
    });
  }

  return { wss, handleUpgrade };
}
