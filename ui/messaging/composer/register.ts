// Puts the composer under the timeline of the chat column; the outbox comes with it.
import '../outbox/register';
import { registerSettingsSlot } from '../../desktop/workspace/registry';
import { registerComposer } from '../timeline/chatSlots';
import { Composer } from './Composer';
import { ShareTypingRow } from './ShareTypingRow';

registerComposer(Composer);
registerSettingsSlot('typing', ShareTypingRow);
