import { describe, expect, it } from 'vitest';
import { MAX_PICTURES, takePictures } from './pictureIntake';
import { confirmDialogRequest, decideSend, lengthCounter, type ComposerContent } from './sendRequest';

const MiB = 1024 * 1024;
function sized(name: string, type: string, bytes: number): File {
  const file = new File(['x'], name, { type });
  Object.defineProperty(file, 'size', { value: bytes });
  return file;
}
const png = (name = 'a.png') => sized(name, 'image/png', 1000);
const voice = { file: sized('voice-1.webm', 'audio/webm', 5000), durationMs: 1800, waveform: [0.5] };
const content = (fields: Partial<ComposerContent>): ComposerContent => ({ text: '', tokens: [], quote: null, pictures: [], voice: null, ...fields });
const quote = { message_id: 4, sender_id: 2, sender_name: '小博', preview: 'hi' };

describe('send validation', () => {
  it.each<[string, Partial<ComposerContent>, ReturnType<typeof decideSend>]>([
    ['nothing at all', {}, { kind: 'nothing' }],
    ['only blanks', { text: '  \n ' }, { kind: 'nothing' }],
    ['voice with text', { text: 'hi', voice }, { kind: 'error', text: '语音消息不能和文字或图片一起发送。' }],
    ['voice with a picture', { pictures: [png()], voice }, { kind: 'error', text: '语音消息不能和文字或图片一起发送。' }],
    ['2001 characters after trimming', { text: ` ${'字'.repeat(2001)} ` }, { kind: 'error', text: '消息内容不能超过 2000 字。' }],
    ['exactly 2000 characters', { text: 'a'.repeat(2000) }, { kind: 'send', request: { content: 'a'.repeat(2000), type: 'text' } }],
    ['leading blanks kept, trailing removed', { text: '  hi  \n' }, { kind: 'send', request: { content: '  hi', type: 'text' } }],
    [
      'mentions and a quote',
      { text: '@小博 来', tokens: [{ userId: 2, name: '小博', all: false }, { userId: null, name: '全体成员', all: true }], quote },
      { kind: 'send', request: { content: '@小博 来', type: 'text', metadata: { quote, mentions: [{ user_id: 2, name: '小博' }], mention_all: true } } },
    ],
    [
      'voice clip with a quote',
      { voice, quote },
      { kind: 'send', request: { content: '', type: 'voice', metadata: { quote }, voiceFile: voice.file, voiceDurationMs: 1800, voiceWaveform: [0.5] } },
    ],
  ])('%s', (_name, fields, decision) => {
    expect(decideSend(content(fields))).toEqual(decision);
  });

  it('one picture without text is an image; three pictures or a caption make a text message', () => {
    const one = decideSend(content({ pictures: [png()] }));
    expect(one).toMatchObject({ kind: 'send', request: { content: '', type: 'image' } });
    const three = decideSend(content({ pictures: [png('a'), png('b'), png('c')] }));
    expect(three).toMatchObject({ kind: 'send', request: { content: '', type: 'text' } });
    expect(three.kind === 'send' && three.request.files).toHaveLength(3);
    expect(decideSend(content({ text: '看', pictures: [png()] }))).toMatchObject({ request: { content: '看', type: 'text' } });
  });

  it('the confirmation dialog sends the caption and only the quote', () => {
    expect(confirmDialogRequest('x'.repeat(2001), quote, [png()])).toEqual({ kind: 'error', text: '说明不能超过 2000 字。' });
    expect(confirmDialogRequest('', quote, [png()])).toMatchObject({ kind: 'send', request: { content: '', type: 'image', metadata: { quote } } });
    expect(confirmDialogRequest('说明 ', null, [png(), png()])).toMatchObject({ kind: 'send', request: { content: '说明', type: 'text' } });
    expect(confirmDialogRequest('', null, [])).toEqual({ kind: 'nothing' });
  });

  it.each([
    ['a'.repeat(1600), null],
    ['a'.repeat(1601), { label: '1601/2000', over: false }],
    ['a'.repeat(2001), { label: '2001/2000', over: true }],
  ])('length counter for %#', (text, counter) => {
    expect(lengthCounter(text)).toEqual(counter);
  });
});

describe('picture intake', () => {
  it('ten pictures at once: nine staged and one reported', () => {
    const files = Array.from({ length: 10 }, (_, i) => png(`p${i}.png`));
    const intake = takePictures(files, 0, false);
    expect(intake.accepted).toHaveLength(MAX_PICTURES);
    expect(intake.notice).toBe('一次最多发送 9 张图片，多出的 1 张没有加进来。');
  });

  it('a 13 MB PNG and a 4 MB GIF are ignored with their sizes; a 2 MB GIF is staged', () => {
    const big = sized('big.png', 'image/png', 13 * MiB);
    const gif = sized('anim.gif', 'image/gif', 4 * MiB);
    const small = sized('ok.gif', 'image/gif', 2 * MiB);
    const intake = takePictures([big, gif, small], 0, false);
    expect(intake.accepted).toEqual([small]);
    expect(intake.notice).toBe(
      'JPEG/PNG/WEBP 原图不能超过 12MB，GIF 及其他图片原图不能超过 3MB；压缩后不能超过 3MB。已忽略：big.png (13.0MB)、anim.gif (4.0MB)',
    );
  });

  it('counts what is already staged, skips other files and refuses pictures next to a voice clip', () => {
    const text = new File(['t'], 'notes.txt', { type: 'text/plain' });
    expect(takePictures([png(), png(), text], 8, false)).toEqual({ accepted: [expect.any(File)], notice: '一次最多发送 9 张图片，多出的 1 张没有加进来。', error: null });
    expect(takePictures([text], 0, false)).toEqual({ accepted: [], notice: null, error: null });
    expect(takePictures([png()], 0, true)).toEqual({ accepted: [], notice: null, error: '语音消息不能和图片一起发送。' });
  });
});
