import { effectiveMessageSetting } from '../../core/realtime/conversationList';
import type { MessageSetting } from '../../core/records/types';

export { effectiveMessageSetting };

export const MESSAGE_SETTINGS: readonly MessageSetting[] = ['notify', 'silent', 'ignore'];

export const MESSAGE_SETTING_LABELS: Readonly<Record<MessageSetting, string>> = {
  notify: '接收并提醒',
  silent: '接收不提醒',
  ignore: '屏蔽消息',
};

/** The pair the server stores for a chosen setting. */
export function messageSettingRequest(setting: MessageSetting): { message_setting: MessageSetting; do_not_disturb: boolean } {
  return { message_setting: setting, do_not_disturb: setting !== 'notify' };
}
