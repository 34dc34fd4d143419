// Waiting on the page of the real shell: polls a page expression until it holds.
import type { ShellHandle } from './shell';

/** Polls `expression` in the page until it is truthy. */
export async function waitInShell(shell: ShellHandle, expression: string, timeoutMs = 30_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (await shell.evaluate<boolean>(`return Boolean(${expression})`)) return;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${expression}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

/** Clicks the button with exactly this text inside `scope` (a page expression); fails when absent. */
export function clickButton(shell: ShellHandle, scope: string, label: string): Promise<void> {
  return shell.evaluate(`
    const button = [...(${scope}).querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(label)});
    if (!button) throw new Error('no button ' + ${JSON.stringify(label)});
    button.click();
  `);
}
