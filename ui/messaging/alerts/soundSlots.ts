// The five alert sounds: their order, labels and built-in sound files.

export type SoundSlot = 'message' | 'mention' | 'join' | 'leave' | 'start';

export interface SoundSlotInfo {
  slot: SoundSlot;
  label: string;
  hint: string;
  /** Name of the built-in sound file under /sounds (without ".mp3"). */
  asset: string;
}

export const SOUND_SLOTS: readonly SoundSlotInfo[] = [
  { slot: 'message', label: '新消息', hint: '收到新消息时响，正在看的聊天不响。', asset: '消息提示' },
  { slot: 'mention', label: '@ 提醒', hint: '有人 @ 你或 @ 全体成员时响，代替新消息的声音。', asset: '@提示' },
  { slot: 'join', label: '成员进入', hint: '你在的群里有人加入时响。', asset: '进入服务器' },
  { slot: 'leave', label: '成员离开', hint: '你在的群里有人退出或被移出时响。', asset: '离开服务器' },
  { slot: 'start', label: '连接成功', hint: '打开 WexaChat、连上服务器时响一次。', asset: '开始提示音' },
];

export const SLOT_KEYS: readonly SoundSlot[] = SOUND_SLOTS.map((info) => info.slot);

export function slotInfo(slot: SoundSlot): SoundSlotInfo {
  return SOUND_SLOTS.find((info) => info.slot === slot)!;
}

/** Address of a slot's built-in sound, relative to the page (works under http and the shell's scheme). */
export function defaultSoundUrl(slot: SoundSlot): string {
  return `/sounds/${encodeURIComponent(slotInfo(slot).asset)}.mp3`;
}
