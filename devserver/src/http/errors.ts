// Error answers in the shape the client reads: `{detail, code?}`, or a detail object for
// answers that carry a record (the suspension answer).
export class HttpError extends Error {
  constructor(
    readonly status: number,
    readonly detail: unknown,
    readonly code?: string,
    readonly headers: Record<string, string> = {},
  ) {
    super(typeof detail === 'string' ? detail : `HTTP ${status}`);
  }

  body(): Record<string, unknown> {
    return this.code ? { detail: this.detail, code: this.code } : { detail: this.detail };
  }
}

export const badRequest = (detail: string, code?: string) => new HttpError(400, detail, code);
export const unauthorized = (detail = '登录已失效，请重新登录', code?: string) =>
  new HttpError(401, detail, code);
export const forbidden = (detail: string, code?: string) => new HttpError(403, detail, code);
export const notFound = (detail = 'Not Found', code?: string) => new HttpError(404, detail, code);
export const conflict = (detail: string, code?: string) => new HttpError(409, detail, code);
export const tooLarge = (detail: string) => new HttpError(413, detail, 'payload_too_large');

/** A field validation refusal in the list form (`loc` and `msg` per field). */
export function invalidField(field: string, msg: string): HttpError {
  return new HttpError(422, [{ loc: ['body', field], msg, type: 'value_error' }]);
}
