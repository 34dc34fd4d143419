// The full reaction picker: recent reactions, the common set and the categories.
import type { Message } from '../../core/records/types';
import { Popover } from './Popover';
import { COMMON_REACTIONS, REACTION_CATEGORIES } from './reactionEmojis';

interface ReactionPickerProps {
  x: number;
  y: number;
  message: Message;
  recent: readonly string[];
  onPick(emoji: string): void;
  onClose(): void;
}

function Section({ title, emojis, mine, onPick }: { title: string; emojis: readonly string[]; mine: ReadonlySet<string>; onPick(emoji: string): void }) {
  if (emojis.length === 0) return null;
  return (
    <section className="tl-picker-section" aria-label={title}>
      <h3>{title}</h3>
      <div className="tl-picker-grid">
        {emojis.map((emoji) => (
          <button
            key={emoji}
            type="button"
            className={`tl-picker-emoji${mine.has(emoji) ? ' tl-picker-emoji--mine' : ''}`}
            title={mine.has(emoji) ? '已回应，再点取消' : undefined}
            aria-label={emoji}
            onClick={() => onPick(emoji)}
          >
            {emoji}
          </button>
        ))}
      </div>
    </section>
  );
}

export function ReactionPicker({ x, y, message, recent, onPick, onClose }: ReactionPickerProps) {
  const mine = new Set(
    (Array.isArray(message.reactions) ? message.reactions : [])
      .filter((reaction) => reaction?.reacted_by_me === true && typeof reaction.emoji === 'string')
      .map((reaction) => reaction.emoji as string),
  );
  const pick = (emoji: string) => {
    onClose();
    onPick(emoji);
  };
  return (
    <Popover x={x} y={y} onClose={onClose} label="表情回应" className="tl-picker">
      <Section title="最近使用" emojis={recent} mine={mine} onPick={pick} />
      <Section title="常用" emojis={COMMON_REACTIONS} mine={mine} onPick={pick} />
      {REACTION_CATEGORIES.map((category) => (
        <Section key={category.name} title={category.name} emojis={category.emojis} mine={mine} onPick={pick} />
      ))}
    </Popover>
  );
}
