// The composer of one conversation: editor, pickers, staged media, mute state and sending.
import { useQuery } from '@tanstack/react-query';
import { useCallback, useEffect, useRef, useState, type ClipboardEvent, type DragEvent, type KeyboardEvent } from 'react';
import { canManage } from '../../core/records/conversations';
import { sharesTyping } from '../../core/records/users';
import { moderationMeQuery, useMuteState } from '../../core/state/mute';
import { selectCurrentUserId, useAppStore } from '../../core/state/store';
import { outbox } from '../outbox/register';
import type { SendRequest } from '../outbox/types';
import type { ComposerHandle, ComposerSlotProps, QuoteDraft } from '../timeline/chatSlots';
import { parameterInProgress, type BotCommand } from './botCommands';
import { CommandHint, CommandPicker } from './CommandPicker';
import { botCommandsQuery } from './composerQueries';
import { clearDraft, saveDraft, takeDraft } from './drafts';
import * as dom from './editorDom';
import { readEditorText, tokensIn } from './editorText';
import { EmojiPanel } from './EmojiPanel';
import { rememberEmoji, rememberSticker, stickerRequest, type StickerRef } from './emojiRecent';
import { HeightHandle } from './HeightHandle';
import { readHeight } from './preferences';
import { MENTION_ALL_TOKEN, tokenForMember, type MentionOption } from './mentionCandidates';
import { MentionPicker } from './MentionPicker';
import { MutedNotice } from './MutedNotice';
import { PictureConfirmDialog } from './PictureConfirmDialog';
import { isPictureFile } from './pictureIntake';
import { QuoteBar } from './QuoteBar';
import { confirmDialogRequest, decideSend, lengthCounter, MAX_TEXT } from './sendRequest';
import { StagedPictures, StagedVoiceClip } from './StagedMedia';
import { Toolbar } from './Toolbar';
import { typingNotices } from './typingInstance';
import { useComposerMedia } from './useComposerMedia';
import { usePickers } from './usePickers';
import './composer.css';

const NAVIGATION_KEYS = new Set(['ArrowUp', 'ArrowDown', 'Enter', 'Tab', 'Escape']);

