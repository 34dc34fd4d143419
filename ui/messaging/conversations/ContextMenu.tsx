import { useQueryClient } from '@tanstack/react-query';
import { Check, Link2, Pin, PinOff } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { effectiveMessageSetting } from '../../core/realtime/conversationList';
import type { Conversation } from '../../core/records/types';
import { copyGroupInviteLink, setMessageSetting, setPinned } from './actions';
import { MESSAGE_SETTING_LABELS, MESSAGE_SETTINGS } from './messageSettings';

interface ConversationMenuProps {
  conversation: Conversation & { id: number };
  pinned: boolean;
  x: number;
  y: number;
  onClose(): void;
}

const EDGE = 8;

function MenuItem({ icon, label, checked, onChoose }: { icon: ReactNode; label: string; checked?: boolean; onChoose(): void }) {
  return (
    <button
      type="button"
      className="wc-conv-menu-item"
      role={checked === undefined ? 'menuitem' : 'menuitemradio'}
      aria-checked={checked}
      tabIndex={-1}
      onClick={onChoose}
    >
      <span className="wc-conv-menu-icon">{icon}</span>
      <span>{label}</span>
    </button>
  );
}

/** The right-click menu of a row: pin, invite link (groups) and the three message settings. */
export function ConversationMenu({ conversation, pinned, x, y, onClose }: ConversationMenuProps) {
  const queryClient = useQueryClient();
  const menuRef = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState({ left: x, top: y });
  const current = effectiveMessageSetting(conversation);

  // Kept inside the window, then focused so the keys work at once.
  useLayoutEffect(() => {
    const menu = menuRef.current;
    if (!menu) return;
    const { width, height } = menu.getBoundingClientRect();
    setPlace({
      left: Math.max(EDGE, Math.min(x, window.innerWidth - width - EDGE)),
      top: Math.max(EDGE, Math.min(y, window.innerHeight - height - EDGE)),
    });
    menu.querySelector<HTMLElement>('[role^="menuitem"]')?.focus();
  }, [x, y]);

  useEffect(() => {
    const closeOutside = (event: PointerEvent) => {
      if (!menuRef.current?.contains(event.target as Node)) onClose();
    };
    window.addEventListener('pointerdown', closeOutside, true);
    window.addEventListener('blur', onClose);
    window.addEventListener('resize', onClose);
    return () => {
      window.removeEventListener('pointerdown', closeOutside, true);
      window.removeEventListener('blur', onClose);
      window.removeEventListener('resize', onClose);
    };
  }, [onClose]);

  const choose = (action: () => void) => () => {
    onClose();
    action();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const items = [...(menuRef.current?.querySelectorAll<HTMLElement>('[role^="menuitem"]') ?? [])];
    const at = items.indexOf(document.activeElement as HTMLElement);
    if (event.key === 'Escape') {
      event.preventDefault();
      onClose();
    } else if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      const step = event.key === 'ArrowDown' ? 1 : -1;
      items[(at + step + items.length) % items.length]?.focus();
    } else if (event.key === 'Tab') {
      event.preventDefault();
    }
  };

  return (
    <div
      ref={menuRef}
      className="wc-conv-menu"
      role="menu"
      aria-label="会话操作"
      style={{ left: place.left, top: place.top }}
      onKeyDown={onKeyDown}
      onContextMenu={(event) => event.preventDefault()}
    >
      <MenuItem
        icon={pinned ? <PinOff size={15} /> : <Pin size={15} />}
        label={pinned ? '取消置顶' : '置顶'}
        onChoose={choose(() => void setPinned(queryClient, conversation.id, !pinned))}
      />
      {conversation.type === 'group' && (
        <MenuItem icon={<Link2 size={15} />} label="复制邀请链接" onChoose={choose(() => void copyGroupInviteLink(conversation.id))} />
      )}
      <div className="wc-conv-menu-separator" role="separator" />
      {MESSAGE_SETTINGS.map((setting) => (
        <MenuItem
          key={setting}
          icon={setting === current ? <Check size={15} /> : null}
          label={MESSAGE_SETTING_LABELS[setting]}
          checked={setting === current}
          onChoose={choose(() => {
            if (setting !== current) void setMessageSetting(queryClient, conversation.id, setting);
          })}
        />
      ))}
    </div>
  );
}
