// Replaced at build time with the table of build settings (see vite.config.ts).
declare const __WEXA_BUILD_SETTINGS__: Record<string, string>;
