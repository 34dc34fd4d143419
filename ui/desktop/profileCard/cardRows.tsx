import type { ReactNode } from 'react';
import { ccwProfileUrl } from '../../core/session/ccwLinks';
import type { User } from '../../core/records/types';
import { Avatar } from '../common/Avatar';

const compact = new Intl.NumberFormat('zh-CN', { notation: 'compact', maximumFractionDigits: 1 });

export function compactChineseNumber(value: unknown): string | null {
  return typeof value === 'number' && Number.isFinite(value) ? compact.format(value) : null;
}

export function CardRow({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="wc-card-row">
      <span className="wc-card-row-label">{label}</span>
      <div className="wc-card-row-value">{children}</div>
    </div>
  );
}

interface Badge {
  text: string;
  title: string;
}

/** Badges the signed-in user's record can show. */
export function ownBadges(user: User): Badge[] {
  const badges: Badge[] = [];
  if (user.platform_role === 'admin') badges.push({ text: '平台管理员', title: 'WexaChat 平台管理员' });
  if (typeof user.ccw_student_oid === 'string' && user.ccw_student_oid !== '') {
    const name = typeof user.ccw_name === 'string' && user.ccw_name.trim() !== '' ? user.ccw_name.trim() : null;
    badges.push({ text: 'CCW 已绑定', title: name ? `已绑定 CCW 账号「${name}」` : '已绑定 CCW 账号' });
  }
  return badges;
}

export function BadgesRow({ user }: { user: User }) {
  const badges = ownBadges(user);
  if (badges.length === 0) return null;
  return (
    <CardRow label="徽章">
      <div className="wc-card-badges">
        {badges.map((badge) => (
          <span key={badge.text} className="wc-card-badge" title={badge.title}>
            {badge.text}
          </span>
        ))}
      </div>
    </CardRow>
  );
}

export function BioRow({ user, onWrite }: { user: User; onWrite: () => void }) {
  const bio = typeof user.bio === 'string' ? user.bio.trim() : '';
  return (
    <CardRow label="签名">
      {bio ? (
        <span className="wc-card-bio" title={bio}>
          {bio}
        </span>
      ) : (
        <button type="button" className="wc-link-button" onClick={onWrite}>
          还没有写签名，点这里写一句
        </button>
      )}
    </CardRow>
  );
}

export function CcwRow({ user, onOpen, onBind }: { user: User; onOpen: (url: string) => void; onBind: () => void }) {
  const link = ccwProfileUrl(user.ccw_student_oid);
  if (!link) {
    return (
      <CardRow label="CCW">
        <span className="wc-card-muted">未绑定</span>
        <button type="button" className="wc-link-button" onClick={onBind}>
          去绑定
        </button>
      </CardRow>
    );
  }
  const name = typeof user.ccw_name === 'string' && user.ccw_name.trim() !== '' ? user.ccw_name.trim() : 'CCW 账号';
  const followers = compactChineseNumber(user.ccw_follower_count);
  const works = compactChineseNumber(user.ccw_creation_count);
  const facts = [followers !== null ? `粉丝 ${followers}` : null, works !== null ? `作品 ${works}` : null].filter(Boolean);
  return (
    <CardRow label="CCW">
      <button type="button" className="wc-card-ccw" title="打开我的 CCW 主页" onClick={() => onOpen(link)}>
        <Avatar label={name} url={typeof user.ccw_avatar_url === 'string' ? user.ccw_avatar_url : ''} size="xs" toneKey={name} />
        <span className="wc-card-ccw-name">{name}</span>
        {facts.length > 0 && <span className="wc-card-muted">{facts.join(' · ')}</span>}
      </button>
    </CardRow>
  );
}
