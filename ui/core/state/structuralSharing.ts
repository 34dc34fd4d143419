import { replaceEqualDeep } from '@tanstack/react-query';

// Structural sharing for the long caches that live events update many times a second: the
// conversation list and the message pages. Their updates keep every untouched entry as the same
// object, so an entry that is still that object costs one lookup, and only entries that are new
// objects are compared in depth with the entry of the same id they replace. The cache's default
// compares the whole value in depth on every update, which costs milliseconds per event once the
// list holds thousands of conversations.

type WithId = { id: unknown };

const hasId = (value: unknown): value is WithId =>
  typeof value === 'object' && value !== null && 'id' in value && (value as WithId).id !== undefined;

/** `next` with every entry that equals an entry of `previous` (by identity, else by id and content) replaced by it. */
function shareEntries(previous: readonly unknown[], next: readonly unknown[], lookup: () => Map<unknown, unknown>): unknown[] {
  const before = new Set(previous);
  let unchanged = previous.length === next.length;
  const shared = next.map((entry, index) => {
    let result = entry;
    if (!before.has(entry) && hasId(entry)) {
      const old = lookup().get(entry.id);
      if (old !== undefined) result = replaceEqualDeep(old, entry);
    }
    if (result !== previous[index]) unchanged = false;
    return result;
  });
  return unchanged ? (previous as unknown[]) : shared;
}

function indexById(entries: Iterable<unknown>): () => Map<unknown, unknown> {
  let map: Map<unknown, unknown> | null = null;
  return () => {
    if (!map) {
      map = new Map();
      for (const entry of entries) if (hasId(entry)) map.set(entry.id, entry);
    }
    return map;
  };
}

/** For a list of records with ids (the conversation list). */
export function shareListEntries(previous: unknown, next: unknown): unknown {
  if (!Array.isArray(previous) || !Array.isArray(next)) return replaceEqualDeep(previous, next);
  return shareEntries(previous, next, indexById(previous));
}

type Pages = { pages: unknown[][]; pageParams: unknown[] };

const isPages = (value: unknown): value is Pages =>
  typeof value === 'object' &&
  value !== null &&
  Array.isArray((value as Pages).pages) &&
  (value as Pages).pages.every(Array.isArray) &&
  Array.isArray((value as Pages).pageParams);

/** For pages of messages (an infinite query); a message may move to another page. */
export function shareMessagePages(previous: unknown, next: unknown): unknown {
  if (!isPages(previous) || !isPages(next)) return replaceEqualDeep(previous, next);
  const lookup = indexById(previous.pages.flat());
  let unchanged = previous.pages.length === next.pages.length;
  const pages = next.pages.map((page, index) => {
    const old = previous.pages[index];
    const shared = page === old ? page : (shareEntries(old ?? [], page, lookup) as unknown[]);
    if (shared !== old) unchanged = false;
    return shared;
  });
  const pageParams = replaceEqualDeep(previous.pageParams, next.pageParams);
  if (unchanged && pageParams === previous.pageParams) return previous;
  return { ...next, pages, pageParams };
}
