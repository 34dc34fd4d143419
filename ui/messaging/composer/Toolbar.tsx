import { AtSign, Bot, Image, Mic, Smile, Square, X } from 'lucide-react';
import { useRef } from 'react';
import type { Conversation } from '../../core/records/types';
import { recordingClock } from './voice/clipAnalysis';
import { composerTools } from './toolSlots';

export interface ToolbarProps {
  conversationId: number;
  conversation: Conversation | undefined;
  isGroup: boolean;
  emojiOpen: boolean;
  hasCommands: boolean;
  recordingMs: number | null;
  voiceDisabled: boolean;
  onEmoji: () => void;
  onMention: () => void;
  onPictures: (files: File[]) => void;
  onVoice: () => void;
  onCancelRecording: () => void;
  onCommands: () => void;
}

export function Toolbar(props: ToolbarProps) {
  const fileInput = useRef<HTMLInputElement>(null);
  const recording = props.recordingMs !== null;
  const keepFocus = (event: React.MouseEvent) => event.preventDefault();
  return (
    <div className="cmp-toolbar" role="toolbar" aria-label="输入工具">
      <button type="button" className={`cmp-tool${props.emojiOpen ? ' cmp-tool--on' : ''}`} title="表情" aria-label="表情" onMouseDown={keepFocus} onClick={props.onEmoji}>
        <Smile size={18} />
      </button>
      {props.isGroup && (
        <button type="button" className="cmp-tool" title="@ 群成员" aria-label="@ 群成员" onMouseDown={keepFocus} onClick={props.onMention}>
          <AtSign size={18} />
        </button>
      )}
      <button type="button" className="cmp-tool" title="图片（也可以直接粘贴或拖进来）" aria-label="图片（也可以直接粘贴或拖进来）" onClick={() => fileInput.current?.click()}>
        <Image size={18} />
      </button>
      <input
        ref={fileInput}
        type="file"
        accept="image/*"
        multiple
        hidden
        data-testid="composer-picture-input"
        onChange={(event) => {
          props.onPictures(Array.from(event.target.files ?? []));
          event.target.value = '';
        }}
      />
      <button
        type="button"
        className={`cmp-tool${recording ? ' cmp-tool--recording' : ''}`}
        title={recording ? '结束录音' : '语音消息'}
        aria-label={recording ? '结束录音' : '语音消息'}
        disabled={!recording && props.voiceDisabled}
        onClick={props.onVoice}
      >
        {recording ? <Square size={16} /> : <Mic size={18} />}
      </button>
      {recording && (
        <span className="cmp-recording" role="status">
          录音中 {recordingClock(props.recordingMs ?? 0)}
          <button type="button" className="cmp-link-button" onClick={props.onCancelRecording}>
            <X size={12} aria-hidden="true" />
            取消
          </button>
        </span>
      )}
      {props.isGroup && props.hasCommands && (
        <button type="button" className="cmp-tool" title="机器人指令" aria-label="机器人指令" onMouseDown={keepFocus} onClick={props.onCommands}>
          <Bot size={18} />
        </button>
      )}
      <span className="cmp-toolbar-spacer" />
      {composerTools().map(({ id, component: Tool }) => (
        <Tool key={id} conversationId={props.conversationId} conversation={props.conversation} />
      ))}
    </div>
  );
}
