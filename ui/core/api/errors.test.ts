import { describe, expect, it } from 'vitest';
import { ApiError, NetworkError, StorageUploadError, apiErrorCode, errorText, isEndpointMissing } from './errors';
import { listItems } from './lists';
import { parseAccountSuspension, suspensionFromEvent } from './suspension';

describe('ApiError message', () => {
  it.each<[string, number, unknown, string]>([
    ['plain string body', 400, '昵称已被占用', '昵称已被占用'],
    ['blank string body', 500, '   ', '请求失败：500'],
    ['HTML error page', 502, '  \n<html><body>Bad gateway</body></html>', '请求失败：502'],
    ['no body', 404, undefined, '请求失败：404'],
    ['detail object with message', 403, { detail: { code: 'x', message: '没有权限' } }, '没有权限'],
    ['detail object with empty message falls through to message', 403, { detail: { message: '' }, message: '外层' }, '外层'],
    ['detail string', 400, { detail: '群已满' }, '群已满'],
    [
      'validation array with loc',
      422,
      { detail: [{ loc: ['body', 'username'], msg: 'too short', type: 'value_error' }] },
      '提交的内容不符合要求（username：too short）',
    ],
    [
      'only the first three texts, strings as is, message instead of msg, numbers in loc',
      422,
      {
        detail: [
          'bad request',
          { loc: ['body', 'items', 0, 'name'], message: 'required' },
          { msg: '' },
          { loc: ['query', null, 'q'], msg: 'too long' },
          { msg: 'fourth' },
        ],
      },
      '提交的内容不符合要求（bad request；items.0.name：required；q：too long）',
    ],
    ['validation array without texts', 422, { detail: [{ msg: '' }, 7], message: '校验失败' }, '校验失败'],
    ['validation array without texts nor message', 422, { detail: [] }, '请求失败：422'],
    ['top-level message', 409, { message: '冲突' }, '冲突'],
    ['object without any text', 500, { error: true }, '请求失败：500'],
    ['number body', 500, 42, '请求失败：500'],
  ])('%s', (_, status, body, message) => {
    const error = new ApiError(status, body);
    expect(error.message).toBe(message);
    expect(error.name).toBe('ApiError');
    expect(error.status).toBe(status);
    expect(error.detail).toBe(body);
  });
});

describe('other errors', () => {
  it('NetworkError names the address and the cause only when it has one', () => {
    expect(new NetworkError('http://h/api/v1/x', new TypeError('Failed to fetch')).message).toBe(
      '无法连接到服务器：http://h/api/v1/x（Failed to fetch）。请确认后端已启动，并且后端 CORS 已允许当前桌面客户端来源。',
    );
    expect(new NetworkError('http://h/api/v1/x', new Error('')).message).toBe(
      '无法连接到服务器：http://h/api/v1/x。请确认后端已启动，并且后端 CORS 已允许当前桌面客户端来源。',
    );
    expect(new NetworkError('u').url).toBe('u');
  });

  it('StorageUploadError carries the status', () => {
    const error = new StorageUploadError(403);
    expect([error.message, error.status, error.name]).toEqual(['存储服务拒绝了上传（403）', 403, 'StorageUploadError']);
  });
});

describe('codes and missing endpoints', () => {
  it.each<[unknown, string | null]>([
    [new ApiError(403, { detail: { code: 'account_muted', muted_until: null } }), 'account_muted'],
    [new ApiError(403, { code: 'group_full', detail: 'x' }), 'group_full'],
    [new ApiError(403, { detail: { message: 'm' }, code: 'outer' }), null],
    [new ApiError(403, { code: 7 }), null],
    [new ApiError(403, 'text'), null],
    [new Error('x'), null],
  ])('apiErrorCode %#', (error, code) => expect(apiErrorCode(error)).toBe(code));

  it.each<[unknown, boolean, boolean]>([
    [new ApiError(404, { detail: 'Not Found' }), true, true],
    [new ApiError(405, undefined), true, true],
    [new ApiError(501, undefined), false, true],
    [new ApiError(404, { detail: { code: 'conversation_not_found' } }), false, false],
    [new ApiError(500, undefined), false, false],
    [new NetworkError('u'), false, false],
  ])('isEndpointMissing %#', (error, plain, with501) => {
    expect(isEndpointMissing(error)).toBe(plain);
    expect(isEndpointMissing(error, { include501: true })).toBe(with501);
  });

  it.each<[unknown, string]>([
    [new Error('服务器说不'), '服务器说不'],
    [new Error(''), '兜底'],
    ['字符串不算错误', '兜底'],
    [{ message: '普通对象' }, '兜底'],
    [null, '兜底'],
  ])('errorText %#', (error, text) => expect(errorText(error, '兜底')).toBe(text));
});

describe('listItems', () => {
  it.each<[unknown, unknown[]]>([
    [[1, 2], [1, 2]],
    [{ items: [1], data: [2] }, [1]],
    [{ items: 'x', data: [2], results: [3] }, [2]],
    [{ results: [3] }, [3]],
    [{ total: 3 }, []],
    ['text', []],
    [null, []],
  ])('%j', (answer, items) => expect(listItems(answer)).toEqual(items));
});

describe('parseAccountSuspension', () => {
  it('reads the nested form of an ApiError and of a body', () => {
    const body = { detail: { code: 'account_suspended', reason: '刷屏', banned_until: '2030-01-01T00:00:00Z', appeal_token: 't' } };
    const expected = { code: 'account_suspended', reason: '刷屏', banned_until: '2030-01-01T00:00:00Z', permanent: false, appeal_token: 't' };
    expect(parseAccountSuspension(new ApiError(403, body))).toEqual(expected);
    expect(parseAccountSuspension(body)).toEqual(expected);
  });

  it('reads the flat form; no end time means permanent', () => {
    expect(parseAccountSuspension({ code: 'account_suspended', banned_until: null, reason: 5 })).toEqual({
      code: 'account_suspended',
      reason: null,
      banned_until: null,
      permanent: true,
      appeal_token: null,
    });
    expect(parseAccountSuspension({ code: 'account_suspended', banned_until: '2030-01-01', permanent: true })?.permanent).toBe(true);
  });

  it.each([[{ detail: { code: 'account_muted' } }], [{ detail: 'account_suspended' }], ['x'], [null]])(
    'ignores %j',
    (body) => expect(parseAccountSuspension(body)).toBeNull(),
  );

  it('realtime form has no appeal token', () => {
    expect(suspensionFromEvent({ reason: 'r', banned_until: null })).toEqual({
      code: 'account_suspended',
      reason: 'r',
      banned_until: null,
      permanent: true,
    });
  });
});
