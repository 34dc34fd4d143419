import { useEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import { resolveMediaUrl } from '../../core/api/media';
import type { Message } from '../../core/records/types';
import { contentOf } from './messageBasics';
import { formatClock } from './summary';
import { barHeight, voiceLength, voiceWaveform, waveformBars } from './voice';

/** A voice clip with play/pause, a clickable waveform and the time; each row keeps its own state. */
export function VoicePlayer({ message }: { message: Message }) {
  const source = resolveMediaUrl(contentOf(message));
  const audioRef = useRef<HTMLAudioElement | null>(null);
  const [playing, setPlaying] = useState(false);
  const [position, setPosition] = useState(0);
  const [audioDuration, setAudioDuration] = useState<number | undefined>(undefined);
  const [failed, setFailed] = useState(false);
  const bars = useMemo(() => waveformBars(voiceWaveform(message)), [message]);
  const length = voiceLength(audioDuration, message);

  useEffect(() => () => audioRef.current?.pause(), []);

  if (!source) return <span className="wx-msg-voice-missing">语音不可用</span>;

  const toggle = (event: MouseEvent) => {
    event.stopPropagation();
    const audio = audioRef.current;
    if (!audio) return;
    if (playing) {
      audio.pause();
      return;
    }
    setFailed(false);
    audio.play().catch(() => {
      setPlaying(false);
      setFailed(true);
    });
  };
  const seek = (event: MouseEvent<HTMLDivElement>) => {
    event.stopPropagation();
    const audio = audioRef.current;
    const box = event.currentTarget.getBoundingClientRect();
    if (!audio || box.width <= 0) return;
    const fraction = Math.min(1, Math.max(0, (event.clientX - box.left) / box.width));
    audio.currentTime = fraction * length;
    setPosition(fraction * length);
  };
  const progress = length > 0 ? Math.min(1, position / length) : 0;
  const shown = playing ? position : Math.max(1, Math.round(length));

  return (
    <div className="wx-msg-voice">
      <button
        type="button"
        className="wx-msg-voice-toggle"
        aria-label={playing ? '暂停语音' : '播放语音'}
        title={playing ? '暂停语音' : '播放语音'}
        onClick={toggle}
      >
        {playing ? '❚❚' : '▶'}
      </button>
      <div className="wx-msg-voice-wave" onClick={seek} role="presentation">
        {bars.map((value, index) => (
          <span
            key={index}
            className={(index + 0.5) / bars.length <= progress ? 'wx-msg-voice-bar wx-msg-voice-bar--played' : 'wx-msg-voice-bar'}
            style={{ height: barHeight(value) }}
          />
        ))}
      </div>
      <span className="wx-msg-voice-label">语音消息</span>
      <span className="wx-msg-voice-time">{failed ? '播放失败' : formatClock(shown)}</span>
      <audio
        ref={audioRef}
        src={source}
        preload="metadata"
        onLoadedMetadata={(event) => setAudioDuration(event.currentTarget.duration)}
        onDurationChange={(event) => setAudioDuration(event.currentTarget.duration)}
        onPlay={() => setPlaying(true)}
        onPause={() => setPlaying(false)}
        onTimeUpdate={(event) => setPosition(event.currentTarget.currentTime)}
        onEnded={(event) => {
          event.currentTarget.currentTime = 0;
          setPosition(0);
          setPlaying(false);
        }}
        onError={() => {
          setPlaying(false);
          setFailed(true);
        }}
      />
    </div>
  );
}
