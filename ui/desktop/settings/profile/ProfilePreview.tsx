import { resolveMediaUrl } from '../../../core/api/media';
import { displayName } from '../../../core/records/users';
import type { User } from '../../../core/records/types';
import { Avatar } from '../../common/Avatar';
import { interestTags, isAccentColor, type ProfileForm } from './profileForm';

/** How the edited profile will look, drawn from the form as it is typed. */
export function ProfilePreview({ form, user }: { form: ProfileForm; user: User | null }) {
  const cover = resolveMediaUrl(form.profile_cover_url);
  const accent = isAccentColor(form.profile_accent_color) ? form.profile_accent_color : '#168bff';
  const name = form.nickname.trim() || displayName(user, '用户');
  const tags = interestTags(form.profile_interests);
  return (
    <aside
      className="wc-profile-preview"
      data-layout={form.profile_layout}
      data-card-style={form.profile_card_style}
      style={{ ['--wc-profile-accent' as string]: accent }}
      aria-label="资料预览"
    >
      <div className="wc-profile-preview-cover" style={cover ? { backgroundImage: `url("${cover.replace(/["\\\n]/g, encodeURIComponent)}")` } : undefined} />
      <div className="wc-profile-preview-card">
        <Avatar label={name} user={user} url={form.avatar_url} size="lg" />
        <strong className="wc-profile-preview-name">{name}</strong>
        <span className="wc-profile-preview-sub">
          {form.profile_title.trim() || '我的空间'} · @{user?.username ?? ''}
        </span>
        <div className="wc-profile-preview-chips">
          {form.profile_tagline.trim() && <span className="wc-chip" data-accent>{form.profile_tagline.trim()}</span>}
          {form.profile_status.trim() && <span className="wc-chip">{form.profile_status.trim()}</span>}
        </div>
        <p className="wc-profile-preview-bio">{form.bio.trim() || '还没有填写简介'}</p>
        {(form.profile_location.trim() || tags.length > 0) && (
          <div className="wc-profile-preview-facts">
            {form.profile_location.trim() && <span>📍 {form.profile_location.trim()}</span>}
            {tags.map((tag) => (
              <span key={tag} className="wc-chip">
                {tag}
              </span>
            ))}
          </div>
        )}
      </div>
    </aside>
  );
}
