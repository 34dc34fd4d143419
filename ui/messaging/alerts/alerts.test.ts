import { describe, expect, it } from 'vitest';
import type { Conversation, Message, MessageSetting } from '../../core/records/types';
import { effectiveMessageSetting } from '../../core/realtime/conversationList';
import { notificationBody, notificationTitle } from './alertRules';
import { Alerts, type AlertState } from './alerts';
import { AttentionRequester } from './attention';
import { AlertSoundPlayer } from './soundPlayer';
import { defaultSoundSettings, type SlotMode } from './soundSettings';
import { defaultSoundUrl, type SoundSlot } from './soundSlots';
import { FakeAudio, MemoryAssetStore } from './testFakes';

const ME = 1;
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

const direct: Conversation = { id: 10, type: 'direct', display_title: '博文' };
const group: Conversation = { id: 20, type: 'group', title: '周末小组' };
const silentGroup: Conversation = { ...group, my_message_setting: 'silent' };
const dndGroup: Conversation = { ...group, my_do_not_disturb: true };
const ignoredGroup: Conversation = { ...group, my_message_setting: 'ignore' };

const text = (conversation: Conversation | undefined, extra: Partial<Message> = {}): Message => ({
  id: 500,
  conversation_id: conversation?.id ?? 99,
  sender_id: 2,
  sender_display_name: '小博',
  type: 'text',
  content: '周六  见\n不见不散',
  ...extra,
});

const poke = (userId: number): Message =>
  text(group, {
    type: 'system',
    content: '',
    metadata: { system_event: 'conversation.member.poked', actor_id: 3, actor_name: '卡洛', user_id: userId, user_name: '阿林', action: '戳' },
  });

interface Env {
  state?: Partial<AlertState>;
  pageVisible?: boolean;
  documentActive?: boolean;
  granted?: boolean;
  soundsOn?: boolean;
  slotModes?: Partial<Record<SoundSlot, SlotMode>>;
}

function harness(env: Env = {}) {
  const audios: FakeAudio[] = [];
  const sent: Array<{ title: string; body: string }> = [];
  let flashes = 0;
  let dockRequests = 0;
  const settings = defaultSoundSettings();
  for (const [slot, mode] of Object.entries(env.slotModes ?? {})) settings.slots[slot as SoundSlot].mode = mode;
  const player = new AlertSoundPlayer({
    createAudio: (url) => {
      const audio = new FakeAudio(url);
      audios.push(audio);
      return audio;
    },
    assets: new MemoryAssetStore(),
    settings: () => settings,
    soundsOn: () => env.soundsOn ?? true,
    createObjectUrl: () => 'blob:x',
    revokeObjectUrl: () => undefined,
    now: () => 0,
  });
  const attention = new AttentionRequester({
    isDesktop: () => true,
    documentActive: () => env.documentActive ?? false,
    now: () => 0,
    flashTray: async () => {
      flashes += 1;
    },
    isWindowFocused: async () => false,
    requestUserAttention: async () => {
      dockRequests += 1;
    },
  });
  const state: AlertState = {
    currentUserId: ME,
    visibleConversationId: direct.id!,
    isOpen: true,
    isMinimized: false,
    browserNotificationMode: 'on',
    ...env.state,
  };
  const alerts = new Alerts({
    state: () => state,
    pageVisible: () => env.pageVisible ?? true,
    playAlert: (slot) => player.playAlert(slot),
    notifications: {
      isPermissionGranted: async () => env.granted ?? true,
      send: async (options) => {
        sent.push(options);
      },
    },
    requestAttention: () => attention.request(),
    conversationById: (id) => [direct, group, silentGroup].find((c) => c.id === id),
  });
  const slotPlayed = () => {
    const urls = audios.flatMap((audio) => Array<string>(audio.plays).fill(audio.url));
    return urls.map((url) => (['message', 'mention', 'join', 'leave', 'start'] as SoundSlot[]).find((slot) => defaultSoundUrl(slot) === url));
  };
  return { alerts, sent, slotPlayed, counts: () => ({ flashes, dockRequests }) };
}

async function deliver(env: Env, message: Message, conversation: Conversation | undefined) {
  const h = harness(env);
  const setting: MessageSetting = effectiveMessageSetting(conversation);
  h.alerts.onFreshMessage({ message: message as Message & { id: number; conversation_id: number }, conversation, setting });
  await settle();
  return { sounds: h.slotPlayed(), notifications: h.sent, ...h.counts() };
}

