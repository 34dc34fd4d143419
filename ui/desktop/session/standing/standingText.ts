// Texts of the user's standing and violations as the penalty views show them.
import { formatChinaDateTime, parseTime } from '../../../core/records/time';

type Rec = Record<string, unknown>;

export function asRecord(value: unknown): Rec | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Rec) : null;
}

const num = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);
const str = (value: unknown): string | null => (typeof value === 'string' && value.trim() !== '' ? value.trim() : null);

const PENALTY_WORDS: Record<string, string> = { notice: '提醒', warning: '警告', mute: '禁言', ban: '封禁' };
const SOURCES: Record<string, string> = { auto: '系统识别', report: '用户举报', jury: '风纪委员评审', admin: '管理员认定' };
const TARGETS: Record<string, string> = {
  message: '消息',
  post: '动态',
  post_comment: '动态评论',
  post_topic: '话题',
  teamup_profile: '组队名片',
  teamup_comment: '组队留言',
  profile_cover: '主页封面',
};
const APPEAL_STATUS: Record<string, string> = { pending: '申诉处理中', accepted: '申诉已通过', rejected: '申诉未通过' };
const APPEAL_RESULTS: Record<string, { label: string; text: string }> = {
  upheld: { label: '维持原处罚', text: '申诉没有通过，违规记录、记分和处罚都保持不变。' },
  reduced: { label: '已减轻', text: '违规记录和记分保留，这条处罚带来的禁言 / 封禁已经解除。' },
  revoked: { label: '已撤销', text: '这条处罚和它的记分已经撤销。' },
};

/** "mute:48" → "禁言 2 天", "ban:5" → "封禁 5 小时", "ban:permanent" → "永久封禁". */
export function penaltyCodeText(code: unknown): string {
  if (typeof code !== 'string' || code === '' || code === 'none') return '无';
  const [kind, amount] = code.split(':', 2);
  const word = PENALTY_WORDS[kind] ?? kind;
  if (amount === undefined) return word;
  if (amount === 'permanent') return `永久${word}`;
  const hours = /^\d+$/.test(amount) ? Number(amount) : NaN;
  if (!(hours > 0)) return word;
  return hours % 24 === 0 ? `${word} ${hours / 24} 天` : `${word} ${hours} 小时`;
}

export function chinaTime(value: unknown): string {
  return parseTime(value) ? formatChinaDateTime(value) : typeof value === 'string' ? value : '';
}

/** Penalty of a violation: "禁言，至 …", "封禁，永久", or "仅处理内容，不记分". */
export function violationPenaltyText(violation: Rec): string {
  const kind = typeof violation.penalty_kind === 'string' ? violation.penalty_kind : '';
  const word = PENALTY_WORDS[kind];
  if (!word) return '仅处理内容，不记分';
  if (violation.penalty_permanent === true) return `${word}，永久`;
  const ends = str(violation.penalty_ends_at);
  return ends ? `${word}，至 ${chinaTime(ends)}` : word;
}

export function violationScoreText(violation: Rec): string {
  if (violation.status === 'revoked') return '已撤销';
  const level = num(violation.level);
  const points = num(violation.points) ?? 0;
  return level !== null && level > 0 ? `L${level} · 记 ${points} 分` : '不记分';
}

export function violationResultLine(violation: Rec): string {
  const source = typeof violation.source === 'string' ? SOURCES[violation.source] ?? violation.source : '';
  const target = typeof violation.target_type === 'string' ? TARGETS[violation.target_type] ?? violation.target_type : '';
  let line = `处理结果：${violationPenaltyText(violation)}`;
  if (source) line += ` · 来源：${source}${target ? `（${target}）` : ''}`;
  const expires = str(violation.expires_at);
  if (violation.status !== 'revoked' && (num(violation.points) ?? 0) > 0 && expires) line += ` · 记分 ${chinaTime(expires)} 失效`;
  return line;
}

export function appealStatusText(violation: Rec): string | null {
  return typeof violation.appeal_status === 'string' ? APPEAL_STATUS[violation.appeal_status] ?? null : null;
}

/** The explanation under an appeal that has been sent, or null when there is none. */
export function appealExplanation(violation: Rec): string | null {
  const status = violation.appeal_status;
  const result = typeof violation.appeal_result === 'string' ? APPEAL_RESULTS[violation.appeal_result] : undefined;
  const hasAppeal = (typeof status === 'string' && status !== 'none') || violation.appeal_stage || result;
  if (!hasAppeal) return null;
  if (result) {
    const senior = violation.appeal_decided_by === 'senior';
    return `由${senior ? '资深委员复审' : '管理员'}裁决：${result.label}。${result.text}${senior ? '管理员仍然可以复核这个结果。' : ''}`;
  }
  if (violation.appeal_stage === 'senior') {
    return '你的申诉先由几位资深风纪委员复审：他们看到的是匿名的内容和你写的理由，不知道你是谁。出结果后会通知你，管理员仍然可以复核。';
  }
  return '你的申诉已转给管理员处理：有些处罚只由管理员复核，资深委员没能在时限内给出结果的也会转过来。有结果会通知你。';
}

/** Lines about the standing as a whole: points, threshold, active ban and mute. */
export function standingLines(standing: Rec, now = Date.now()): { points: string; window: string; threshold: string; ban: string | null; mute: string | null } {
  const days = num(standing.point_window_days) ?? 0;
  const threshold = num(standing.next_threshold);
  const ban = asRecord(standing.ban);
  let banLine: string | null = null;
  if (ban) {
    const until = str(ban.banned_until);
    const term = ban.permanent === true || !until ? '永久封禁' : `至 ${chinaTime(until)}`;
    const reason = str(ban.reason);
    banLine = `账号封禁中，${term}。${reason ? `原因：${reason}` : ''}`;
  }
  let muteLine: string | null = null;
  const mutedUntil = parseTime(standing.muted_until);
  if (mutedUntil && mutedUntil.getTime() > now) {
    const reason = str(standing.mute_reason);
    muteLine = `禁言中，${chinaTime(standing.muted_until)} 解除。期间可以正常登录和查看，但不能发布内容。${reason ? `原因：${reason}` : ''}`;
  }
  return {
    points: `${num(standing.points) ?? 0}`,
    window: `近 ${days} 天累计记分，满 ${days} 天自动失效。`,
    threshold: threshold === null ? '已达到最高一档处置。' : `累计到 ${threshold} 分会触发：${penaltyCodeText(standing.next_penalty)}。`,
    ban: banLine,
    mute: muteLine,
  };
}

export const APPEAL_MIN = 5;
export const APPEAL_MAX = 2000;

export function appealSendable(text: string): boolean {
  const length = [...text.trim()].length;
  return length >= APPEAL_MIN && [...text].length <= APPEAL_MAX;
}
