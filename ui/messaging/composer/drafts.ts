// Unsent text per conversation, in memory only: put back as plain text when the composer returns.
const drafts = new Map<number, string>();

export function saveDraft(conversationId: number, text: string): void {
  if (text.trim() === '') drafts.delete(conversationId);
  else drafts.set(conversationId, text);
}

export function takeDraft(conversationId: number): string {
  return drafts.get(conversationId) ?? '';
}

export function clearDraft(conversationId: number): void {
  drafts.delete(conversationId);
}
