// Menus, pickers and dialogs opened from the timeline's rows.
import { BundleViewer } from '../content/BundleViewer';
import { PictureViewer } from '../content/PictureViewer';
import type { MessageRenderContext } from '../content/renderContext';
import { Dialog } from '../../desktop/common/Dialog';
import { timelineExtensions } from './chatSlots';
import { ForwardDialog } from './ForwardDialog';
import type { MenuFacts } from './messageMenu';
import { MessageMenu, PendingMenu } from './MessageMenu';
import { pendingSource } from './pendingSource';
import { quickReactions } from './reactionRecent';
import { ReactionPicker } from './ReactionPicker';
import type { Popups, useRowActions } from './useRowActions';

interface TimelinePopupsProps {
  conversationId: number;
  popups: Popups;
  operations: ReturnType<typeof useRowActions>;
  facts: Omit<MenuFacts, 'pictureAddress' | 'isTodo'>;
  context: MessageRenderContext;
  conversation: Parameters<NonNullable<ReturnType<typeof timelineExtensions>['todo']>['isTodo']>[1];
  onForwarded(): void;
}

export function TimelinePopups({ conversationId, popups, operations, facts, context, conversation, onForwarded }: TimelinePopupsProps) {
  const { patch, runMenu, react, recall } = operations;
  const { menu, picker, forward, confirmRecall, viewer, bundle, recent } = popups;
  const todo = timelineExtensions().todo;
  return (
    <>
      {menu && menu.row.pending && (
        <PendingMenu
          x={menu.x}
          y={menu.y}
          entry={menu.row.pending}
          onRetry={() => pendingSource().retry(conversationId, menu.row.pending!.nonce)}
          onDiscard={() => pendingSource().discard(conversationId, menu.row.pending!.nonce)}
          onClose={() => patch({ menu: null })}
        />
      )}
      {menu && !menu.row.pending && (
        <MessageMenu
          x={menu.x}
          y={menu.y}
          message={menu.row.message}
          facts={{ ...facts, pictureAddress: menu.picture, isTodo: todo?.isTodo(menu.row.message, conversation) ?? false }}
          quick={quickReactions(recent)}
          onReact={(emoji) => react(menu.row.message, emoji)}
          onOpenPicker={() => patch({ picker: { message: menu.row.message, x: menu.x, y: menu.y } })}
          onAction={(action) => runMenu(action, menu)}
          onClose={() => patch({ menu: null })}
        />
      )}
      {picker && (
        <ReactionPicker
          x={picker.x}
          y={picker.y}
          message={picker.message}
          recent={recent}
          onPick={(emoji) => react(picker.message, emoji)}
          onClose={() => patch({ picker: null })}
        />
      )}
      {forward && (
        <ForwardDialog
          sourceId={conversationId}
          messageIds={forward}
          onDone={() => {
            patch({ forward: null });
            onForwarded();
          }}
          onClose={() => patch({ forward: null })}
        />
      )}
      {confirmRecall && (
        <Dialog
          title="撤回消息"
          onClose={() => patch({ confirmRecall: null })}
          footer={
            <>
              <button type="button" className="wc-button" onClick={() => patch({ confirmRecall: null })}>
                取消
              </button>
              <button
                type="button"
                className="wc-button wc-button-primary"
                onClick={() => {
                  const message = confirmRecall;
                  patch({ confirmRecall: null });
                  recall(message);
                }}
              >
                撤回
              </button>
            </>
          }
        >
          <p>确定要撤回这条消息吗？撤回后其他人将看不到它。</p>
        </Dialog>
      )}
      {viewer && <PictureViewer images={viewer.images} index={viewer.index} onClose={() => patch({ viewer: null })} />}
      {bundle && <BundleViewer bundle={bundle} context={context} onClose={() => patch({ bundle: null })} />}
    </>
  );
}
