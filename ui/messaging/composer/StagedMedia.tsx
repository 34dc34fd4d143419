// Pictures and the voice clip waiting to be sent with the next message.
import { Pause, Play, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { MAX_PICTURES } from './pictureIntake';
import { recordingClock } from './voice/clipAnalysis';

export interface StagedPicture {
  id: number;
  file: File;
  url: string;
}

export function StagedPictures({
  pictures,
  onRemove,
  onConfirmMode,
}: {
  pictures: readonly StagedPicture[];
  onRemove: (id: number) => void;
  onConfirmMode: () => void;
}) {
  return (
    <div className="cmp-pictures" data-testid="composer-pictures">
      <div className="cmp-pictures-grid">
        {pictures.map((picture) => (
          <figure key={picture.id} className="cmp-picture">
            <img src={picture.url} alt={picture.file.name} draggable={false} />
            <button type="button" className="cmp-picture-remove" aria-label="去掉这张" title="去掉这张" onClick={() => onRemove(picture.id)}>
              <X size={12} />
            </button>
          </figure>
        ))}
      </div>
      <div className="cmp-pictures-foot">
        <span>
          {pictures.length} / {MAX_PICTURES}
        </span>
        <button type="button" className="cmp-link-button" onClick={onConfirmMode}>
          改为确认后发送
        </button>
      </div>
    </div>
  );
}

export function StagedVoiceClip({ url, durationMs, onRemove }: { url: string; durationMs: number; onRemove: () => void }) {
  const audio = useRef<HTMLAudioElement>(null);
  const [playing, setPlaying] = useState(false);
  useEffect(() => () => audio.current?.pause(), []);
  const toggle = () => {
    const element = audio.current;
    if (!element) return;
    if (element.paused) void element.play().catch(() => setPlaying(false));
    else element.pause();
  };
  return (
    <div className="cmp-voice-clip" data-testid="composer-voice">
      <audio ref={audio} src={url} preload="metadata" onPlay={() => setPlaying(true)} onPause={() => setPlaying(false)} onEnded={() => setPlaying(false)} />
      <button type="button" className="cmp-icon-button" aria-label={playing ? '暂停待发送语音' : '播放待发送语音'} onClick={toggle}>
        {playing ? <Pause size={14} /> : <Play size={14} />}
      </button>
      <span>待发送语音</span>
      <span className="cmp-voice-length">{recordingClock(durationMs)}</span>
      <button type="button" className="cmp-icon-button" aria-label="移除语音" title="移除语音" onClick={onRemove}>
        <X size={14} />
      </button>
    </div>
  );
}
