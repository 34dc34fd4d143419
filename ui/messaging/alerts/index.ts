export {
  alertConnected,
  alertForMessage,
  alertMemberJoined,
  alertMemberLeft,
  installAlerts,
  playAlert,
  previewSound,
  requestAttention,
} from './pageAlerts';
export { AlertSettings } from './AlertSettings';
export { SOUND_SLOTS, type SoundSlot } from './soundSlots';
