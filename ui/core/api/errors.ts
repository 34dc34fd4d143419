// The three error types of the client layer and the rules that turn answers into messages.

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function nonEmptyString(value: unknown): value is string {
  return typeof value === 'string' && value !== '';
}

function locationOf(loc: unknown): string {
  if (!Array.isArray(loc)) return '';
  return loc
    .slice(1)
    .filter((part) => typeof part === 'string' || typeof part === 'number')
    .join('.');
}

/** Summary of a field-validation error list, or null when it has no usable text. */
export function validationSummary(items: readonly unknown[]): string | null {
  const texts: string[] = [];
  for (const item of items) {
    if (typeof item === 'string') {
      if (item !== '') texts.push(item);
      continue;
    }
    if (!isRecord(item)) continue;
    const text = typeof item.msg === 'string' ? item.msg : typeof item.message === 'string' ? item.message : '';
    if (text === '') continue;
    const where = locationOf(item.loc);
    texts.push(where ? `${where}：${text}` : text);
  }
  if (texts.length === 0) return null;
  return `提交的内容不符合要求（${texts.slice(0, 3).join('；')}）`;
}

/** Message of an error answer with the given status and parsed body. */
export function apiErrorMessage(status: number, body: unknown): string {
  const fallback = `请求失败：${status}`;
  if (typeof body === 'string') {
    // An HTML error page from a proxy says nothing useful to the user.
    if (body.trim() === '' || body.trimStart().startsWith('<')) return fallback;
    return body;
  }
  if (isRecord(body)) {
    const detail = body.detail;
    if (isRecord(detail) && nonEmptyString(detail.message)) return detail.message;
    if (nonEmptyString(detail)) return detail;
    if (Array.isArray(detail)) {
      const summary = validationSummary(detail);
      if (summary) return summary;
    }
    if (nonEmptyString(body.message)) return body.message;
  }
  return fallback;
}

export class ApiError extends Error {
  readonly status: number;
  /** The parsed answer body: object, string or undefined when there was none. */
  readonly detail: unknown;
  constructor(status: number, detail: unknown) {
    super(apiErrorMessage(status, detail));
    this.name = 'ApiError';
    this.status = status;
    this.detail = detail;
  }
}

function causeText(cause: unknown): string {
  if (cause instanceof Error) return cause.message;
  if (typeof cause === 'string') return cause;
  return '';
}

export class NetworkError extends Error {
  readonly url: string;
  constructor(url: string, cause?: unknown) {
    const text = causeText(cause);
    super(
      `无法连接到服务器：${url}${text ? `（${text}）` : ''}。请确认后端已启动，并且后端 CORS 已允许当前桌面客户端来源。`,
    );
    this.name = 'NetworkError';
    this.url = url;
  }
}

export class StorageUploadError extends Error {
  readonly status: number;
  constructor(status: number) {
    super(`存储服务拒绝了上传（${status}）`);
    this.name = 'StorageUploadError';
    this.status = status;
  }
}

export function isAbortError(error: unknown): boolean {
  return typeof error === 'object' && error !== null && (error as { name?: unknown }).name === 'AbortError';
}

/** The abort error that cancelled uploads fail with. */
export function uploadCancelledError(): Error {
  return new DOMException('上传已取消', 'AbortError');
}

/** Machine code of an error answer: `detail.code` (nested or flat), strings only. */
export function apiErrorCode(error: unknown): string | null {
  if (!(error instanceof ApiError) || !isRecord(error.detail)) return null;
  const inner = error.detail.detail;
  const code = isRecord(inner) ? inner.code : error.detail.code;
  return typeof code === 'string' ? code : null;
}

/** True when an optional endpoint is not offered by this server. */
export function isEndpointMissing(error: unknown, options: { include501?: boolean } = {}): boolean {
  if (!(error instanceof ApiError)) return false;
  const missing = error.status === 404 || error.status === 405 || (options.include501 === true && error.status === 501);
  return missing && apiErrorCode(error) === null;
}

/** Text a screen shows for a failure: the error's own message, else the screen's fallback. */
export function errorText(error: unknown, fallback: string): string {
  if (error instanceof Error && typeof error.message === 'string' && error.message.trim() !== '') return error.message;
  return fallback;
}
