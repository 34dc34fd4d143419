// Video page addresses of the bilibili site in message text, and the figures of their cards.

export interface VideoLink {
  /** Form and id, e.g. "bv:BV1xx411c7mD", "av:170001", "short:abcd12". */
  key: string;
  address: string;
}

const MAIN_HOST = 'bilibili.com';
const SHORT_HOST = 'b23.tv';
const MAX_VIDEO_LINKS = 2;

const VIDEO_ADDRESS =
  /(https?:\/\/)?(?:(?:(?:www|m)\.)?bilibili\.com\/video\/(BV[A-Za-z0-9]{10}|av\d{1,12})|b23\.tv\/([A-Za-z0-9]{4,16}))(?![A-Za-z0-9])(?:[/?#][A-Za-z0-9\-._~:/?#[\]@!$&'()*+,;=%]*)?/gi;
const BEFORE_BARE = /[A-Za-z0-9.\-_/@]/;
const TRAILING_MARKS = /[)\]}>）】」』》〉"'“”‘’。，、；：！？,.;:!?]+$/u;

/** Distinct video links of a text, at most two, in order of appearance. */
export function findVideoLinks(text: string): VideoLink[] {
  const lower = text.toLowerCase();
  if (!lower.includes(MAIN_HOST) && !lower.includes(SHORT_HOST)) return [];
  const found: VideoLink[] = [];
  for (const match of text.matchAll(VIDEO_ADDRESS)) {
    const [whole, scheme, longId, shortCode] = match;
    if (!scheme && match.index > 0 && BEFORE_BARE.test(text[match.index - 1])) continue;
    const key = longId
      ? longId.toLowerCase().startsWith('bv')
        ? `bv:BV${longId.slice(2)}`
        : `av:${longId.slice(2)}`
      : `short:${shortCode}`;
    if (found.some((link) => link.key === key)) continue;
    const trimmed = whole.replace(TRAILING_MARKS, '');
    found.push({ key, address: scheme ? trimmed : `https://${trimmed}` });
    if (found.length >= MAX_VIDEO_LINKS) break;
  }
  return found;
}

/** Duration as m:ss, or h:mm:ss from an hour. */
export function formatVideoDuration(value: unknown): string | undefined {
  if (typeof value !== 'number' || !Number.isFinite(value) || value <= 0) return undefined;
  const total = Math.floor(value);
  const hours = Math.floor(total / 3600);
  const minutes = Math.floor((total % 3600) / 60);
  const seconds = String(total % 60).padStart(2, '0');
  return hours > 0 ? `${hours}:${String(minutes).padStart(2, '0')}:${seconds}` : `${minutes}:${seconds}`;
}

function oneDecimal(value: number): string {
  return value.toFixed(1).replace(/\.0$/, '');
}

/** A count as shown on cards: whole below 10,000, then 万, from 100,000,000 亿. */
export function formatCount(value: unknown): string {
  const number = typeof value === 'number' ? value : typeof value === 'string' ? Number(value) : NaN;
  if (!Number.isFinite(number) || number < 0) return '0';
  if (number >= 100_000_000) return `${oneDecimal(number / 100_000_000)}亿`;
  if (number >= 10_000) return `${oneDecimal(number / 10_000)}万`;
  return String(Math.floor(number));
}

/** Cover address: https only; pictures of the site's image host get the card size suffix. */
export function videoCover(value: unknown): string | undefined {
  if (typeof value !== 'string' || !value.trim()) return undefined;
  let url: URL;
  try {
    url = new URL(value.trim().replace(/^http:\/\//i, 'https://'));
  } catch {
    return undefined;
  }
  if (url.protocol !== 'https:') return undefined;
  const imageHost = url.hostname === 'hdslb.com' || url.hostname.endsWith('.hdslb.com');
  if (imageHost && !url.pathname.includes('@')) url.pathname += '@336w_189h_1c.webp';
  return url.toString();
}
