import { useCallback, useMemo, useState, type CSSProperties } from 'react';
import type { Conversation } from '../../core/records/types';
import { selectCurrentUserId, useAppStore } from '../../core/state/store';
import { ConversationMenu } from './ContextMenu';
import { ConversationRows } from './ConversationRows';
import { useConversations } from './conversationsQuery';
import { ListHeader } from './ListHeader';
import { sortConversations } from './ordering';
import { PaneResizer } from './PaneResizer';
import { usePaneWidths } from './paneWidths';
import { pinStateOf, usePinOverrides } from './pinState';
import { filterConversations } from './search';
import './conversations.css';

type Entry = Conversation & { id: number };

function EmptyState({ title, detail }: { title: string; detail?: string }) {
  return (
    <div className="wc-conv-empty" role="status">
      <p className="wc-conv-empty-title">{title}</p>
      {detail && <p className="wc-conv-empty-detail">{detail}</p>}
    </div>
  );
}

/** The conversation list column of the chat view. */
export function ConversationPane() {
  const { list: width } = usePaneWidths();
  const { data } = useConversations();
  const myUserId = useAppStore(selectCurrentUserId);
  const overrides = usePinOverrides();
  const [search, setSearch] = useState('');
  const [menu, setMenu] = useState<{ conversation: Entry; x: number; y: number } | null>(null);

  const all = data as readonly Entry[] | undefined;
  const shown = useMemo(() => sortConversations(filterConversations(all ?? [], search, myUserId)), [all, search, myUserId]);
  const openMenu = useCallback((conversation: Entry, x: number, y: number) => setMenu({ conversation, x, y }), []);
  const closeMenu = useCallback(() => setMenu(null), []);

  let body;
  // A failed first load keeps the loading state; the next invalidation retries.
  if (!all) body = <EmptyState title="正在加载会话…" />;
  else if (all.length === 0) body = <EmptyState title="还没有会话" detail="先去联系人里加好友，或者创建一个群聊" />;
  else if (shown.length === 0) body = <EmptyState title="没有匹配的会话" detail="按 Enter 搜索用户或群聊" />;
  else body = <ConversationRows items={shown} resetKey={search} onMenu={openMenu} />;

  const style = { '--wc-list-width': `${width}px` } as CSSProperties;
  return (
    <aside className="wc-list-column wc-conv-pane" style={style} aria-label="会话列表">
      <ListHeader search={search} onSearch={setSearch} />
      {body}
      <PaneResizer width={width} />
      {menu && (
        <ConversationMenu
          conversation={menu.conversation}
          pinned={pinStateOf(menu.conversation, overrides, myUserId)}
          x={menu.x}
          y={menu.y}
          onClose={closeMenu}
        />
      )}
    </aside>
  );
}
