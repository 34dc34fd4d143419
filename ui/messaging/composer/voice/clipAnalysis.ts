// What a finished recording is worth sending: length and size limits, silence, and its waveform.
export const BARS = 28;
export const MIN_DURATION_MS = 700;
export const MAX_CLIP_BYTES = 2 * 1024 * 1024;
export const MAX_RECORDING_MS = 3 * 60_000;

export const VOICE_TEXTS = {
  unsupported: '当前环境不支持录音。',
  denied: '无法访问麦克风，请检查权限设置。',
  tooShort: '录音太短，请重新录制。',
  tooLarge: '语音太长了，请控制在 3 分钟以内。',
  silent: '没有检测到声音，请确认麦克风权限和系统输入设备后重新录制。',
} as const;

/** The refusal of a clip by its length and size, before it is decoded. */
export function clipSizeProblem(durationMs: number, bytes: number): string | null {
  if (durationMs < MIN_DURATION_MS || bytes === 0) return VOICE_TEXTS.tooShort;
  if (bytes > MAX_CLIP_BYTES) return VOICE_TEXTS.tooLarge;
  return null;
}

/** Quiet enough to be no recording at all: RMS below 0.003 and peak below 0.015. */
export function isSilent(samples: Float32Array): boolean {
  if (samples.length === 0) return true;
  let sum = 0;
  let peak = 0;
  for (const sample of samples) {
    sum += sample * sample;
    const magnitude = Math.abs(sample);
    if (magnitude > peak) peak = magnitude;
  }
  return Math.sqrt(sum / samples.length) < 0.003 && peak < 0.015;
}

/** 28 mean-absolute values of consecutive chunks, scaled to the largest and kept within 0.08..1. */
export function waveformOf(samples: Float32Array): number[] {
  const chunk = Math.max(1, Math.floor(samples.length / BARS));
  const means: number[] = [];
  for (let bar = 0; bar < BARS; bar += 1) {
    const start = bar * chunk;
    const end = Math.min(samples.length, start + chunk);
    let sum = 0;
    for (let i = start; i < end; i += 1) sum += Math.abs(samples[i]);
    means.push(end > start ? sum / (end - start) : 0);
  }
  const largest = Math.max(0.01, ...means);
  return means.map((value) => Math.min(1, Math.max(0.08, value / largest)));
}

/** The fixed shape drawn when a clip cannot be decoded. */
export function syntheticWaveform(): number[] {
  return Array.from({ length: BARS }, (_, i) => 0.24 + Math.abs(Math.sin(0.72 * i)) * 0.58);
}

export const RECORDING_FORMATS = ['audio/webm;codecs=opus', 'audio/webm', 'audio/ogg;codecs=opus', 'audio/ogg', 'audio/mp4'];

/** The first format the recorder supports, or "" for its default. */
export function pickFormat(isSupported: (type: string) => boolean): string {
  return RECORDING_FORMATS.find((type) => isSupported(type)) ?? '';
}

export function clipExtension(type: string): string {
  const lower = type.toLowerCase();
  if (lower.includes('ogg')) return 'ogg';
  if (lower.includes('mp4') || lower.includes('m4a') || lower.includes('aac')) return 'm4a';
  return 'webm';
}

/** "0:07", "2:59". */
export function recordingClock(ms: number): string {
  const seconds = Math.max(0, Math.floor(ms / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}
