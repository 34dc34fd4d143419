// Which picture files the composer takes, and what it says about the others.
export const MAX_PICTURES = 9;
const MiB = 1024 * 1024;
const LARGE_SOURCE_TYPES = new Set(['image/jpeg', 'image/png', 'image/webp']);

export const PICTURE_TEXTS = {
  voiceBusy: '语音消息不能和图片一起发送。',
  tooLargePrefix: 'JPEG/PNG/WEBP 原图不能超过 12MB，GIF 及其他图片原图不能超过 3MB；压缩后不能超过 3MB。已忽略：',
  tooMany: (n: number) => `一次最多发送 9 张图片，多出的 ${n} 张没有加进来。`,
} as const;

export interface PictureIntake {
  accepted: File[];
  /** Size and count notices, joined. */
  notice: string | null;
  /** Refusal of the whole batch. */
  error: string | null;
}

function sourceLimit(file: File): number {
  return LARGE_SOURCE_TYPES.has(file.type.toLowerCase()) ? 12 * MiB : 3 * MiB;
}

export function isPictureFile(file: File): boolean {
  return file.type.toLowerCase().startsWith('image/');
}

/** Takes picture files up to 9 in all; voice staged or recording refuses them. */
export function takePictures(files: readonly File[], alreadyStaged: number, voiceBusy: boolean): PictureIntake {
  const pictures = files.filter(isPictureFile);
  if (pictures.length === 0) return { accepted: [], notice: null, error: null };
  if (voiceBusy) return { accepted: [], notice: null, error: PICTURE_TEXTS.voiceBusy };
  const tooLarge = pictures.filter((file) => file.size > sourceLimit(file));
  const fitting = pictures.filter((file) => file.size <= sourceLimit(file));
  const room = Math.max(0, MAX_PICTURES - alreadyStaged);
  const accepted = fitting.slice(0, room);
  const notices: string[] = [];
  if (tooLarge.length > 0) {
    notices.push(PICTURE_TEXTS.tooLargePrefix + tooLarge.map((file) => `${file.name} (${(file.size / MiB).toFixed(1)}MB)`).join('、'));
  }
  if (fitting.length > room) notices.push(PICTURE_TEXTS.tooMany(fitting.length - room));
  return { accepted, notice: notices.length > 0 ? notices.join(' ') : null, error: null };
}
