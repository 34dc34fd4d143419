// Wording of a file download's progress notice.

const MIB = 1_048_576;

export function downloadSizeText(bytes: number): string {
  if (bytes >= MIB) return `${(bytes / MIB).toFixed(1)} MB`;
  return `${Math.max(1, Math.round(bytes / 1024))} KB`;
}

/** "42% · 1.2 MB / 2.9 MB", or only the received size while the total is unknown. */
export function downloadProgressSubtitle(downloaded: number, total: number | null): string {
  if (total === null || total === 0) return downloadSizeText(downloaded);
  return `${Math.floor((downloaded / total) * 100)}% · ${downloadSizeText(downloaded)} / ${downloadSizeText(total)}`;
}

/** The file name of a saved path, whichever separator the system uses. */
export function savedFileName(path: string): string {
  const parts = path.split(/[/\\]/);
  return parts[parts.length - 1] ?? path;
}
