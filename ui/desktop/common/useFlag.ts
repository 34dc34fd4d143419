import { useCallback, useEffect, useRef, useState } from 'react';

/**
 * A flag that turns itself off `ms` after it was first raised; raising it again while it is on
 * does not extend the time.
 */
export function useTimedFlag(ms: number): [boolean, () => void] {
  const [on, setOn] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current);
  }, []);
  const raise = useCallback(() => {
    if (timer.current) return;
    setOn(true);
    timer.current = setTimeout(() => {
      timer.current = null;
      setOn(false);
    }, ms);
  }, [ms]);
  return [on, raise];
}
