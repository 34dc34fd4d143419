// Puts the chat column with its timeline into the workspace's chat view.
import { registerChatColumn } from '../../desktop/workspace/registry';
import { ChatColumn } from './ChatColumn';

registerChatColumn(ChatColumn);
