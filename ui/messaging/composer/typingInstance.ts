// The page's typing notices go out over the live connection.
import { sendRealtime } from '../../core/realtime/pageRealtime';
import { TypingNotices } from './typingNotices';

export const typingNotices = new TypingNotices((frame) => sendRealtime(frame));
