import { describe, expect, it } from 'vitest';
import { clipExtension, clipSizeProblem, isSilent, pickFormat, recordingClock, syntheticWaveform, waveformOf } from './clipAnalysis';

describe('recorded clips', () => {
  it.each([
    [500, 4000, '录音太短，请重新录制。'],
    [1500, 0, '录音太短，请重新录制。'],
    [700, 1, null],
    [170_000, 2 * 1024 * 1024 + 1, '语音太长了，请控制在 3 分钟以内。'],
  ])('%i ms, %i bytes', (ms, bytes, problem) => {
    expect(clipSizeProblem(ms, bytes)).toBe(problem);
  });

  it('tells silence from a quiet voice', () => {
    expect(isSilent(new Float32Array(1000).fill(0.001))).toBe(true);
    expect(isSilent(new Float32Array(0))).toBe(true);
    const click = new Float32Array(1000);
    click[10] = 0.02;
    expect(isSilent(click)).toBe(false);
    expect(isSilent(new Float32Array(1000).fill(-0.004))).toBe(false);
  });

  it('cuts 28 chunks, scales to the largest and clamps to 0.08..1', () => {
    const samples = new Float32Array(28 * 10 + 5);
    for (let i = 0; i < 28 * 10; i += 1) samples[i] = (Math.floor(i / 10) % 2 === 0 ? 0.5 : -0.001);
    samples.fill(1, 280); // beyond the 28th chunk: ignored
    const bars = waveformOf(samples);
    expect(bars).toHaveLength(28);
    expect(bars[0]).toBe(1);
    expect(bars[1]).toBe(0.08);
    // Fewer samples than bars: chunks of one sample, the rest count 0 (then 0.08).
    expect(waveformOf(new Float32Array([0.25, 0.125]))).toEqual([1, 0.5, ...new Array(26).fill(0.08)]);
    // All quiet: divided by 0.01 at least.
    expect(waveformOf(new Float32Array(56).fill(0.005))[0]).toBeCloseTo(0.5, 6);
    expect(syntheticWaveform()).toHaveLength(28);
  });

  it('picks the first supported format and names the file by it', () => {
    expect(pickFormat((t) => t === 'audio/ogg' || t === 'audio/mp4')).toBe('audio/ogg');
    expect(pickFormat(() => false)).toBe('');
    expect([clipExtension('audio/webm;codecs=opus'), clipExtension('audio/ogg'), clipExtension('audio/mp4'), clipExtension('')]).toEqual(['webm', 'ogg', 'm4a', 'webm']);
    expect([recordingClock(7_400), recordingClock(179_999)]).toEqual(['0:07', '2:59']);
  });
});
