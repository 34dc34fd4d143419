import { X } from 'lucide-react';
import type { QuoteDraft } from '../timeline/chatSlots';

/** "回复 {name}" with the quoted preview above the editor. */
export function QuoteBar({ quote, onClear }: { quote: QuoteDraft; onClear: () => void }) {
  return (
    <div className="cmp-quote" data-testid="composer-quote">
      <div className="cmp-quote-text">
        <strong>回复 {quote.sender_name}</strong>
        <span className="cmp-quote-preview">{quote.preview}</span>
      </div>
      <button type="button" className="cmp-icon-button" aria-label="取消引用" title="取消引用" onClick={onClear}>
        <X size={14} />
      </button>
    </div>
  );
}
