// The user's standing and appeals, reachable with the short-lived appeal token of a suspension.
import { apiRequest } from '../api/request';

export function getStanding(token?: string) {
  return apiRequest<unknown>('/moderation/me', token === undefined ? {} : { token });
}

export function postAppeal(violationId: number, text: string, token?: string) {
  return apiRequest<unknown>(`/moderation/violations/${violationId}/appeal`, {
    method: 'POST',
    body: { text },
    ...(token === undefined ? {} : { token }),
  });
}
