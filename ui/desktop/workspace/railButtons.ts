import type { LucideIcon } from 'lucide-react';
import {
  Bot,
  Gavel,
  Handshake,
  House,
  ListTodo,
  Megaphone,
  MessageCircle,
  MessageSquarePlus,
  Newspaper,
  Settings,
  Star,
  Trophy,
  Users,
} from 'lucide-react';
import type { WorkspaceView } from '../../core/state/store';

export type RailAction = 'create-group' | 'announcements';

export interface RailButton {
  label: string;
  icon: LucideIcon;
  view?: WorkspaceView;
  action?: RailAction;
}

export const TOP_RAIL_BUTTONS: readonly RailButton[] = [
  { label: '聊天', icon: MessageCircle, view: 'chat' },
  { label: '联系人', icon: Users, view: 'contacts' },
  { label: '动态', icon: Newspaper, view: 'posts' },
  { label: '组队中心', icon: Handshake, view: 'teamup' },
  { label: '机器人', icon: Bot, view: 'bots' },
  { label: '风纪', icon: Gavel, view: 'jury' },
  { label: '排行榜', icon: Trophy, view: 'ranking' },
  { label: '主页', icon: House, view: 'home' },
];

export const BOTTOM_RAIL_BUTTONS: readonly RailButton[] = [
  { label: '创建群聊', icon: MessageSquarePlus, action: 'create-group' },
  { label: '任务', icon: ListTodo, view: 'tasks' },
  { label: '收藏', icon: Star, view: 'favorites' },
  { label: '公告', icon: Megaphone, action: 'announcements' },
  { label: '设置', icon: Settings, view: 'settings' },
];

/** The ranking button shows while a board is available, or while its view is current. */
export function showsRailButton(button: RailButton, current: WorkspaceView, rankingAvailable: boolean): boolean {
  return button.view !== 'ranking' || rankingAvailable || current === 'ranking';
}
