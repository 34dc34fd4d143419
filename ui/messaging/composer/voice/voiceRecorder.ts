// One recording through the page's microphone and MediaRecorder, checked and turned into a clip.
import type { StagedVoice } from '../sendRequest';
import {
  clipExtension,
  clipSizeProblem,
  isSilent,
  MAX_RECORDING_MS,
  pickFormat,
  syntheticWaveform,
  VOICE_TEXTS,
  waveformOf,
} from './clipAnalysis';

export interface RecorderCallbacks {
  onElapsed(ms: number): void;
  onClip(clip: StagedVoice): void;
  onError(text: string): void;
  /** The recording ended (staged, refused or cancelled). */
  onEnded(): void;
}

const TICK_MS = 250;
const BITS_PER_SECOND = 48_000;
const PIECE_MS = 1000;

type AudioContextClass = typeof AudioContext;

function audioContextClass(): AudioContextClass | null {
  const scope = globalThis as unknown as { AudioContext?: AudioContextClass; webkitAudioContext?: AudioContextClass };
  return scope.AudioContext ?? scope.webkitAudioContext ?? null;
}

/** The first channel's samples, or null when the clip cannot be decoded here. */
async function decodeFirstChannel(blob: Blob): Promise<Float32Array | null> {
  const Context = audioContextClass();
  if (!Context) return null;
  const context = new Context();
  try {
    const buffer = await context.decodeAudioData(await blob.arrayBuffer());
    return buffer.numberOfChannels > 0 ? buffer.getChannelData(0) : null;
  } catch {
    return null;
  } finally {
    void context.close().catch(() => undefined);
  }
}

export class VoiceRecorder {
  private stream: MediaStream | null = null;
  private recorder: MediaRecorder | null = null;
  private chunks: Blob[] = [];
  private startedAt = 0;
  private ticker: ReturnType<typeof setInterval> | undefined;
  private limit: ReturnType<typeof setTimeout> | undefined;
  private cancelled = false;
  private active = false;

  constructor(private readonly callbacks: RecorderCallbacks) {}

  get recording(): boolean {
    return this.active;
  }

  async start(): Promise<void> {
    if (this.active) return;
    const media = globalThis.navigator?.mediaDevices;
    if (!media?.getUserMedia || typeof MediaRecorder === 'undefined') {
      this.callbacks.onError(VOICE_TEXTS.unsupported);
      this.callbacks.onEnded();
      return;
    }
    this.active = true;
    this.cancelled = false;
    let stream: MediaStream;
    try {
      stream = await media.getUserMedia({ audio: { echoCancellation: true, autoGainControl: true, noiseSuppression: false } });
    } catch {
      this.active = false;
      this.callbacks.onError(VOICE_TEXTS.denied);
      this.callbacks.onEnded();
      return;
    }
    if (this.cancelled) {
      stream.getTracks().forEach((track) => track.stop());
      return;
    }
    this.stream = stream;
    const type = pickFormat((candidate) => MediaRecorder.isTypeSupported(candidate));
    let recorder: MediaRecorder;
    try {
      recorder = new MediaRecorder(stream, { ...(type ? { mimeType: type } : {}), audioBitsPerSecond: BITS_PER_SECOND });
    } catch {
      this.release();
      this.active = false;
      this.callbacks.onError(VOICE_TEXTS.unsupported);
      this.callbacks.onEnded();
      return;
    }
    this.recorder = recorder;
    this.chunks = [];
    recorder.ondataavailable = (event) => {
      if (event.data && event.data.size > 0) this.chunks.push(event.data);
    };
    recorder.onstop = () => void this.finish(recorder.mimeType || type);
    recorder.start(PIECE_MS);
    this.startedAt = performance.now();
    this.callbacks.onElapsed(0);
    this.ticker = setInterval(() => this.callbacks.onElapsed(performance.now() - this.startedAt), TICK_MS);
    this.limit = setTimeout(() => this.stop(), MAX_RECORDING_MS);
  }

  /** Ends the recording; the clip is checked and staged. */
  stop(): void {
    if (this.recorder && this.recorder.state !== 'inactive') this.recorder.stop();
  }

  /** Ends without staging and releases the microphone. */
  cancel(): void {
    if (!this.active) return;
    this.cancelled = true;
    this.active = false;
    if (this.recorder && this.recorder.state !== 'inactive') this.recorder.stop();
    else this.release();
    this.callbacks.onEnded();
  }

  private release(): void {
    clearInterval(this.ticker);
    clearTimeout(this.limit);
    this.stream?.getTracks().forEach((track) => track.stop());
    this.stream = null;
    this.recorder = null;
  }

  private async finish(type: string): Promise<void> {
    const durationMs = Math.round(performance.now() - this.startedAt);
    this.release();
    if (this.cancelled) return;
    this.active = false;
    const blob = new Blob(this.chunks, type ? { type } : undefined);
    this.chunks = [];
    const problem = clipSizeProblem(durationMs, blob.size);
    if (problem) {
      this.callbacks.onError(problem);
      this.callbacks.onEnded();
      return;
    }
    const samples = await decodeFirstChannel(blob);
    if (samples && isSilent(samples)) {
      this.callbacks.onError(VOICE_TEXTS.silent);
      this.callbacks.onEnded();
      return;
    }
    const waveform = samples ? waveformOf(samples) : syntheticWaveform();
    const file = new File([blob], `voice-${Date.now()}.${clipExtension(type)}`, { type: blob.type || type || 'audio/webm' });
    this.callbacks.onClip({ file, durationMs, waveform });
    this.callbacks.onEnded();
  }
}
