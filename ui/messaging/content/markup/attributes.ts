// Attributes of bot markup tags. The result is a Map, so a name such as "__proto__" is just a key.

export type TagAttributes = ReadonlyMap<string, string | true>;

/** Tags with more attributes than this keep only the first ones. */
const MAX_ATTRIBUTES = 32;

const ATTRIBUTE = /([^\s=]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))?/g;

export function decodeEntities(value: string): string {
  return value
    .replace(/&quot;/g, '"')
    .replace(/&#39;/g, "'")
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&amp;/g, '&');
}

export function parseTagAttributes(source: string): TagAttributes {
  const attributes = new Map<string, string | true>();
  for (const match of source.matchAll(ATTRIBUTE)) {
    if (attributes.size >= MAX_ATTRIBUTES) break;
    const [, name, doubleQuoted, singleQuoted, bare] = match;
    const raw = doubleQuoted ?? singleQuoted ?? bare;
    if (name === '/') continue;
    if (!attributes.has(name)) attributes.set(name, raw === undefined ? true : decodeEntities(raw));
  }
  return attributes;
}
