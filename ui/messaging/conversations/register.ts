// Plugs the conversation list into the workspace and follows the live connection.
import { subscribeRealtime } from '../../core/realtime/eventBus';
import { selectCurrentUserId, useAppStore } from '../../core/state/store';
import { registerConversationList, registerFrameLayer } from '../../desktop/workspace/registry';
import { ConversationListSync } from './ConversationListSync';
import { ConversationPane } from './ConversationPane';
import { clearReadWatermarks } from '../timeline/readWatermark';
import { typingTracker } from './typing';
import { followTyping } from './typingEvents';

registerConversationList(ConversationPane);
registerFrameLayer(ConversationListSync);
followTyping(typingTracker, subscribeRealtime, () => selectCurrentUserId(useAppStore.getState()));

// Read marks and typing belong to one session.
useAppStore.subscribe((state, previous) => {
  if (state.token === previous.token) return;
  clearReadWatermarks();
  typingTracker.clear();
});
