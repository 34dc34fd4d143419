import { useEffect, useMemo, useRef, useState } from 'react';
import { ApiError } from '../../core/api/errors';
import { createConfirmRetry } from '../../core/session/confirmRetry';

export type ConfirmStatus = 'idle' | 'sending' | 'waiting' | 'done' | 'failed';

/**
 * Sends a code confirmation; a 404 ("comment not seen yet") switches to automatic retries every
 * 5 s until success, another failure, or `reset`.
 */
export function useCodeConfirmation(send: () => Promise<unknown>) {
  const [status, setStatus] = useState<ConfirmStatus>('idle');
  const [error, setError] = useState<unknown>(null);
  const sendRef = useRef(send);
  sendRef.current = send;

  const retry = useMemo(
    () =>
      createConfirmRetry(async (isCurrent) => {
        try {
          await sendRef.current();
          if (isCurrent()) setStatus('done');
          return false;
        } catch (failure) {
          if (!isCurrent()) return false;
          if (failure instanceof ApiError && failure.status === 404) {
            setStatus('waiting');
            return true;
          }
          setError(failure);
          setStatus('failed');
          return false;
        }
      }),
    [],
  );

  useEffect(() => () => retry.stop(), [retry]);

  return {
    status,
    error,
    retrying: status === 'waiting',
    confirm() {
      setError(null);
      if (status !== 'waiting') setStatus('sending');
      void retry.run();
    },
    reset() {
      retry.stop();
      setStatus('idle');
      setError(null);
    },
  };
}
