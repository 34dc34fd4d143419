import { useAppStore } from '../../core/state/store';
import { SettingsScreen } from '../settings/SettingsScreen';
import { Rail } from './Rail';
import { storedListWidth } from './paneWidth';
import { workspaceRegistry } from './registry';
import './workspace.css';

function EmptyMain() {
  return <div className="wc-main-empty" />;
}

function ConversationListColumn() {
  const List = workspaceRegistry.conversationList();
  if (List) return <List />;
  return <aside className="wc-list-column" style={{ width: storedListWidth() }} aria-label="会话列表" />;
}

function MainArea() {
  const view = useAppStore((s) => s.workspaceView);
  if (view === 'settings') return <SettingsScreen />;
  const Screen = view === 'chat' ? workspaceRegistry.chatColumn() : workspaceRegistry.view(view);
  return Screen ? <Screen /> : <EmptyMain />;
}

/** The signed-in workspace: rail, the conversation list while chatting, and the current view. */
export function Workspace() {
  const view = useAppStore((s) => s.workspaceView);
  const chatting = view === 'chat';
  return (
    <div className="wc-workspace" data-columns={chatting ? 3 : 2} data-view={view}>
      <Rail />
      {chatting && <ConversationListColumn />}
      <section className="wc-main">
        <MainArea />
      </section>
    </div>
  );
}
