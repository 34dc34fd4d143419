import type { Message } from '../../core/records/types';
import { resolveMediaUrl } from '../../core/api/media';
import { ExternalLink } from './ExternalLink';
import { firstText, isRecord, list, own, str, type JsonObject } from './guards';
import { linkableAddress } from './links';
import { metadataOf } from './messageBasics';
import { shortenText } from './summary';
import { formatCount } from './videoLinks';

const MAX_CREATION_CARDS = 6;

/** Markdown marks removed from a creation description: pictures, link syntax, emphasis, headings. */
export function stripMarkdownMarks(value: string): string {
  return value
    .replace(/!\[[^\]\n]*\]\([^)\n]*\)/g, '')
    .replace(/\[([^\]\n]*)\]\([^)\n]*\)/g, '$1')
    .replace(/^\s{0,3}(?:#{1,6}|>|[-*+])\s+/gm, '')
    .replace(/[*_`~]+/g, '');
}

/** Creation previews that have string `oid`, `title` and `url`. */
export function ccwCreationsOf(message: Message): JsonObject[] {
  return list(own(metadataOf(message), 'ccw_creations'), 50)
    .filter(isRecord)
    .filter((entry) => ['oid', 'title', 'url'].every((key) => typeof own(entry, key) === 'string'))
    .slice(0, MAX_CREATION_CARDS);
}

function CreationCard({ creation }: { creation: JsonObject }) {
  const url = linkableAddress(own(creation, 'url'));
  const cover = resolveMediaUrl(str(own(creation, 'cover_url')) ?? str(own(creation, 'cover')));
  const description = firstText(creation, ['description', 'intro']);
  const author = firstText(creation, ['author_name', 'author', 'owner_name']);
  const version = firstText(creation, ['version']);
  const card = (
    <span className="wx-msg-creation">
      {cover && <img className="wx-msg-creation-cover" src={cover} alt="" loading="lazy" />}
      <span className="wx-msg-creation-badge">CCW</span>
      <span className="wx-msg-creation-title">{str(own(creation, 'title'))}</span>
      {description && <span className="wx-msg-creation-text">{shortenText(stripMarkdownMarks(description), 120)}</span>}
      {(author || version) && <span className="wx-msg-creation-meta">{[author, version].filter(Boolean).join(' · ')}</span>}
      <span className="wx-msg-creation-meta">
        {`浏览 ${formatCount(own(creation, 'view_count'))} · 点赞 ${formatCount(own(creation, 'like_count'))} · 评论 ${formatCount(own(creation, 'comment_count'))}`}
      </span>
    </span>
  );
  return url ? <ExternalLink href={url} className="wx-msg-creation-link">{card}</ExternalLink> : card;
}

export function CcwCreationCards({ message }: { message: Message }) {
  const creations = ccwCreationsOf(message);
  if (creations.length === 0) return null;
  return (
    <div className="wx-msg-creations">
      {creations.map((creation, index) => (
        <CreationCard key={index} creation={creation} />
      ))}
    </div>
  );
}
