import type { MouseEvent } from 'react';
import type { Message } from '../../core/records/types';
import { contentOf } from './messageBasics';
import type { MessageRenderContext } from './renderContext';
import { pokeOf } from './systemNotice';

export function RecalledNotice() {
  return <div className="wx-msg-notice">消息已撤回</div>;
}

function PokeName({ userId, name, context }: { userId: number; name: string; context: MessageRenderContext }) {
  const onClick = (event: MouseEvent) => {
    event.stopPropagation();
    context.onOpenProfile?.(userId);
  };
  return (
    <button type="button" className="wx-msg-notice-name" onClick={onClick}>
      {userId === context.currentUserId ? '你' : name}
    </button>
  );
}

/** A centred system notice: a poke sentence with clickable names, else the text. */
export function SystemNotice({ message, context }: { message: Message; context: MessageRenderContext }) {
  const poke = pokeOf(message);
  if (!poke) return <div className="wx-msg-notice">{contentOf(message) || '系统消息'}</div>;
  return (
    <div className="wx-msg-notice">
      <PokeName userId={poke.actorId} name={poke.actorName} context={context} />{' '}
      <span>{`${poke.action}了${poke.action}`}</span>{' '}
      <PokeName userId={poke.userId} name={poke.userName} context={context} />
      {poke.suffix && <span> {poke.suffix}</span>}
    </div>
  );
}
