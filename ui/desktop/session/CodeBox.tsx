import { Check, Copy } from 'lucide-react';
import { copyToClipboard } from '../common/clipboard';
import { useTimedFlag } from '../common/useFlag';

/** A verification code in large type; clicking copies it and says so for 2 seconds. */
export function CodeBox({ code }: { code: string }) {
  const [copied, flag] = useTimedFlag(2_000);
  return (
    <button
      type="button"
      className="wc-code-box"
      title="点击复制"
      onClick={() => {
        void copyToClipboard(code).then((ok) => ok && flag());
      }}
    >
      <span className="wc-code-text">{code}</span>
      <span className="wc-code-copy">
        {copied ? <Check size={14} /> : <Copy size={14} />}
        {copied ? '已复制到剪贴板' : '复制'}
      </span>
    </button>
  );
}
