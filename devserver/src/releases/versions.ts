// Version texts such as "v2.0.4-beta": numbers compared piece by piece, a pre-release older.
interface Parsed {
  numbers: bigint[];
  pre: boolean;
}

function parse(text: string): Parsed | null {
  const trimmed = text.trim().replace(/^[vV]+/, '');
  const cut = trimmed.search(/[-+]/);
  const core = cut === -1 ? trimmed : trimmed.slice(0, cut);
  const pre = cut !== -1 && trimmed[cut] === '-' && cut + 1 < trimmed.length;
  const pieces = core.split('.');
  if (pieces.some((p) => !/^\d+$/.test(p))) return null;
  return { numbers: pieces.map((p) => BigInt(p)), pre };
}

/** Positive when a is newer than b, negative when older, 0 when equal; null when either is unreadable. */
export function compareVersions(a: string, b: string): number | null {
  const pa = parse(a);
  const pb = parse(b);
  if (!pa || !pb) return null;
  const length = Math.max(pa.numbers.length, pb.numbers.length);
  for (let i = 0; i < length; i++) {
    const x = pa.numbers[i] ?? 0n;
    const y = pb.numbers[i] ?? 0n;
    if (x !== y) return x > y ? 1 : -1;
  }
  if (pa.pre !== pb.pre) return pa.pre ? -1 : 1;
  return 0;
}

export function normalizeVersion(text: string): string {
  return text.trim().replace(/^[vV]/, '');
}
