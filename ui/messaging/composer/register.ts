// Puts the composer under the timeline of the chat column; the outbox comes with it.
import '../outbox/register';
import { registerComposer } from '../timeline/chatSlots';
import { Composer } from './Composer';

registerComposer(Composer);
