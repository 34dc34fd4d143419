/**
 * The socket address: the configured WS_URL with `token` set to the session token; a `token`
 * already in the address is replaced, other parameters are kept.
 */
export function realtimeSocketUrl(wsUrl: string, token: string): string {
  const url = new URL(wsUrl);
  url.searchParams.set('token', token);
  return url.toString();
}
