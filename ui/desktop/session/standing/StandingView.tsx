import { useQuery, useQueryClient } from '@tanstack/react-query';
import { applyModerationStanding } from '../../../core/state/mute';
import { queryKeys } from '../../../core/state/queryKeys';
import { sessionQueryKeys } from '../../../core/session/keys';
import { getStanding, postAppeal } from '../../../core/session/moderationApi';
import { asRecord, standingLines } from './standingText';
import { ViolationRow } from './ViolationRow';
import './standing.css';

interface StandingViewProps {
  /** The suspension's short-lived token; the signed-in session is used without it. */
  appealToken?: string;
}

/** Points, active penalties and violations with their appeals. */
export function StandingView({ appealToken }: StandingViewProps) {
  const client = useQueryClient();
  const key = appealToken === undefined ? queryKeys.moderationMe() : sessionQueryKeys.appealStanding();
  const standing = useQuery({
    queryKey: key,
    queryFn: async () => {
      const answer = await getStanding(appealToken);
      if (appealToken === undefined) applyModerationStanding(answer);
      return answer;
    },
    staleTime: 5 * 60_000,
    retry: false,
  });

  if (standing.isPending) return <p className="wc-standing-note">正在加载处罚记录…</p>;
  const record = asRecord(standing.data);
  if (standing.isError || !record) {
    return (
      <div className="wc-standing-note">
        <p className="wc-error-text">
          {appealToken === undefined
            ? '处罚记录加载失败，请稍后再试。'
            : '处罚记录加载失败，临时凭证可能已过期，请重新登录一次再试。'}
        </p>
        <button type="button" className="wc-button" onClick={() => void standing.refetch()}>
          重试
        </button>
      </div>
    );
  }

  const lines = standingLines(record);
  const violations = (Array.isArray(record.violations) ? record.violations : []).map(asRecord).filter((v) => v !== null);

  const appeal = async (id: number, text: string) => {
    const updated = await postAppeal(id, text, appealToken);
    const replacement = asRecord(updated);
    client.setQueryData(key, (old: unknown) => {
      const current = asRecord(old);
      if (!current || !replacement || !Array.isArray(current.violations)) return old;
      return { ...current, violations: current.violations.map((v) => (asRecord(v)?.id === id ? replacement : v)) };
    });
    void client.invalidateQueries({ queryKey: queryKeys.notifications() });
  };

  return (
    <div className="wc-standing">
      <div className="wc-standing-points">
        <strong>{lines.points}</strong>
        <span>分</span>
        <div>
          <p>{lines.window}</p>
          <p>{lines.threshold}</p>
        </div>
      </div>
      {lines.ban && <p className="wc-standing-alert">{lines.ban}</p>}
      {lines.mute && <p className="wc-standing-alert" data-tone="warning">{lines.mute}</p>}
      {violations.length === 0 ? (
        <p className="wc-standing-note">没有处罚记录</p>
      ) : (
        <ul className="wc-violations">
          {violations.map((violation, index) => (
            <ViolationRow key={typeof violation.id === 'number' ? violation.id : `v${index}`} violation={violation} onAppeal={appeal} />
          ))}
        </ul>
      )}
    </div>
  );
}
