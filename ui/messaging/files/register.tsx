// Draws file messages as file cards in the timeline; other feature cards keep their own drawing.
import { registerTimelineExtensions, timelineExtensions } from '../timeline/chatSlots';
import { FileMessageCard } from './FileMessageCard';

const previous = timelineExtensions().renderFeatureCard;

registerTimelineExtensions({
  renderFeatureCard(kind, message) {
    if (kind === 'file') return <FileMessageCard message={message} />;
    return previous?.(kind, message);
  },
});
