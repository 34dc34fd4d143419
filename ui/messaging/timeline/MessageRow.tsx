// One timeline row: separators above it, then a centred notice or a message with avatar,
// sender line, bubble, reactions and the hover toolbar. Memoised on the message and its flags.
import { memo, useState, type MouseEvent } from 'react';
import { MessageBody } from '../content/MessageBody';
import { ReactionBar, SenderLine } from '../content/RowDecorations';
import type { MessageRenderContext } from '../content/renderContext';
import type { SenderTagOptions } from '../content/senderLine';
import { formatClock, parseTime } from '../../core/records/time';
import { FRESH_MS } from './constants';
import { isNoticeRow } from './rowLayout';
import type { RowActions } from './rowActions';
import { PendingMark, RowAvatar, RowToolbar } from './RowParts';
import { isSelectable } from './selection';
import type { TimelineRow } from './useTimelineData';

export interface MessageRowProps {
  row: TimelineRow;
  /** Placement against the previous row, as plain values so unchanged rows are not redrawn. */
  timeLabel: string | null;
  divider: boolean;
  grouped: boolean;
  mine: boolean;
  highlighted: boolean;
  selectionMode: boolean;
  selected: boolean;
  poked: boolean;
  /** The "+1" text on the last row, else null. */
  repeat: string | null;
  context: MessageRenderContext;
  senderOptions: SenderTagOptions;
  actions: RowActions;
}

function isFresh(createdAt: unknown): boolean {
  const time = parseTime(createdAt)?.getTime();
  return time !== undefined && Date.now() - time < FRESH_MS;
}

function Separators({ timeLabel, divider }: { timeLabel: string | null; divider: boolean }) {
  return (
    <>
      {divider && (
        <div className="tl-divider" role="separator">
          <span>以下是新消息</span>
        </div>
      )}
      {timeLabel && (
        <div className="tl-time" role="separator">
          <span>{timeLabel}</span>
        </div>
      )}
    </>
  );
}

function MessageRowInner(props: MessageRowProps) {
  const { row, timeLabel, divider, grouped, mine, highlighted, selectionMode, selected, poked, repeat, context, senderOptions, actions } = props;
  const { message, pending } = row;
  // Only a row drawn for the first time while its message is new slides in.
  const [fresh] = useState(() => isFresh(message.created_at));
  const notice = isNoticeRow(message);
  const selectable = selectionMode && isSelectable(message);

  const onContextMenu = (event: MouseEvent) => {
    event.preventDefault();
    actions.openMenu(row, event.clientX, event.clientY);
  };
  const onClick = (event: MouseEvent) => {
    if (selectionMode) actions.selectionClick(row, event);
  };
  const classes = [
    'tl-row-inner',
    fresh && 'tl-fresh',
    highlighted && 'tl-highlight',
    selected && 'tl-selected',
    selectionMode && 'tl-selecting',
  ]
    .filter(Boolean)
    .join(' ');

  if (notice) {
    return (
      <div className={classes} data-msgid={message.id} onContextMenu={onContextMenu}>
        <Separators timeLabel={timeLabel} divider={divider} />
        <div className="tl-notice">
          <MessageBody message={message} context={context} />
        </div>
      </div>
    );
  }

  return (
    <div
      className={classes}
      data-msgid={message.id}
      onClick={onClick}
      onPointerDown={selectionMode ? (event) => actions.selectionPointerDown(row, event) : undefined}
      onContextMenu={onContextMenu}
      onDoubleClick={selectionMode || pending ? undefined : (event) => {
        // Double clicks on the row's own controls (a poke on the avatar, reaction chips) are not quotes.
        if ((event.target as Element).closest('button, a, input, textarea')) return;
        actions.quote(message);
      }}
    >
      <Separators timeLabel={timeLabel} divider={divider} />
      <div className={`tl-msg${mine ? ' tl-msg--mine' : ''}${grouped ? ' tl-msg--grouped' : ''}`}>
        {selectionMode && (
          <span className={`tl-check${selected ? ' tl-check--on' : ''}${selectable ? '' : ' tl-check--off'}`} aria-hidden="true" />
        )}
        <div className="tl-gutter">
          {grouped ? (
            <time className="tl-gutter-time">{formatClock(message.created_at)}</time>
          ) : (
            <RowAvatar message={message} poked={poked} actions={actions} />
          )}
        </div>
        <div className="tl-main">
          {!grouped && <SenderLine message={message} options={senderOptions} />}
          <div className="tl-bubble-line">
            <div className={`tl-bubble${pending ? ' tl-bubble--pending' : ''}`}>
              <MessageBody message={message} context={context} />
            </div>
            {pending && <PendingMark entry={pending} actions={actions} />}
          </div>
          {!pending && (
            <ReactionBar
              message={message}
              onToggle={(emoji) => actions.toggleReaction(message, emoji)}
              onOpenPicker={(event) => actions.openPicker(message, event.currentTarget as HTMLElement)}
            />
          )}
          {repeat !== null && (
            <button
              type="button"
              className="tl-repeat"
              title="跟着复读一句"
              onClick={(event) => {
                event.stopPropagation();
                actions.repeat(repeat);
              }}
            >
              +1
            </button>
          )}
          {selectable && !selected && (
            <button
              type="button"
              className="tl-select-to"
              title="从上次点选的消息一直选到这条（Shift + 点选同效）"
              onClick={(event) => {
                event.stopPropagation();
                actions.selectTo(row);
              }}
            >
              选到这里
            </button>
          )}
        </div>
        {!selectionMode && !pending && <RowToolbar row={row} actions={actions} />}
      </div>
    </div>
  );
}

export const MessageRow = memo(MessageRowInner);
