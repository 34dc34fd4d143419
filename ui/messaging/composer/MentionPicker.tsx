import { Avatar } from '../../desktop/common/Avatar';
import { memberUserId } from '../../core/records/members';
import { MENTION_ALL_NAME, MENTION_ALL_REMAINING, mentionName, type MentionOption } from './mentionCandidates';

export function MentionPicker({
  options,
  active,
  searching,
  onChoose,
  onHover,
}: {
  options: readonly MentionOption[];
  active: number;
  searching: boolean;
  onChoose: (option: MentionOption) => void;
  onHover: (index: number) => void;
}) {
  return (
    <div className="cmp-popup cmp-mentions" role="listbox" aria-label="提醒谁">
      {options.length === 0 && <div className="cmp-popup-empty">{searching ? '正在搜索成员…' : '没有匹配的成员'}</div>}
      {options.map((option, index) => {
        const key = option.kind === 'all' ? 'all' : `m${memberUserId(option.member)}`;
        const name = option.kind === 'all' ? MENTION_ALL_NAME : mentionName(option.member);
        return (
          <div
            key={key}
            role="option"
            aria-selected={index === active}
            className={`cmp-option${index === active ? ' cmp-option--active' : ''}`}
            // Keep the caret in the editor: choose on mouse down.
            onMouseDown={(event) => {
              event.preventDefault();
              onChoose(option);
            }}
            onMouseEnter={() => onHover(index)}
          >
            {option.kind === 'member' ? (
              <Avatar label={name} user={option.member.user} toneKey={memberUserId(option.member)} size="sm" />
            ) : (
              <span className="cmp-option-all">@</span>
            )}
            <span className="cmp-option-name">{name}</span>
            {option.kind === 'all' && <span className="cmp-option-hint">剩余 {MENTION_ALL_REMAINING} 次</span>}
          </div>
        );
      })}
    </div>
  );
}
