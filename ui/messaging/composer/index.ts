export { Composer } from './Composer';
export { ShareTypingRow } from './ShareTypingRow';
export { registerComposerTool, type ComposerToolProps } from './toolSlots';
