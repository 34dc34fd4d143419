import { describe, expect, it } from 'vitest';
import { MissingSettingError, readBuildSettings } from './settings';

const base = { API_BASE_URL: 'https://chat.example.com', WS_URL: 'wss://chat.example.com/ws', WEXA_CLIENT_KEY: 'k' };

describe('readBuildSettings', () => {
  it('trims values and strips trailing slashes from the REST base', () => {
    const s = readBuildSettings({ ...base, API_BASE_URL: '  https://chat.example.com/api/v1//  ', WS_URL: ' wss://x/ws ' });
    expect(s.apiBaseUrl).toBe('https://chat.example.com/api/v1');
    expect(s.apiOrigin).toBe('https://chat.example.com');
    expect(s.wsUrl).toBe('wss://x/ws');
  });

  it.each([
    ['API_BASE_URL', { ...base, API_BASE_URL: '   ' }],
    ['WS_URL', { API_BASE_URL: base.API_BASE_URL, WEXA_CLIENT_KEY: 'k' }],
    ['WEXA_CLIENT_KEY', { ...base, WEXA_CLIENT_KEY: 42 }],
  ])('refuses to start without %s', (name, raw) => {
    expect(() => readBuildSettings(raw)).toThrowError(
      new MissingSettingError(name).message,
    );
    expect(new MissingSettingError(name).message).toBe(
      `[WexaChat] 缺少必填环境变量 ${name}。请复制 .env.example 为 .env 并填入你自己的后端地址。`,
    );
  });

  it('defaults the secure-login origin to the API origin and leaves optional links empty', () => {
    const s = readBuildSettings({ ...base, EXTENSION_ASSET_URL: ' ', BOT_API_DOCS_URL: 'https://d/docs' });
    expect(s.secureLoginOrigin).toBe('https://chat.example.com');
    expect(s.extensionAssetUrl).toBeNull();
    expect(s.botApiDocsUrl).toBe('https://d/docs');
    expect(readBuildSettings({ ...base, SECURE_LOGIN_ORIGIN: 'https://login.example' }).secureLoginOrigin).toBe(
      'https://login.example',
    );
  });

  it('uses the value itself as origin when it is not an absolute address', () => {
    expect(readBuildSettings({ ...base, API_BASE_URL: '/backend/' }).apiOrigin).toBe('/backend');
  });
});
