/** The items of a list answer: a bare array, or the `items`, `data` or `results` array of an object. */
export function listItems<T = unknown>(answer: unknown): T[] {
  if (Array.isArray(answer)) return answer as T[];
  if (typeof answer === 'object' && answer !== null) {
    const holder = answer as Record<string, unknown>;
    for (const member of ['items', 'data', 'results']) {
      if (Array.isArray(holder[member])) return holder[member] as T[];
    }
  }
  return [];
}
