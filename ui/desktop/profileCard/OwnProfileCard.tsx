import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { Check } from 'lucide-react';
import { presenceLine } from '../../core/records/presence';
import { displayName } from '../../core/records/users';
import type { SignedInUser } from '../../core/records/types';
import { useAppStore } from '../../core/state/store';
import { openExternal } from '../../messaging/content/openExternal';
import { Avatar } from '../common/Avatar';
import { copyToClipboard } from '../common/clipboard';
import { useTimedFlag } from '../common/useFlag';
import { layerRoot } from '../common/layerRoot';
import { ownCardPlacement, type CardPlacement } from '../titlebar/placement';
import { BadgesRow, BioRow, CcwRow } from './cardRows';
import { useUserOnline } from './onlineStatus';
import './profileCard.css';

function IdButton({ id }: { id: number }) {
  const [copied, flag] = useTimedFlag(1_600);
  return (
    <button
      type="button"
      className="wc-card-id"
      title={copied ? '已复制' : '点击复制 ID'}
      onClick={() => {
        void copyToClipboard(String(id)).then((ok) => ok && flag());
      }}
    >
      ID {id}
      {copied && <Check size={12} aria-hidden="true" />}
    </button>
  );
}

function CardHead({ user }: { user: SignedInUser }) {
  const online = useUserOnline(user.id);
  const isOnline = online.data ? online.data.online !== false : true;
  const status = presenceLine({
    online: isOnline,
    presence_status: online.data?.presence_status ?? user.presence_status,
    presence_text: online.data ? online.data.presence_text : user.presence_text,
    is_bot: user.is_bot === true,
  });
  const name = displayName(user, '用户');
  return (
    <div className="wc-card-head">
      <div className="wc-card-avatar">
        <Avatar label={name} user={user} size="lg" />
        <span className="wc-card-online-dot" data-online={isOnline || undefined} aria-hidden="true" />
      </div>
      <div className="wc-card-identity">
        <strong className="wc-card-name">{name}</strong>
        <div className="wc-card-handle">
          <span>{user.username ? `@${user.username}` : '未设置用户名'}</span>
          <span aria-hidden="true">·</span>
          <IdButton id={user.id} />
        </div>
        <span className="wc-card-status">{status}</span>
      </div>
    </div>
  );
}

interface OwnProfileCardProps {
  user: SignedInUser;
  anchor: HTMLElement;
  onClose: (returnFocus: boolean) => void;
}

/** The signed-in user's own card, opened from the title bar. */
export function OwnProfileCard({ user, anchor, onClose }: OwnProfileCardProps) {
  const card = useRef<HTMLDivElement>(null);
  const [placement, setPlacement] = useState<CardPlacement | null>(null);
  const focused = useRef(false);
  const openSettingsTab = useAppStore((s) => s.openSettingsTab);
  const openUserSpace = useAppStore((s) => s.openUserSpace);

  const place = useCallback(() => {
    const element = card.current;
    const content = document.getElementById('root') ?? document.body;
    if (!element) return;
    const contentRect = content.getBoundingClientRect();
    const scale = content.offsetWidth > 0 ? contentRect.width / content.offsetWidth : 1;
    const next = ownCardPlacement({
      anchor: anchor.getBoundingClientRect(),
      content: contentRect,
      card: { width: element.offsetWidth, height: element.scrollHeight },
      scale,
    });
    setPlacement((current) =>
      current &&
      current.left === next.left &&
      current.top === next.top &&
      current.maxWidth === next.maxWidth &&
      current.maxHeight === next.maxHeight
        ? current
        : next,
    );
  }, [anchor]);

  useLayoutEffect(() => {
    place();
    window.addEventListener('resize', place);
    // Placed again whenever the window content or the card's own content changes size.
    const content = document.getElementById('root');
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(place);
    if (content) observer?.observe(content);
    if (card.current) observer?.observe(card.current);
    return () => {
      window.removeEventListener('resize', place);
      observer?.disconnect();
    };
  }, [place]);

  useEffect(() => {
    if (placement && !focused.current) {
      focused.current = true;
      card.current?.focus();
    }
  }, [placement]);

  useEffect(() => {
    const onPointer = (event: PointerEvent) => {
      const target = event.target as Node | null;
      if (target && (card.current?.contains(target) || anchor.contains(target))) return;
      onClose(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onClose(true);
    };
    const onBlur = () => onClose(false);
    document.addEventListener('pointerdown', onPointer, true);
    window.addEventListener('keydown', onKey);
    window.addEventListener('blur', onBlur);
    return () => {
      document.removeEventListener('pointerdown', onPointer, true);
      window.removeEventListener('keydown', onKey);
      window.removeEventListener('blur', onBlur);
    };
  }, [anchor, onClose]);

  /** Every action closes the card first. */
  const act = (run: () => void) => () => {
    onClose(false);
    run();
  };

  return createPortal(
    <div className="wc-card-layer" data-window-action="">
      <div
        ref={card}
        className="wc-own-card"
        role="dialog"
        aria-label="我的资料卡"
        tabIndex={-1}
        style={{
          visibility: placement ? 'visible' : 'hidden',
          left: placement?.left ?? 0,
          top: placement?.top ?? 0,
          maxWidth: placement?.maxWidth,
          maxHeight: placement?.maxHeight,
        }}
      >
        <CardHead user={user} />
        <div className="wc-card-rows">
          <BadgesRow user={user} />
          <BioRow user={user} onWrite={act(() => openSettingsTab('account'))} />
          <CcwRow user={user} onOpen={(url) => act(() => void openExternal(url))()} onBind={act(() => openSettingsTab('ccw'))} />
        </div>
        <footer className="wc-card-footer">
          <button type="button" className="wc-button" onClick={act(() => openSettingsTab('account'))}>
            编辑资料
          </button>
          <button type="button" className="wc-button wc-button-primary" onClick={act(() => openUserSpace(user.id))}>
            我的主页
          </button>
        </footer>
      </div>
    </div>,
    layerRoot(),
  );
}
