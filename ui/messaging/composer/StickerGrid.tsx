import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { thumbnailUrl } from '../../core/api/media';
import { favoriteStickersQuery, groupEmojisQuery } from './composerQueries';
import type { StickerRef } from './emojiRecent';

function StickerCell({ sticker, onSend, onBroken }: { sticker: StickerRef; onSend: (sticker: StickerRef) => void; onBroken?: () => void }) {
  const [broken, setBroken] = useState(false);
  const src = thumbnailUrl(sticker.url);
  const title = sticker.name ? `发送表情 ${sticker.name}` : '发送表情';
  return (
    <button type="button" className="cmp-sticker" title={title} aria-label={title} onClick={() => onSend(sticker)}>
      {src && !broken ? (
        <img
          src={src}
          alt=""
          draggable={false}
          onError={() => {
            setBroken(true);
            onBroken?.();
          }}
        />
      ) : (
        <span className="cmp-sticker-missing">不可用</span>
      )}
    </button>
  );
}

export function StickerCells({ stickers, onSend, onBroken }: { stickers: readonly StickerRef[]; onSend: (sticker: StickerRef) => void; onBroken?: (sticker: StickerRef) => void }) {
  return (
    <div className="cmp-sticker-grid">
      {stickers.map((sticker) => (
        <StickerCell key={sticker.url} sticker={sticker} onSend={onSend} onBroken={onBroken ? () => onBroken(sticker) : undefined} />
      ))}
    </div>
  );
}

export function FavoriteStickers({ onSend }: { onSend: (sticker: StickerRef) => void }) {
  const query = useQuery(favoriteStickersQuery());
  if (query.isPending) return <p className="cmp-panel-note">正在加载收藏表情…</p>;
  if (query.isError) {
    return (
      <p className="cmp-panel-note">
        收藏表情加载失败{' '}
        <button type="button" className="cmp-link-button" onClick={() => void query.refetch()}>
          重试
        </button>
      </p>
    );
  }
  if (query.data.length === 0) return <p className="cmp-panel-note">在聊天里的图片上右键「添加到表情」，同样会收进这里。</p>;
  return <StickerCells stickers={query.data} onSend={onSend} />;
}

export function GroupStickers({ conversationId, onSend }: { conversationId: number; onSend: (sticker: StickerRef) => void }) {
  const query = useQuery(groupEmojisQuery(conversationId));
  if (query.isPending) return <p className="cmp-panel-note">正在加载本群表情…</p>;
  if (query.isError) return <p className="cmp-panel-note">本群表情加载失败，请稍后再试</p>;
  if (query.data.length === 0) return <p className="cmp-panel-note">本群还没有群表情</p>;
  return (
    <>
      <p className="cmp-panel-heading">{query.data.length} / 60</p>
      <StickerCells stickers={query.data} onSend={onSend} />
    </>
  );
}
