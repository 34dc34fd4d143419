import type { MouseEvent } from 'react';
import type { Message } from '../../core/records/types';
import { ExternalLink } from './ExternalLink';
import { componentLook } from './markup/componentLook';
import { interactionOf, type BotComponent } from './markup/components';
import { metadataOf } from './messageBasics';
import type { MessageRenderContext } from './renderContext';

interface BotActionProps {
  component: BotComponent;
  message: Message;
  context: MessageRenderContext;
  minWidth?: number;
}

/** One bot button or link, in the look its current component state gives it. */
export function BotAction({ component, message, context, minWidth }: BotActionProps) {
  const look = componentLook(metadataOf(message), component.componentId);
  const label = look.label ?? component.label;
  const style = minWidth ? { ...look.style, minWidth } : look.style;
  const className = ['wx-msg-action', look.variant ? `wx-msg-action--${look.variant}` : ''].filter(Boolean).join(' ');
  if (component.action === 'open' && component.href) {
    if (look.disabled) {
      return (
        <span className={className} style={style} aria-disabled="true">
          {label}
        </span>
      );
    }
    return (
      <ExternalLink href={component.href} className={className} style={style}>
        {label}
      </ExternalLink>
    );
  }
  const onClick = (event: MouseEvent<HTMLButtonElement>) => {
    event.stopPropagation();
    if (component.action === 'input') context.onComposerInsert?.(component.value ?? '');
    else context.onBotCallback?.(interactionOf(component, label), message);
  };
  return (
    <button type="button" className={className} style={style} disabled={look.disabled} onClick={onClick}>
      {label}
    </button>
  );
}

/** Width that fits the longest label of a row, between 64 and 160 pixels. */
export function actionMinWidth(components: readonly BotComponent[]): number {
  const longest = components.reduce((max, component) => Math.max(max, Array.from(component.label).length), 0);
  return Math.max(64, Math.min(160, 14 * longest + 36));
}

interface BotActionRowProps {
  components: readonly BotComponent[];
  message: Message;
  context: MessageRenderContext;
}

export function BotActionRow({ components, message, context }: BotActionRowProps) {
  const minWidth = actionMinWidth(components);
  return (
    <div className="wx-msg-action-row">
      {components.map((component, index) => (
        <BotAction key={index} component={component} message={message} context={context} minWidth={minWidth} />
      ))}
    </div>
  );
}
