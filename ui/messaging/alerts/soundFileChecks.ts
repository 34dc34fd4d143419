// Checks of a file chosen as a custom alert sound, in the order the user meets them.

export const MAX_SOUND_BYTES = 1024 * 1024;
/** Ten seconds, with room for encoders that pad the end a little. */
export const MAX_SOUND_SECONDS = 10.1;

const AUDIO_LIKE_TYPES = ['video/webm', 'video/ogg', 'video/mp4', 'application/ogg'];

export const SOUND_TEXTS = {
  notAudio: '这不是音频文件，请选 mp3、ogg、wav 这类声音文件。',
  empty: '这个文件是空的，换一个试试。',
  undecodable: '这个文件放不出来，可能不是音频或者格式不支持。换成 mp3、ogg、wav 试试。',
  noDuration: '这段音频读不出时长，换一个文件试试。',
  notStored: '没存上：本机存储空间可能满了，或者浏览器不让这个页面存文件。原来的设置没有变。',
  settingsNotSaved: '设置没能保存到这台设备上，刷新后可能会变回原来的样子。',
  switchNotSaved: '设置没能保存，请再试一次。',
  uploadFailed: '这段音频没能保存，换一个试试。',
  missingAudio: '音频找不到了，现在放的是默认声音',
} as const;

/** Megabytes with one decimal (".0" dropped) from 1 MB up, else whole kilobytes (at least 1). */
export function formatSoundSize(bytes: number): string {
  if (bytes >= MAX_SOUND_BYTES) return `${(bytes / MAX_SOUND_BYTES).toFixed(1).replace(/\.0$/, '')} MB`;
  return `${Math.max(1, Math.round(bytes / 1024))} KB`;
}

/** The refusal text for the file's type and size, or null when it may go on to be measured. */
export function checkSoundFile(file: { type: string; size: number }): string | null {
  const type = file.type.toLowerCase();
  if (type && !type.startsWith('audio/') && !AUDIO_LIKE_TYPES.includes(type)) return SOUND_TEXTS.notAudio;
  if (file.size <= 0) return SOUND_TEXTS.empty;
  if (file.size > MAX_SOUND_BYTES) return `文件太大了（${formatSoundSize(file.size)}），提示音要在 1 MB 以内。`;
  return null;
}

/** The refusal text for a measured duration, or null when it fits. */
export function checkSoundDuration(seconds: number): string | null {
  if (!Number.isFinite(seconds) || seconds <= 0) return SOUND_TEXTS.noDuration;
  if (seconds > MAX_SOUND_SECONDS) return `这段声音有 ${seconds.toFixed(1)} 秒，提示音最长 10 秒，剪短一点再传。`;
  return null;
}

/** Status line of a custom sound: "{name} · {duration} 秒". */
export function customSoundStatus(name: string, duration: number): string {
  return `${name} · ${duration.toFixed(1)} 秒`;
}