describe('alerts for a fresh message', () => {
  const hidden: Env = { pageVisible: false, documentActive: false };
  const looking: Env = { pageVisible: true, documentActive: true };
  const cases: Array<{
    name: string;
    env: Env;
    conversation: Conversation | undefined;
    message: Message;
    sound: SoundSlot | null;
    notified: boolean;
    flashes: number;
  }> = [
    { name: 'open conversation, window focused and visible: nothing', env: looking, conversation: direct, message: text(direct), sound: null, notified: false, flashes: 0 },
    { name: 'open conversation, window hidden: everything', env: hidden, conversation: direct, message: text(direct), sound: 'message', notified: true, flashes: 1 },
    { name: 'open conversation, panel minimised though the page is visible', env: { ...looking, state: { isMinimized: true } }, conversation: direct, message: text(direct), sound: 'message', notified: true, flashes: 0 },
    { name: 'another conversation while looking: sound and notification, no Dock', env: looking, conversation: group, message: text(group), sound: 'message', notified: true, flashes: 0 },
    { name: 'silent conversation: badge only', env: hidden, conversation: silentGroup, message: text(silentGroup), sound: null, notified: false, flashes: 0 },
    { name: 'do-not-disturb counts as silent', env: hidden, conversation: dndGroup, message: text(dndGroup), sound: null, notified: false, flashes: 0 },
    { name: 'mention of everyone in a silent group: nothing', env: hidden, conversation: silentGroup, message: text(silentGroup, { metadata: { mention_all: true } }), sound: null, notified: false, flashes: 0 },
    { name: 'mention of everyone in a notifying group: the mention sound', env: hidden, conversation: group, message: text(group, { metadata: { mention_all: true } }), sound: 'mention', notified: true, flashes: 1 },
    { name: 'mention of the user', env: hidden, conversation: group, message: text(group, { metadata: { mentions: [{ user_id: ME, name: '阿林' }] } }), sound: 'mention', notified: true, flashes: 1 },
    { name: 'mention of someone else: the message sound', env: hidden, conversation: group, message: text(group, { metadata: { mentions: [{ user_id: 7, name: '七' }] } }), sound: 'message', notified: true, flashes: 1 },
    { name: 'ignored conversation: nothing', env: hidden, conversation: ignoredGroup, message: text(ignoredGroup), sound: null, notified: false, flashes: 0 },
    { name: 'own message: nothing', env: hidden, conversation: group, message: text(group, { sender_id: ME }), sound: null, notified: false, flashes: 0 },
    { name: 'nobody signed in: nothing', env: { ...hidden, state: { currentUserId: null } }, conversation: group, message: text(group), sound: null, notified: false, flashes: 0 },
    { name: 'conversation not in the list counts as notifying', env: hidden, conversation: undefined, message: text(undefined), sound: 'message', notified: true, flashes: 1 },
    { name: 'a poke of another member raises no sound or notification', env: looking, conversation: group, message: poke(5), sound: null, notified: false, flashes: 0 },
    { name: 'a poke of the user alerts', env: hidden, conversation: group, message: poke(ME), sound: 'message', notified: true, flashes: 1 },
    { name: 'sounds switched off: notification only', env: { ...hidden, soundsOn: false }, conversation: group, message: text(group), sound: null, notified: true, flashes: 1 },
    { name: 'message slot off: notification only', env: { ...hidden, slotModes: { message: 'off' } }, conversation: group, message: text(group), sound: null, notified: true, flashes: 1 },
    { name: 'desktop notifications switched off: sound only', env: { ...hidden, state: { browserNotificationMode: 'off' } }, conversation: group, message: text(group), sound: 'message', notified: false, flashes: 1 },
    { name: 'permission not granted: no notification', env: { ...hidden, granted: false }, conversation: group, message: text(group), sound: 'message', notified: false, flashes: 1 },
  ];

  it.each(cases)('$name', async ({ env, conversation, message, sound, notified, flashes }) => {
    const outcome = await deliver(env, message, conversation);
    expect(outcome.sounds).toEqual(sound ? [sound] : []);
    expect(outcome.notifications.length).toBe(notified ? 1 : 0);
    expect(outcome.flashes).toBe(flashes);
    // The page's own informational request follows every flash while the shell window is not focused.
    expect(outcome.dockRequests).toBe(flashes);
  });

  it('sends the poke sentence with the user as "你"', async () => {
    const outcome = await deliver({ pageVisible: false }, poke(ME), group);
    expect(outcome.notifications).toEqual([{ title: '周末小组', body: '卡洛 戳了戳 你' }]);
  });
});

describe('notification text', () => {
  const voice = text(direct, { type: 'voice', content: 'https://x/v.webm' });
  const cases: Array<[string, Message, Conversation | undefined, string, string]> = [
    ['direct picture', text(direct, { type: 'image', content: 'https://x/p.png' }), direct, '博文', '[图片]'],
    ['group text with the sender and collapsed blanks', text(group), group, '周末小组', '小博：周六 见 不见不散'],
    ['group sender falls back to nickname', text(group, { sender_display_name: ' ', sender: { nickname: '博博', username: 'bob' } }), group, '周末小组', '博博：周六 见 不见不散'],
    ['nameless group sender', text(group, { sender_display_name: null }), group, '周末小组', '有人：周六 见 不见不散'],
    ['voice', voice, direct, '博文', '[语音]'],
    ['forwarded bundle', text(direct, { type: 'forward_bundle', metadata: { forward_bundle: { items: [] } } }), direct, '博文', '[聊天记录]'],
    ['red packet', text(direct, { type: 'red_packet', content: '', metadata: { red_packet: { id: 3, greeting: '周末快乐' } } }), direct, '博文', '[红包] 周末快乐'],
    ['blank content', text(direct, { content: '  \n ' }), direct, '博文', '新消息'],
    ['title falls back to the sender', text(undefined), undefined, '小博', '周六 见 不见不散'],
    ['title falls back to the username', text(undefined, { sender_display_name: null, sender: { username: 'bob' } }), undefined, 'bob', '周六 见 不见不散'],
    ['title falls back to the product name', text(undefined, { sender_display_name: null }), { id: 9, title: '' }, 'WexaChat', '周六 见 不见不散'],
  ];
  it.each(cases)('%s', (_name, message, conversation, title, body) => {
    expect(notificationTitle(message, conversation)).toBe(title);
    expect(notificationBody(message, conversation, ME)).toBe(body);
  });
});

describe('membership and connection sounds', () => {
  it('plays join and leave for notifying conversations only, and start once per load', async () => {
    const h = harness();
    h.alerts.onMembershipChange('join', group.id!);
    h.alerts.onMembershipChange('leave', silentGroup.id! + 1000);
    h.alerts.alertMemberLeft(silentGroup);
    h.alerts.alertMemberLeft(group);
    h.alerts.alertConnected();
    h.alerts.alertConnected();
    await settle();
    expect(h.slotPlayed()).toEqual(['join', 'leave', 'leave', 'start']);
  });
});
