// The emoji panel: search, recent, the emoji table, favourite stickers and the group's emojis.
import { useState, type KeyboardEvent } from 'react';
import { EMOJI_CATEGORIES, FREQUENT_EMOJIS, SEARCH_SUGGESTIONS, searchEmojis } from './emojiTable';
import { clearRecent, readRecent, type RecentEmojis, type StickerRef } from './emojiRecent';
import { openingTab, readEmojiTab, writeEmojiTab, type EmojiTab } from './preferences';
import { FavoriteStickers, GroupStickers, StickerCells } from './StickerGrid';

const TAB_LABELS: Record<EmojiTab, string> = {
  search: '搜索',
  recent: '最近使用',
  emoji: 'Emoji',
  favorites: '收藏表情',
  group: '本群表情',
};

function Glyphs({ glyphs, onChoose }: { glyphs: readonly string[]; onChoose: (glyph: string) => void }) {
  return (
    <div className="cmp-emoji-grid">
      {glyphs.map((glyph) => (
        <button
          key={glyph}
          type="button"
          className="cmp-emoji"
          aria-label={glyph}
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => onChoose(glyph)}
        >
          {glyph}
        </button>
      ))}
    </div>
  );
}

function SearchTab({ onChoose }: { onChoose: (glyph: string) => void }) {
  const [query, setQuery] = useState('');
  const results = searchEmojis(query);
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter' || event.nativeEvent.isComposing) return;
    event.preventDefault();
    if (results[0]) onChoose(results[0].glyph);
  };
  return (
    <>
      <input className="cmp-emoji-search" placeholder="搜索表情" aria-label="搜索表情" value={query} autoFocus onChange={(e) => setQuery(e.target.value)} onKeyDown={onKeyDown} />
      {query.trim() === '' ? (
        <div className="cmp-emoji-suggestions">
          {SEARCH_SUGGESTIONS.map((word) => (
            <button key={word} type="button" className="cmp-chip" onClick={() => setQuery(word)}>
              {word}
            </button>
          ))}
        </div>
      ) : results.length === 0 ? (
        <p className="cmp-panel-note">没有找到和「{query.trim()}」有关的表情</p>
      ) : (
        <Glyphs glyphs={results.map((row) => row.glyph)} onChoose={onChoose} />
      )}
    </>
  );
}

export interface EmojiPanelProps {
  userId: number | null;
  isGroup: boolean;
  conversationId: number;
  onEmoji: (glyph: string) => void;
  onSticker: (sticker: StickerRef) => void;
}

export function EmojiPanel({ userId, isGroup, conversationId, onEmoji, onSticker }: EmojiPanelProps) {
  const [recent, setRecent] = useState<RecentEmojis>(() => readRecent(userId));
  const hasRecent = recent.emojis.length > 0 || recent.stickers.length > 0;
  const [tab, setTab] = useState<EmojiTab>(() => openingTab(readEmojiTab(), isGroup, hasRecent));
  const tabs: EmojiTab[] = ['search', 'recent', 'emoji', 'favorites', ...(isGroup ? (['group'] as const) : [])];
  const choose = (next: EmojiTab) => {
    setTab(next);
    writeEmojiTab(next);
  };
  return (
    <div className="cmp-popup cmp-emoji-panel" role="dialog" aria-label="表情">
      <div className="cmp-emoji-tabs" role="tablist">
        {tabs.map((id) => (
          <button key={id} type="button" role="tab" aria-selected={tab === id} onMouseDown={(e) => e.preventDefault()} onClick={() => choose(id)}>
            {TAB_LABELS[id]}
          </button>
        ))}
      </div>
      <div className="cmp-emoji-body">
        {tab === 'search' && <SearchTab onChoose={onEmoji} />}
        {tab === 'recent' &&
          (hasRecent ? (
            <>
              <p className="cmp-panel-heading">
                最近用过的 Emoji
                <button type="button" className="cmp-link-button" onClick={() => setRecent(clearRecent(userId))}>
                  清空
                </button>
              </p>
              <Glyphs glyphs={recent.emojis} onChoose={onEmoji} />
              <p className="cmp-panel-heading">最近发过的表情</p>
              <StickerCells
                stickers={recent.stickers}
                onSend={onSticker}
                onBroken={(broken) => setRecent((r) => ({ ...r, stickers: r.stickers.filter((s) => s.url !== broken.url) }))}
              />
            </>
          ) : (
            <p className="cmp-panel-note">
              还没有最近使用的表情
              <br />
              用过的 Emoji 和发过的表情会出现在这里
            </p>
          ))}
        {tab === 'emoji' && (
          <>
            <p className="cmp-panel-heading">常用</p>
            <Glyphs glyphs={FREQUENT_EMOJIS} onChoose={onEmoji} />
            {EMOJI_CATEGORIES.map((category) => (
              <section key={category.title}>
                <p className="cmp-panel-heading">{category.title}</p>
                <Glyphs glyphs={category.rows.map((row) => row.glyph)} onChoose={onEmoji} />
              </section>
            ))}
          </>
        )}
        {tab === 'favorites' && <FavoriteStickers onSend={onSticker} />}
        {tab === 'group' && isGroup && <GroupStickers conversationId={conversationId} onSend={onSticker} />}
      </div>
    </div>
  );
}
