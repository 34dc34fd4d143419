import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { buildSettings } from './vite.config';

// Unit tests run in Node (or happy-dom where a file asks for it); end-to-end suites drive
// Debian's Chromium and the real shell one file at a time.
export default defineConfig({
  plugins: [react()],
  define: { __WEXA_BUILD_SETTINGS__: JSON.stringify(buildSettings('test')) },
  test: {
    passWithNoTests: true,
    projects: [
      {
        extends: true,
        test: {
          name: 'unit',
          include: ['ui/**/*.test.{ts,tsx}', 'devserver/**/*.test.ts', 'tests/unit/**/*.test.ts'],
          environment: 'node',
          testTimeout: 20_000,
        },
      },
      {
        extends: true,
        test: {
          name: 'e2e',
          include: ['tests/e2e/**/*.e2e.ts'],
          environment: 'node',
          fileParallelism: false,
          testTimeout: 90_000,
          hookTimeout: 180_000,
          globalSetup: ['tests/e2e/support/globalSetup.ts'],
        },
      },
    ],
  },
});
