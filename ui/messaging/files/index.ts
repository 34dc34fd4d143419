// Shared-file downloads: the card of a file message and the action behind it (also used by the
// group files list).
export { FileCard, type FileCardFile } from './FileCard';
export { FileMessageCard } from './FileMessageCard';
export { downloadSharedFile, type SharedFile } from './downloadFile';
export { downloadFailure, type DownloadFailure } from './downloadErrors';
export { useFileDownload } from './useFileDownload';
export { formatBytes, timeLeft } from './fileFacts';
