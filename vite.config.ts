import { defineConfig, loadEnv } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const root = path.dirname(fileURLToPath(import.meta.url));

// The interface's build-time settings. Values come from the environment, then .env, then .env.example.
export const BUILD_SETTINGS = [
  'API_BASE_URL',
  'WS_URL',
  'SECURE_LOGIN_ORIGIN',
  'EXTENSION_ASSET_URL',
  'BOT_API_DOCS_URL',
  'MOBILE_UPDATE_URL',
  'WEXA_CLIENT_KEY',
] as const;

export function buildSettings(mode: string): Record<string, string> {
  const fromExample = loadEnv('example', root, '');
  const fromEnv = loadEnv(mode, root, '');
  const out: Record<string, string> = {};
  for (const key of BUILD_SETTINGS) {
    const value = process.env[key] ?? fromEnv[key] ?? fromExample[key];
    if (typeof value === 'string') out[key] = value;
  }
  return out;
}

export default defineConfig(({ mode }) => {
  const settings = buildSettings(mode);
  return {
    root: path.join(root, 'ui/assets'),
    base: '/',
    publicDir: path.join(root, 'ui/assets/public'),
    plugins: [react()],
    define: {
      __WEXA_BUILD_SETTINGS__: JSON.stringify(settings),
    },
    build: {
      outDir: process.env.WEXA_UI_OUT ?? path.join(root, 'build/ui-dist'),
      emptyOutDir: true,
      assetsDir: 'assets',
      target: 'es2022',
      rollupOptions: {
        input: path.join(root, 'ui/assets/index.desktop.html'),
        output: {
          codeSplitting: false,
          entryFileNames: 'assets/app.js',
          assetFileNames: (info: { names?: string[] }) =>
            info.names?.[0]?.endsWith('.css') ? 'assets/app.css' : 'assets/[name]-[hash][extname]',
        },
      },
    },
    server: { fs: { allow: [root] } },
  };
});
