// Download state of one file card: running, a short-lived failure line, and the expired state
// that a "gone" answer leaves behind.
import { useCallback, useEffect, useRef, useState } from 'react';
import { downloadFailure } from './downloadErrors';
import { downloadSharedFile, type SharedFile } from './downloadFile';

export const FAILURE_LINE_MS = 4_000;

export interface FileDownloadState {
  running: boolean;
  failure: string | null;
  /** A download answered that the file expired or no longer exists. */
  gone: boolean;
  start: () => void;
}

export function useFileDownload(file: SharedFile, expired: boolean): FileDownloadState {
  const [running, setRunning] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [gone, setGone] = useState(false);
  const busy = useRef(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const { conversationId, fileId, name } = file;

  useEffect(() => () => clearTimeout(timer.current), []);

  const start = useCallback(() => {
    if (busy.current || expired || gone) return;
    busy.current = true;
    setRunning(true);
    setFailure(null);
    downloadSharedFile({ conversationId, fileId, name })
      .catch((error: unknown) => {
        const result = downloadFailure(error);
        setFailure(result.text);
        if (result.gone) setGone(true);
        clearTimeout(timer.current);
        timer.current = setTimeout(() => setFailure(null), FAILURE_LINE_MS);
      })
      .finally(() => {
        busy.current = false;
        setRunning(false);
      });
  }, [conversationId, fileId, name, expired, gone]);

  return { running, failure, gone, start };
}
