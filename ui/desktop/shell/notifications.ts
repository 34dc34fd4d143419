// The shell's direct notification operations. Outside the shell: not granted, and nothing is sent.
import { shellBridge } from './bridge';

export async function isPermissionGranted(): Promise<boolean> {
  const bridge = shellBridge();
  return bridge ? Boolean(await bridge.notification.isPermissionGranted()) : false;
}

/** The desktop's answer in the page's terms: "granted", "denied" or "default". */
export async function requestPermission(): Promise<NotificationPermission> {
  const bridge = shellBridge();
  if (!bridge) return 'default';
  const answer = await bridge.notification.requestPermission();
  return answer === 'granted' || answer === 'denied' ? answer : 'default';
}

/** Posts a desktop notification; the text is shown as plain text. */
export async function sendNotification(options: { title: string; body?: string }): Promise<void> {
  const bridge = shellBridge();
  if (!bridge) return;
  await bridge.notification.send({ title: options.title, body: options.body ?? null });
}
