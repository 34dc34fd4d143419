import type { Message } from '../../core/records/types';
import { finiteNumber, list, own } from './guards';
import { metadataOf } from './messageBasics';

const MAX_WAVEFORM = 40;
const SYNTHETIC_BARS = 28;
const BAR_SCALE = 28;

/** The recorded waveform: up to 40 values in 0..1; other values are dropped. */
export function voiceWaveform(message: Message): number[] {
  const values: number[] = [];
  for (const entry of list(own(own(metadataOf(message), 'voice'), 'waveform'))) {
    const value = finiteNumber(entry);
    if (value !== undefined && value >= 0 && value <= 1) values.push(value);
    if (values.length >= MAX_WAVEFORM) break;
  }
  return values;
}

/** Bar values to draw: the waveform when it has 8 values or more, else a fixed synthetic shape. */
export function waveformBars(waveform: readonly number[]): number[] {
  if (waveform.length >= 8) return [...waveform];
  return Array.from({ length: SYNTHETIC_BARS }, (_, i) => 0.24 + Math.abs(Math.sin(0.72 * i)) * 0.58);
}

export function barHeight(value: number): number {
  return Math.max(6, Math.round((0.22 + value * 0.78) * BAR_SCALE));
}

/** Length of the clip in seconds: the audio's own duration when plausible, else the metadata's. */
export function voiceLength(audioDuration: number | undefined, message: Message): number {
  if (audioDuration !== undefined && Number.isFinite(audioDuration) && audioDuration > 0 && audioDuration < 3600) {
    return audioDuration;
  }
  const ms = finiteNumber(own(own(metadataOf(message), 'voice'), 'duration_ms'));
  return ms !== undefined && ms > 0 ? ms / 1000 : 1;
}
