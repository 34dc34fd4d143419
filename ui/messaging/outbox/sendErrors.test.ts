import { describe, expect, it } from 'vitest';
import { ApiError, NetworkError } from '../../core/api/errors';
import { TOO_LARGE_AFTER_COMPRESSION } from '../../core/api/image/prepareImage';
import { sendFailure } from './sendErrors';

describe('send failure texts', () => {
  it.each([
    ['rate limit by words', new ApiError(429, { detail: '发送太频繁了：每分钟最多发送 20 条消息（at most 20 messages per minute）' }), '发送太频繁了，每分钟最多发送 20 条消息。'],
    ['rate limit by status only', new ApiError(429, undefined), '发送太频繁了，每分钟最多发送 20 条消息。'],
    ['group limit per minute', new ApiError(429, { detail: '本群开启了发言限频（Per Minute）' }), '发送太频繁了，每分钟最多发送 20 条消息。'],
    ['voice too large', new ApiError(413, { detail: '语音文件（voice）过大（too large）：不能超过 2MB' }), '语音不能超过 2MB。'],
    ['picture too large', new ApiError(413, { detail: '图片过大（Too Large）：不能超过 3MB' }), '图片压缩后不能超过 3MB（GIF 保留原图，原图不能超过 3MB）。'],
    ['picture refused before upload', new Error(TOO_LARGE_AFTER_COMPRESSION), '图片压缩后不能超过 3MB（GIF 保留原图，原图不能超过 3MB）。'],
    ['group-wide mute', new ApiError(403, { detail: '本群已开启全员禁言（group is muted）', code: 'group_muted' }), '本群已开启全员禁言。'],
    ['member mute', new ApiError(403, { detail: '你在本群已被禁言（muted members cannot send messages）' }), '你已被禁言，暂时不能发言。'],
    ['other server message verbatim', new ApiError(422, { detail: '引用的消息不存在或已被清除' }), '引用的消息不存在或已被清除'],
    ['network cut', new NetworkError('http://127.0.0.1:1/api/v1/x'), new NetworkError('http://127.0.0.1:1/api/v1/x').message],
    ['network cut, port with 413', new NetworkError('http://127.0.0.1:41300/api/v1/x'), new NetworkError('http://127.0.0.1:41300/api/v1/x').message],
    ['network cut, conversation 429', new NetworkError('http://127.0.0.1:8787/api/v1/conversations/429/messages'), new NetworkError('http://127.0.0.1:8787/api/v1/conversations/429/messages').message],
    ['nothing to say', new Error(''), '发送失败，请稍后重试。'],
    ['not an error at all', { weird: true }, '发送失败，请稍后重试。'],
  ])('%s', (_name, error, text) => {
    expect(sendFailure(error)).toEqual({ text, accountMuted: false });
  });

  it('an account mute wins over the words of the message', () => {
    const error = new ApiError(403, { detail: { message: 'muted members 429', code: 'account_muted' } });
    expect(sendFailure(error)).toEqual({ text: '你已被禁言，暂时不能发言。', accountMuted: true });
  });
});
