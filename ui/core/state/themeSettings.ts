// The appearance feature owns the shape of the theme settings; until it registers its
// normaliser, they are kept as a plain object.

export type ThemeSettings = Record<string, unknown>;

type Normalizer = (value: unknown) => ThemeSettings;

function plainObject(value: unknown): ThemeSettings {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? { ...(value as ThemeSettings) } : {};
}

let defaults: () => ThemeSettings = () => ({});
let normalizer: Normalizer = plainObject;

export function defaultThemeSettings(): ThemeSettings {
  return defaults();
}

export function normalizeThemeSettings(value: unknown): ThemeSettings {
  return normalizer(value);
}

/** Installs the appearance feature's defaults and normaliser. */
export function registerThemeSettings(makeDefaults: () => ThemeSettings, normalize: Normalizer): void {
  defaults = makeDefaults;
  normalizer = normalize;
}
