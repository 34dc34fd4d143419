// Steps of the composer suites: people on a fresh reference server, signed-in windows with a fake
// microphone, the composer and the rows of the open conversation.
import { chromium, type Browser, type Page } from 'playwright-core';
import { expect } from 'vitest';
import type { DevServer } from '../../../devserver/src/server';
import { TestClient } from '../../../devserver/test/client';
import { CHROMIUM_ARGS } from './chromium';
import { openDesktopApp, rail, type OpenedApp } from './sessionUi';

/** Chromium with a fake microphone that plays a tone, granted without asking. */
export function launchWithFakeMicrophone(): Promise<Browser> {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [...CHROMIUM_ARGS, '--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream', '--autoplay-policy=no-user-gesture-required'],
  });
}

export interface Person {
  id: number;
  token: string;
  username: string;
  nickname: string;
  api: TestClient;
  /** Resolves once the person's next live session is registered on the server. */
  nextSession: () => Promise<void>;
}

export async function makePerson(server: DevServer, username: string, nickname: string): Promise<Person> {
  const { user, token } = await server.hooks.createUser({ username, nickname });
  return { id: user.id, token, username, nickname, api: new TestClient(server, token), nextSession: () => server.hooks.nextSession(user.id) };
}

/** A signed-in window once the list is drawn and the server sees the live connection. */
export async function openAs(browser: Browser, uiUrl: string, person: Person): Promise<OpenedApp> {
  const user = { id: person.id, username: person.username };
  // Waiting for this very window's session: another window of the same person may still be closing.
  const connected = person.nextSession();
  const opened = await openDesktopApp(browser, uiUrl, {
    storage: {
      'wexachat-native-session': JSON.stringify({ token: person.token, user }),
      'wexachat-extension-state': JSON.stringify({ state: { token: person.token, currentUser: user }, version: 1 }),
    },
  });
  await rail(opened.page).waitFor();
  await opened.page.locator('.wc-conv-row').first().waitFor();
  await connected;
  return opened;
}

export const convRow = (page: Page, id: number) => page.locator(`.wc-conv-row[data-conversation-id="${id}"]`);
export const editor = (page: Page) => page.getByRole('textbox', { name: '输入消息' });
export const messageList = (page: Page) => page.getByRole('log', { name: '消息列表' });
export const rowById = (page: Page, id: number) => messageList(page).locator(`[data-msgid="${id}"]`);

export async function openConversation(page: Page, id: number): Promise<void> {
  await convRow(page, id).click();
  await expect.poll(() => page.locator('[data-testid="composer"]').count()).toBe(1);
  await editor(page).waitFor();
}

/** Ids of the conversation rows from the top. */
export function listOrder(page: Page): Promise<number[]> {
  return page.locator('.wc-conv-row').evaluateAll((rows) => rows.map((r) => Number(r.getAttribute('data-conversation-id'))));
}

export async function badgeOf(page: Page, id: number): Promise<string | null> {
  const badge = convRow(page, id).locator('.wc-conv-badge');
  return (await badge.count()) > 0 ? badge.textContent() : null;
}

/** Ids of the drawn message rows, oldest first; pending copies have negative ids. */
export function rowIds(page: Page): Promise<number[]> {
  return messageList(page).locator('[data-msgid]').evaluateAll((rows) => rows.map((r) => Number(r.getAttribute('data-msgid'))));
}

export interface StoredMessage {
  id: number;
  type: string;
  content: string;
  metadata: Record<string, unknown> | null;
  client_nonce: string | null;
}

/** What the server stored in a conversation, oldest first. */
export function storedMessages(server: DevServer, conversationId: number): StoredMessage[] {
  const rows = server.db
    .prepare('SELECT id, type, content, metadata, client_nonce FROM messages WHERE conversation_id = ? ORDER BY id')
    .all(conversationId) as Array<Omit<StoredMessage, 'metadata'> & { metadata: string | null }>;
  return rows.map((row) => ({ ...row, metadata: row.metadata ? (JSON.parse(row.metadata) as Record<string, unknown>) : null }));
}
