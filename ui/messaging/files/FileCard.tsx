// The card of a file message: name, size and lifetime; a click saves the file.
import {
  File,
  FileArchive,
  FileAudio,
  FileCode,
  FileImage,
  FileText,
  FileVideo,
  RefreshCw,
  type LucideIcon,
} from 'lucide-react';
import { timeMs } from '../../core/records/time';
import { formatBytes, timeLeft } from './fileFacts';
import { useFileDownload } from './useFileDownload';
import './files.css';

/** The `metadata.file` payload of a file message, as far as the card reads it. */
export interface FileCardFile {
  id: number;
  name: string;
  size?: unknown;
  content_type?: unknown;
  expires_at?: unknown;
  permanent?: unknown;
}

const BY_EXTENSION: Array<[RegExp, LucideIcon]> = [
  [/\.(png|jpe?g|gif|webp|bmp|svg|heic)$/i, FileImage],
  [/\.(mp4|mov|avi|mkv|webm)$/i, FileVideo],
  [/\.(mp3|wav|ogg|m4a|flac|aac)$/i, FileAudio],
  [/\.(zip|rar|7z|tar|gz|tgz|bz2|xz)$/i, FileArchive],
  [/\.(js|ts|tsx|py|c|cpp|h|java|json|html|css|sb3|sh)$/i, FileCode],
  [/\.(txt|md|pdf|docx?|xlsx?|pptx?|csv)$/i, FileText],
];

export function fileIcon(name: string, contentType: unknown): LucideIcon {
  const type = typeof contentType === 'string' ? contentType.toLowerCase() : '';
  if (type.startsWith('image/')) return FileImage;
  if (type.startsWith('video/')) return FileVideo;
  if (type.startsWith('audio/')) return FileAudio;
  return BY_EXTENSION.find(([pattern]) => pattern.test(name))?.[1] ?? File;
}

export function fileStateText(file: FileCardFile, gone: boolean, now: number): { text: string; expired: boolean } {
  const until = timeMs(file.expires_at);
  if (gone || (until !== null && until <= now)) return { text: '文件已过期', expired: true };
  if (file.permanent === true) return { text: '永久保存', expired: false };
  const left = until === null ? '' : timeLeft(until, now);
  return { text: left ? `还剩 ${left}` : '', expired: false };
}

export function FileCard({ conversationId, file }: { conversationId: number; file: FileCardFile }) {
  const now = Date.now();
  const until = timeMs(file.expires_at);
  const download = useFileDownload(
    { conversationId, fileId: file.id, name: file.name },
    until !== null && until <= now,
  );
  const state = fileStateText(file, download.gone, now);
  const Icon = download.running ? RefreshCw : fileIcon(file.name, file.content_type);
  const size = formatBytes(typeof file.size === 'number' ? file.size : 0);
  return (
    <div className="wc-file-card-wrap">
      <button
        type="button"
        className={state.expired ? 'wc-file-card is-expired' : 'wc-file-card'}
        title={`下载 ${file.name}`}
        disabled={state.expired}
        aria-busy={download.running}
        onClick={download.start}
      >
        <Icon className={download.running ? 'wc-file-card-icon is-spinning' : 'wc-file-card-icon'} size={28} />
        <span className="wc-file-card-text">
          <span className="wc-file-card-name">{file.name}</span>
          <span className="wc-file-card-meta">{state.text ? `${size} · ${state.text}` : size}</span>
        </span>
      </button>
      {download.failure && (
        <div className="wc-file-card-alert" role="alert">
          {download.failure}
        </div>
      )}
    </div>
  );
}