export function ComposerView({ conversationId, conversation, bindHandle, scrollToLatest, showError }: ComposerSlotProps) {
  const editor = useRef<HTMLDivElement>(null);
  const currentUser = useAppStore((s) => s.currentUser);
  const userId = useAppStore(selectCurrentUserId);
  const signedIn = useAppStore((s) => s.token !== null);
  const isGroup = conversation?.type === 'group';
  const canMentionAll = isGroup && !!conversation && canManage(conversation, userId);
  useQuery({ ...moderationMeQuery(), enabled: signedIn });
  const muted = useMuteState((s) => s.isMuted);
  const mutedUntil = useMuteState((s) => s.mutedUntil);
  const muteReason = useMuteState((s) => s.muteReason);

  const [text, setText] = useState('');
  const [height, setHeight] = useState(readHeight);
  const [quote, setQuote] = useState<QuoteDraft | null>(null);
  const media = useComposerMedia(showError);
  const commandsQuery = useQuery({ ...botCommandsQuery(conversationId), enabled: isGroup });
  const commands = commandsQuery.data ?? [];
  const pickers = usePickers({ conversationId, isGroup, canMentionAll, commands, text });
  const { picker, setPicker, evaluate } = pickers;

  const latest = useRef({ muted, quote, currentUser, conversationId, scrollToLatest, showError });
  latest.current = { muted, quote, currentUser, conversationId, scrollToLatest, showError };

  const textChanged = useCallback(() => {
    const root = editor.current;
    if (!root) return;
    const plain = readEditorText(root);
    setText(plain);
    const { currentUser: user, muted: isMuted } = latest.current;
    typingNotices.textChanged(conversationId, plain, { shareTyping: sharesTyping(user), muted: isMuted });
    evaluate(root, true);
  }, [conversationId, evaluate]);

  /** Hands a request to the outbox; the timeline follows the newest message. */
  const dispatch = (request: SendRequest) => {
    const user = latest.current.currentUser;
    if (!user) return;
    latest.current.scrollToLatest();
    outbox.send(conversationId, user, request);
    typingNotices.messageSent(conversationId);
  };

  const send = () => {
    const root = editor.current;
    if (!root || muted) return;
    const decision = decideSend({
      text: readEditorText(root),
      tokens: tokensIn(root),
      quote: quote ? { ...quote } : null,
      pictures: media.pictures.map((p) => p.file),
      voice: media.voice,
    });
    if (decision.kind === 'nothing') return;
    if (decision.kind === 'error') {
      showError(decision.text);
      return;
    }
    root.textContent = '';
    setText('');
    clearDraft(conversationId);
    setQuote(null);
    setPicker(null);
    media.clearStaged();
    showError(null);
    dispatch(decision.request);
    root.focus();
  };

  const sendFromDialog = () => {
    if (muted || !media.confirm) return;
    const decision = confirmDialogRequest(media.confirm.caption, quote ? { ...quote } : null, media.confirm.pictures.map((p) => p.file));
    if (decision.kind !== 'send') return;
    media.takeConfirm();
    setQuote(null);
    showError(null);
    dispatch(decision.request);
  };

  const chooseMention = (option: MentionOption) => {
    const root = editor.current;
    if (!root || picker?.kind !== 'mention') return;
    dom.replaceQueryWithToken(root, picker.query, option.kind === 'all' ? MENTION_ALL_TOKEN : tokenForMember(option.member));
    setPicker(null);
    textChanged();
  };

  const chooseCommand = (command: BotCommand) => {
    const root = editor.current;
    if (!root) return;
    root.focus();
    dom.replaceLeadingCommand(root, `${command.name} `);
    setPicker(null);
    textChanged();
  };

  const closeSomething = (): boolean => {
    if (picker?.kind === 'mention' || picker?.kind === 'command' || picker?.kind === 'emoji') {
      setPicker(null);
      return true;
    }
    if (quote) {
      setQuote(null);
      return true;
    }
    return false;
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.nativeEvent.isComposing || event.keyCode === 229) return;
    const root = editor.current!;
    const { key } = event;
    const choices = picker?.kind === 'mention' ? pickers.mentionChoices : picker?.kind === 'command' ? pickers.commandChoices : [];
    if ((picker?.kind === 'mention' || picker?.kind === 'command') && choices.length > 0) {
      if (key === 'ArrowUp' || key === 'ArrowDown') {
        event.preventDefault();
        pickers.move(key === 'ArrowUp' ? -1 : 1);
        return;
      }
      if (key === 'Enter' || key === 'Tab') {
        event.preventDefault();
        if (picker.kind === 'mention') {
          chooseMention(pickers.mentionChoices[pickers.active]);
          return;
        }
        const command = pickers.commandChoices[pickers.active];
        if (key === 'Enter' && readEditorText(root).trim().toLowerCase() === command.name.toLowerCase()) send();
        else chooseCommand(command);
        return;
      }
    }
    if (key === 'Escape') {
      if (closeSomething()) event.preventDefault();
      return;
    }
    if (key === 'Enter') {
      if (event.ctrlKey || event.metaKey) {
        event.preventDefault();
        if (!document.execCommand('insertLineBreak')) dom.insertTextAtCaret(root, '\n');
        textChanged();
        return;
      }
      if (event.shiftKey) return;
      event.preventDefault();
      send();
      return;
    }
    if (key === 'Backspace' && dom.removeTokenBeforeCaret(root)) {
      event.preventDefault();
      textChanged();
    }
  };

  const onPaste = (event: ClipboardEvent<HTMLDivElement>) => {
    const files = Array.from(event.clipboardData.files ?? []).filter(isPictureFile);
    event.preventDefault();
    if (files.length > 0) {
      media.stageFiles(files);
      return;
    }
    const plain = event.clipboardData.getData('text/plain').replace(/\r\n?/g, '\n');
    if (!document.execCommand('insertText', false, plain)) {
      dom.insertTextAtCaret(editor.current!, plain);
      textChanged();
    }
  };

  // Text dragged in arrives as plain text; files are taken by the chat column.
  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    if (Array.from(event.dataTransfer.types).includes('Files')) return;
    const plain = event.dataTransfer.getData('text/plain');
    event.preventDefault();
    if (plain) {
      dom.insertTextAtCaret(editor.current!, plain);
      textChanged();
    }
  };

  const openMentionPicker = () => {
    const root = editor.current;
    if (!root) return;
    root.focus();
    const before = dom.textBeforeCaret(root) ?? readEditorText(root);
    dom.insertTextAtCaret(root, before === '' || /\s$/.test(before) ? '@' : ' @');
    textChanged();
  };

  const chooseEmoji = (glyph: string) => {
    const root = editor.current;
    if (!root) return;
    dom.insertTextAtCaret(root, glyph);
    rememberEmoji(userId, glyph);
    textChanged();
  };

  const sendSticker = (sticker: StickerRef) => {
    if (muted) return;
    dispatch(stickerRequest(sticker));
    rememberSticker(userId, sticker);
    setPicker(null);
  };

  // The handle the chat column and the timeline call.
  useEffect(() => {
    const handle: ComposerHandle = {
      insertQuote(next, mention) {
        const root = editor.current;
        setQuote(next);
        if (root && mention && isGroup && !tokensIn(root).some((token) => token.userId === mention.user_id)) {
          dom.insertTokenAtCaret(root, { userId: mention.user_id, name: mention.name, all: false });
        }
        root?.focus();
        if (root && !dom.caretRange(root)) dom.placeCaretAtEnd(root);
        textChanged();
      },
      insertMention(member) {
        const root = editor.current;
        if (!root) return;
        root.focus();
        dom.insertTokenAtCaret(root, tokenForMember(member));
        textChanged();
      },
      insertTextAtStart(value) {
        const root = editor.current;
        if (!root) return;
        dom.insertAtStart(root, value);
        root.focus();
        dom.placeCaretAtEnd(root);
        textChanged();
      },
      stageFiles: (files) => media.stageFiles(files),
      focus: () => editor.current?.focus(),
    };
    bindHandle(handle);
    return () => bindHandle(null);
  }, [bindHandle, isGroup, media.stageFiles, textChanged]);

  // Drafts: the text survives a conversation switch as plain text.
  useEffect(() => {
    const root = editor.current;
    const draft = takeDraft(conversationId);
    if (root && draft) {
      dom.setPlainText(root, draft);
      setText(readEditorText(root));
    }
    return () => {
      if (root) saveDraft(conversationId, readEditorText(root));
    };
  }, [conversationId]);

  const trimmedEmpty = text.trim() === '';
  const nothing = trimmedEmpty && media.pictures.length === 0 && !media.voice;
  const counter = lengthCounter(text);
  const overLimit = text.trim().length > MAX_TEXT;
  const paramHint = picker === null ? parameterInProgress(text, commands) : null;

  return (
    <div className={`cmp-root${muted ? ' cmp-root--muted' : ''}`} style={muted ? undefined : { height }} data-testid="composer">
      {muted && <MutedNotice mutedUntil={mutedUntil} reason={muteReason} />}
      {/* The editor stays mounted while muted, so its text and the handle survive. */}
      <div className="cmp-body" hidden={muted}>
        <HeightHandle height={height} onHeight={setHeight} />
        <div className="cmp-popups">
          {picker?.kind === 'mention' && isGroup && (
            <MentionPicker
              options={pickers.mentionChoices}
              active={pickers.active}
              searching={pickers.mentionSearching}
              onChoose={chooseMention}
              onHover={pickers.setActive}
            />
          )}
          {picker?.kind === 'command' && pickers.commandChoices.length > 0 && (
            <CommandPicker commands={pickers.commandChoices} active={pickers.active} onChoose={chooseCommand} onHover={pickers.setActive} />
          )}
          {picker?.kind === 'emoji' && (
            <EmojiPanel userId={userId} isGroup={isGroup} conversationId={conversationId} onEmoji={chooseEmoji} onSticker={sendSticker} />
          )}
        </div>
        {quote && <QuoteBar quote={quote} onClear={() => setQuote(null)} />}
        {media.pictures.length > 0 && (
          <StagedPictures pictures={media.pictures} onRemove={media.removePicture} onConfirmMode={media.switchToConfirm} />
        )}
        {media.voice && <StagedVoiceClip url={media.voice.url} durationMs={media.voice.durationMs} onRemove={media.removeVoice} />}
        <Toolbar
          conversationId={conversationId}
          conversation={conversation}
          isGroup={isGroup}
          emojiOpen={picker?.kind === 'emoji'}
          hasCommands={commands.length > 0}
          recordingMs={media.recordingMs}
          voiceDisabled={media.pictures.length > 0 || media.voice !== null}
          onEmoji={() => setPicker(picker?.kind === 'emoji' ? null : { kind: 'emoji' })}
          onMention={openMentionPicker}
          onPictures={media.stageFiles}
          onVoice={media.toggleRecording}
          onCancelRecording={media.cancelRecording}
          onCommands={() => {
            editor.current?.focus();
            setPicker({ kind: 'command', all: true });
          }}
        />
        {paramHint && <CommandHint command={paramHint.command} index={paramHint.index} />}
        <div
          ref={editor}
          className={`cmp-editor${text === '' ? ' cmp-editor--empty' : ''}`}
          contentEditable
          suppressContentEditableWarning
          role="textbox"
          aria-multiline="true"
          aria-label="输入消息"
          data-placeholder={isGroup ? '发消息，@ 可以提醒群成员' : '发消息'}
          spellCheck={false}
          onInput={textChanged}
          onKeyDown={onKeyDown}
          onKeyUp={(event) => {
            if (!NAVIGATION_KEYS.has(event.key)) evaluate(event.currentTarget, false);
          }}
          onClick={(event) => evaluate(event.currentTarget, false)}
          onPaste={onPaste}
          onDrop={onDrop}
        />
        <div className="cmp-footer">
          <span className="cmp-footer-keys">Enter 发送 · Shift+Enter 换行</span>
          {counter && <span className={`cmp-counter${counter.over ? ' cmp-counter--over' : ''}`}>{counter.label}</span>}
          <button type="button" className="wc-button wc-button-primary cmp-send" disabled={nothing || media.recordingMs !== null || overLimit} onClick={send}>
            发送
          </button>
        </div>
      </div>
      {media.confirm && (
        <PictureConfirmDialog
          state={media.confirm}
          muted={muted}
          onCaption={(caption) => media.updateConfirm({ caption })}
          onRemove={media.removeConfirmPicture}
          onAdd={media.stageFiles}
          onInline={() => {
            const caption = media.switchToInline();
            const root = editor.current;
            if (root && caption) {
              dom.insertTextAtCaret(root, caption);
              textChanged();
            }
          }}
          onCancel={media.closeConfirm}
          onSend={sendFromDialog}
        />
      )}
    </div>
  );
}
