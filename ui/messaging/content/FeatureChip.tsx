import type { MouseEvent } from 'react';
import type { Message } from '../../core/records/types';
import { fileOf, taskEventOf } from './featurePayloads';
import { integer, own, str } from './guards';
import type { FeatureKind, MessageRenderContext } from './renderContext';
import { shareCardOf } from './shareCard';
import { summarizeMessage } from './summary';

/** One-line stand-in for a community card when no feature draws it. */
export function featureChipText(kind: FeatureKind, message: Message): string {
  switch (kind) {
    case 'poll':
      return '[投票]';
    case 'file':
      return `[文件] ${str(own(fileOf(message), 'name')) ?? ''}`.trim();
    case 'task_card':
      return `[任务] ${str(own(shareCardOf(message)?.data, 'title')) ?? ''}`.trim();
    case 'task_event':
      return `[任务] ${str(own(taskEventOf(message), 'title')) ?? ''}`.trim();
    default:
      return summarizeMessage(message);
  }
}

export function FeatureChip({ kind, message, context }: { kind: FeatureKind; message: Message; context: MessageRenderContext }) {
  const taskId =
    kind === 'task_card'
      ? integer(own(shareCardOf(message)?.data, 'task_id'))
      : kind === 'task_event'
        ? integer(own(taskEventOf(message), 'task_id'))
        : undefined;
  if (taskId !== undefined && context.onOpenTask) {
    const onClick = (event: MouseEvent) => {
      event.stopPropagation();
      context.onOpenTask?.(taskId);
    };
    return (
      <button type="button" className="wx-msg-chip" onClick={onClick}>
        {featureChipText(kind, message)}
      </button>
    );
  }
  return <span className="wx-msg-chip">{featureChipText(kind, message)}</span>;
}
