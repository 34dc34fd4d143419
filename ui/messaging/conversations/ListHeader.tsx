import { MessageSquarePlus, Plus, Search, UserPlus } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { workspaceRegistry } from '../../desktop/workspace/registry';
import { openGlobalSearch } from './globalSearch';

interface ListHeaderProps {
  search: string;
  onSearch(text: string): void;
}

function NewMenu({ onClose }: { onClose(): void }) {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    ref.current?.querySelector<HTMLElement>('[role="menuitem"]')?.focus();
    const closeOutside = (event: PointerEvent) => {
      const holder = ref.current?.parentElement;
      if (holder && !holder.contains(event.target as Node)) onClose();
    };
    window.addEventListener('pointerdown', closeOutside, true);
    return () => window.removeEventListener('pointerdown', closeOutside, true);
  }, [onClose]);
  const run = (action: () => void) => () => {
    onClose();
    action();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape') onClose();
  };
  return (
    <div ref={ref} className="wc-conv-menu wc-conv-new-menu" role="menu" aria-label="新建" onKeyDown={onKeyDown}>
      <button type="button" role="menuitem" className="wc-conv-menu-item" onClick={run(() => workspaceRegistry.railSignals().openCreateGroup?.())}>
        <span className="wc-conv-menu-icon">
          <MessageSquarePlus size={15} />
        </span>
        <span>创建群聊</span>
      </button>
      <button type="button" role="menuitem" className="wc-conv-menu-item" onClick={run(() => openGlobalSearch(''))}>
        <span className="wc-conv-menu-icon">
          <UserPlus size={15} />
        </span>
        <span>加好友 / 加群</span>
      </button>
    </div>
  );
}

/** The search field (filters as the user types; Enter hands the text to the global search) and "+". */
export function ListHeader({ search, onSearch }: ListHeaderProps) {
  const [menuOpen, setMenuOpen] = useState(false);
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter' || event.nativeEvent.isComposing) return;
    event.preventDefault();
    setMenuOpen(false);
    openGlobalSearch(search.trim());
  };
  return (
    <div className="wc-conv-header">
      <label className="wc-conv-search">
        <Search size={15} aria-hidden="true" />
        <input
          type="search"
          aria-label="搜索"
          placeholder="搜索"
          value={search}
          spellCheck={false}
          onChange={(event) => onSearch(event.target.value)}
          onKeyDown={onKeyDown}
        />
      </label>
      <div className="wc-conv-new">
        <button
          type="button"
          className="wc-conv-new-button"
          aria-label="新建"
          title="新建"
          aria-haspopup="menu"
          aria-expanded={menuOpen}
          onClick={() => setMenuOpen((open) => !open)}
        >
          <Plus size={17} strokeWidth={2.2} />
        </button>
        {menuOpen && <NewMenu onClose={() => setMenuOpen(false)} />}
      </div>
    </div>
  );
}
