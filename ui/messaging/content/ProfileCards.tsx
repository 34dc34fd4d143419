import type { MouseEvent, ReactNode } from 'react';
import { thumbnailUrl } from '../../core/api/media';
import { CardAvatar } from './CardAvatar';
import { finiteNumber, integer, list, own, str, text, type JsonObject } from './guards';
import type { MessageRenderContext } from './renderContext';
import { shortenText } from './summary';

interface CardProps {
  card: JsonObject;
  context: MessageRenderContext;
}

function CardShell({ kind, onOpen, children, footer }: { kind: string; onOpen: () => void; children: ReactNode; footer?: string }) {
  const onClick = (event: MouseEvent) => {
    event.stopPropagation();
    onOpen();
  };
  return (
    <button type="button" className={`wx-msg-card wx-msg-card--${kind}`} onClick={onClick}>
      {children}
      {footer && <span className="wx-msg-card-footer">{footer}</span>}
    </button>
  );
}

function texts(value: unknown, limit: number): string[] {
  return list(value, 50)
    .map((entry) => text(entry) ?? text(own(entry, 'name')) ?? text(own(entry, 'command')))
    .filter((entry): entry is string => entry !== undefined)
    .slice(0, limit);
}

export function BotCard({ card, context }: CardProps) {
  const botId = integer(own(card, 'bot_id')) ?? 0;
  const userId = integer(own(card, 'user_id')) ?? 0;
  const name = str(own(card, 'name')) ?? '';
  const rating = finiteNumber(own(card, 'rating_average'));
  const reviews = integer(own(card, 'review_count'));
  const installs = integer(own(card, 'install_count'));
  const online = own(card, 'online');
  const commands = texts(own(card, 'commands'), 4);
  const ratingText = rating !== undefined && rating > 0 ? `★ ${rating.toFixed(1)}${reviews ? `（${reviews}）` : ''}` : '暂无评分';
  return (
    <CardShell kind="bot" footer="机器人名片" onOpen={() => context.onOpenBot?.(botId, userId)}>
      <span className="wx-msg-card-head">
        <CardAvatar label={name} url={own(card, 'avatar_url')} toneKey={userId} />
        <span className="wx-msg-card-titles">
          <span className="wx-msg-card-title">{name}</span>
          {typeof online === 'boolean' && <span className="wx-msg-card-sub">{online ? '在线' : '离线'}</span>}
        </span>
      </span>
      <span className="wx-msg-card-text">{shortenText(text(own(card, 'description')) ?? '这个机器人还没有写介绍', 160)}</span>
      {commands.length > 0 && <span className="wx-msg-card-tags">{commands.map((command) => <span key={command}>{command}</span>)}</span>}
      <span className="wx-msg-card-sub">{`${installs !== undefined ? `${installs} 个群在使用 · ` : ''}${ratingText}`}</span>
    </CardShell>
  );
}

export function UserCard({ card, context }: CardProps) {
  const userId = integer(own(card, 'user_id')) ?? 0;
  const name = str(own(card, 'name')) ?? '';
  const username = text(own(card, 'username'));
  const ccwName = text(own(card, 'ccw_name'));
  const lines = ['profile_title', 'profile_tagline', 'profile_status', 'bio']
    .map((key) => text(own(card, key)))
    .filter((line): line is string => line !== undefined);
  return (
    <CardShell kind="user" footer="个人名片" onOpen={() => context.onOpenUserSpace?.(userId)}>
      <span className="wx-msg-card-head">
        <CardAvatar label={name} url={own(card, 'avatar_url')} toneKey={userId} />
        <span className="wx-msg-card-titles">
          <span className="wx-msg-card-title">{name}</span>
          <span className="wx-msg-card-sub">{username ? `@${username}` : `用户 ${userId}`}</span>
        </span>
      </span>
      {lines.map((line, index) => (
        <span key={index} className="wx-msg-card-text">
          {shortenText(line, 120)}
        </span>
      ))}
      {ccwName && <span className="wx-msg-card-sub">{`已绑定 CCW：${ccwName}`}</span>}
    </CardShell>
  );
}

export function TeamupCard({ card, context }: CardProps) {
  const profileId = integer(own(card, 'profile_id')) ?? 0;
  const userId = integer(own(card, 'user_id')) ?? 0;
  const name = str(own(card, 'name')) ?? '';
  const status = own(card, 'status');
  const skills = texts(own(card, 'skills'), 4);
  const lookingFor = texts(own(card, 'looking_for'), 3);
  const creations = integer(own(card, 'creation_count'));
  const cover = thumbnailUrl(str(own(card, 'cover_url')));
  return (
    <CardShell kind="teamup" footer="组队名片" onOpen={() => context.onOpenTeamup?.(profileId, userId)}>
      {cover && <img className="wx-msg-card-cover" src={cover} alt="" loading="lazy" />}
      <span className="wx-msg-card-head">
        <CardAvatar label={name} url={own(card, 'avatar_url')} toneKey={userId} />
        <span className="wx-msg-card-titles">
          <span className="wx-msg-card-title">{name}</span>
          {status === 'recruiting' && <span className="wx-msg-card-badge">招募中</span>}
          {status === 'closed' && <span className="wx-msg-card-sub">已关闭</span>}
        </span>
      </span>
      {text(own(card, 'headline')) && <span className="wx-msg-card-text">{shortenText(text(own(card, 'headline'))!, 120)}</span>}
      {skills.length > 0 && <span className="wx-msg-card-tags">{skills.map((skill) => <span key={skill}>{skill}</span>)}</span>}
      {lookingFor.length > 0 && <span className="wx-msg-card-sub">{`想找：${lookingFor.join('、')}`}</span>}
      {creations !== undefined && <span className="wx-msg-card-sub">{`${creations} 个作品`}</span>}
    </CardShell>
  );
}

export function PostCard({ card, context }: CardProps) {
  const postId = integer(own(card, 'post_id')) ?? 0;
  const authorId = integer(own(card, 'author_id')) ?? 0;
  const author = str(own(card, 'author_name')) ?? '';
  const pictures = list(own(card, 'image_urls'), 20)
    .map((address) => thumbnailUrl(str(address)))
    .filter((address): address is string => address !== null)
    .slice(0, 3);
  const content = text(own(card, 'content'));
  return (
    <CardShell kind="post" onOpen={() => context.onOpenPost?.(postId, card)}>
      <span className="wx-msg-card-head">
        <CardAvatar label={author} url={own(card, 'author_avatar_url')} toneKey={authorId} />
        <span className="wx-msg-card-title">{author}</span>
      </span>
      {content && <span className="wx-msg-card-text">{shortenText(content, 160)}</span>}
      {pictures.length > 0 && (
        <span className="wx-msg-card-pictures">
          {pictures.map((address) => (
            <img key={address} src={address} alt="" loading="lazy" />
          ))}
        </span>
      )}
    </CardShell>
  );
}
