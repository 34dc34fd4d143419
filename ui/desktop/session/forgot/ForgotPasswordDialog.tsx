import { useEffect, useMemo, useRef, useState } from 'react';
import { errorText } from '../../../core/api/errors';
import { createLookupScheduler, LOOKUP_INVALID_MESSAGE, lookupNameInvalid } from '../../../core/session/accountLookup';
import { getAccountLookup, postResetChallenge } from '../../../core/session/authApi';
import { Dialog } from '../../common/Dialog';
import { InstantReset, readResetChallenge, type ResetChallenge } from './InstantReset';
import { ManualAppealForm } from './ManualAppealForm';
import './forgot.css';

type Lookup = { state: 'idle' } | { state: 'checking' } | { state: 'exists'; ccwBound: boolean } | { state: 'missing' };

function useAccountLookup(name: string): Lookup {
  const [lookup, setLookup] = useState<Lookup>({ state: 'idle' });
  const generation = useRef(0);
  const scheduler = useMemo(
    () =>
      createLookupScheduler((candidate) => {
        const mine = generation.current;
        setLookup({ state: 'checking' });
        getAccountLookup(candidate).then(
          (answer) => {
            if (mine !== generation.current) return;
            setLookup(answer?.exists === true ? { state: 'exists', ccwBound: answer.ccw_bound === true } : { state: 'missing' });
          },
          () => mine === generation.current && setLookup({ state: 'idle' }),
        );
      }),
    [],
  );
  useEffect(() => {
    generation.current += 1;
    setLookup({ state: 'idle' });
    scheduler.update(name);
  }, [name, scheduler]);
  useEffect(() => () => scheduler.cancel(), [scheduler]);
  return lookup;
}

interface ForgotPasswordDialogProps {
  initialName: string;
  onClose: () => void;
  /** After a reset: back to the form with this name. */
  onSignIn: (name: string) => void;
}

/** "找回密码": the manual appeal, or an instant reset for accounts bound to CCW. */
export function ForgotPasswordDialog({ initialName, onClose, onSignIn }: ForgotPasswordDialogProps) {
  const [name, setName] = useState(initialName);
  const lookup = useAccountLookup(name);
  const [challenge, setChallenge] = useState<ResetChallenge | null>(null);
  const [requesting, setRequesting] = useState(false);
  const [challengeError, setChallengeError] = useState<string | null>(null);

  const changeName = (value: string) => {
    // Any change of the name returns to the appeal form and drops the challenge.
    setName(value);
    setChallenge(null);
    setChallengeError(null);
  };

  const requestChallenge = async () => {
    setRequesting(true);
    setChallengeError(null);
    try {
      const next = readResetChallenge(await postResetChallenge(name.trim()));
      if (!next) throw new Error('验证码生成失败，请稍后再试。');
      setChallenge(next);
    } catch (failure) {
      setChallengeError(errorText(failure, '验证码生成失败，请稍后再试。'));
    } finally {
      setRequesting(false);
    }
  };

  return (
    <Dialog title="找回密码" onClose={onClose} width={480} className="wc-forgot">
      <label className="wc-field">
        <span>用户名</span>
        <input className="wc-input" value={name} autoComplete="username" onChange={(event) => changeName(event.target.value)} />
      </label>
      <div className="wc-forgot-lookup" aria-live="polite">
        {lookupNameInvalid(name) ? (
          <span className="wc-error-text">{LOOKUP_INVALID_MESSAGE}</span>
        ) : lookup.state === 'checking' ? (
          <span className="wc-hint-text">正在检查账号...</span>
        ) : lookup.state === 'missing' ? (
          <span className="wc-error-text">账号不存在，请检查用户名是否输入正确。</span>
        ) : null}
      </div>
      {challenge ? (
        <InstantReset
          username={name.trim()}
          challenge={challenge}
          onBack={() => setChallenge(null)}
          onSignIn={() => onSignIn(name.trim())}
        />
      ) : (
        <>
          {lookup.state === 'exists' && lookup.ccwBound && (
            <div className="wc-forgot-instant">
              <span>该账号已绑定 CCW，可使用验证码快速重置</span>
              <button type="button" className="wc-button wc-button-primary" disabled={requesting} onClick={() => void requestChallenge()}>
                {requesting ? '生成中…' : '获取验证码'}
              </button>
              {challengeError && <span className="wc-error-text">{challengeError}</span>}
            </div>
          )}
          <ManualAppealForm username={name} accountExists={lookup.state === 'exists'} />
        </>
      )}
    </Dialog>
  );
}
