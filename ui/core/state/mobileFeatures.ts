// Feature entries of the mobile layout, in their default order.
export const MOBILE_FEATURES = ['chat', 'contacts', 'posts', 'favorites', 'teamup', 'tasks', 'bots', 'home', 'settings'] as const;

export type MobileFeatureId = (typeof MOBILE_FEATURES)[number];

const KNOWN = new Set<string>(MOBILE_FEATURES);

/** Known ids in the given order without duplicates, then the missing ones in default order. */
export function normalizeMobileFeatureOrder(order: unknown): MobileFeatureId[] {
  const out: MobileFeatureId[] = [];
  const seen = new Set<string>();
  for (const id of Array.isArray(order) ? order : []) {
    if (typeof id === 'string' && KNOWN.has(id) && !seen.has(id)) {
      seen.add(id);
      out.push(id as MobileFeatureId);
    }
  }
  for (const id of MOBILE_FEATURES) if (!seen.has(id)) out.push(id);
  return out;
}
