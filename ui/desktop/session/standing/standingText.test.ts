import { describe, expect, it } from 'vitest';
import { appealExplanation, appealSendable, penaltyCodeText, standingLines, violationPenaltyText, violationResultLine, violationScoreText } from './standingText';

describe('standing texts', () => {
  it.each<[unknown, string]>([
    ['mute:48', '禁言 2 天'],
    ['ban:5', '封禁 5 小时'],
    ['ban:permanent', '永久封禁'],
    ['mute:permanent', '永久禁言'],
    ['mute:0', '禁言'],
    ['mute:abc', '禁言'],
    ['warning', '警告'],
    ['none', '无'],
    ['', '无'],
  ])('penalty code %j', (code, expected) => {
    expect(penaltyCodeText(code)).toBe(expected);
  });

  it.each<[Record<string, unknown>, string]>([
    [{ penalty_kind: 'mute', penalty_ends_at: '2030-01-01T00:00:00Z' }, '禁言，至 2030/01/01 08:00'],
    [{ penalty_kind: 'ban', penalty_permanent: true }, '封禁，永久'],
    [{ penalty_kind: 'notice' }, '提醒'],
    [{}, '仅处理内容，不记分'],
  ])('penalty of %j', (violation, expected) => {
    expect(violationPenaltyText(violation)).toBe(expected);
  });

  it('scores and result lines', () => {
    expect(violationScoreText({ status: 'revoked', level: 2, points: 3 })).toBe('已撤销');
    expect(violationScoreText({ level: 2, points: 3 })).toBe('L2 · 记 3 分');
    expect(violationScoreText({ level: 0 })).toBe('不记分');
    expect(
      violationResultLine({ penalty_kind: 'warning', source: 'jury', target_type: 'post', points: 2, expires_at: '2030-01-01T00:00:00Z' }),
    ).toBe('处理结果：警告 · 来源：风纪委员评审（动态） · 记分 2030/01/01 08:00 失效');
  });

  it('explains appeals by stage and result', () => {
    expect(appealExplanation({ appeal_status: 'none' })).toBeNull();
    expect(appealExplanation({ appeal_status: 'pending', appeal_stage: 'senior' })).toMatch(/^你的申诉先由几位资深风纪委员复审/);
    expect(appealExplanation({ appeal_status: 'pending', appeal_stage: 'admin' })).toMatch(/^你的申诉已转给管理员处理/);
    expect(appealExplanation({ appeal_status: 'rejected', appeal_result: 'upheld', appeal_decided_by: 'senior' })).toBe(
      '由资深委员复审裁决：维持原处罚。申诉没有通过，违规记录、记分和处罚都保持不变。管理员仍然可以复核这个结果。',
    );
  });

  it('describes the standing', () => {
    const now = Date.parse('2029-01-01T00:00:00Z');
    const lines = standingLines(
      { points: 6, point_window_days: 90, next_threshold: 10, next_penalty: 'ban:72', ban: { banned_until: null, reason: '刷屏' }, muted_until: '2030-01-01T00:00:00Z', mute_reason: null },
      now,
    );
    expect(lines).toEqual({
      points: '6',
      window: '近 90 天累计记分，满 90 天自动失效。',
      threshold: '累计到 10 分会触发：封禁 3 天。',
      ban: '账号封禁中，永久封禁。原因：刷屏',
      mute: '禁言中，2030/01/01 08:00 解除。期间可以正常登录和查看，但不能发布内容。',
    });
    expect(standingLines({ next_threshold: null, muted_until: '2020-01-01T00:00:00Z' }, now)).toMatchObject({ threshold: '已达到最高一档处置。', mute: null });
  });

  it.each<[string, boolean]>([
    ['1234', false],
    ['  1234   ', false],
    ['12345', true],
    ['x'.repeat(2000), true],
    ['x'.repeat(2001), false],
  ])('appeal text %j sendable: %s', (text, expected) => {
    expect(appealSendable(text)).toBe(expected);
  });
});
