import { useState } from 'react';
import { Camera, ImagePlus } from 'lucide-react';
import { resolveMediaUrl } from '../../../core/api/media';
import { displayName } from '../../../core/records/users';
import { Avatar } from '../../common/Avatar';
import { SettingsSection } from '../SettingsSection';
import { ImageUploadButton } from './ImageUpload';
import { PresenceSection } from './PresenceSection';
import { ProfileLinkButton } from './ProfileLinkButton';
import { ProfilePreview } from './ProfilePreview';
import { ACCENT_SWATCHES, CARD_STYLES, NICKNAME_MAX, PROFILE_LAYOUTS, type ProfileField } from './profileForm';
import { useProfileForm } from './useProfileForm';

const TEXT_FIELDS: { field: ProfileField; label: string; placeholder: string }[] = [
  { field: 'profile_title', label: '主页标题', placeholder: '我的空间' },
  { field: 'profile_status', label: '当前状态', placeholder: '在线摸鱼中' },
  { field: 'profile_tagline', label: '主页标签', placeholder: '今天也要开心聊天' },
  { field: 'profile_location', label: '所在地', placeholder: '互联网角落' },
  { field: 'profile_interests', label: '兴趣标签', placeholder: '聊天, 编程, 音乐' },
];

function Choices({
  label,
  options,
  value,
  onChange,
}: {
  label: string;
  options: readonly { id: string; label: string; description: string }[];
  value: string;
  onChange: (id: string) => void;
}) {
  const chosen = options.find((o) => o.id === value);
  return (
    <div className="wc-field">
      <span>{label}</span>
      <div className="wc-choice-row" role="radiogroup" aria-label={label}>
        {options.map((option) => (
          <button
            key={option.id}
            type="button"
            role="radio"
            aria-checked={option.id === value}
            className="wc-chip"
            onClick={() => onChange(option.id)}
          >
            {option.label}
          </button>
        ))}
      </div>
      {chosen && <span className="wc-hint-text">{chosen.description}</span>}
    </div>
  );
}

/** "我的资料": the profile form with a live preview and an undo/save bar while it differs. */
export function ProfileTab() {
  const { user, form, set, dirty, undo, save, saving } = useProfileForm();
  const [uploadError, setUploadError] = useState<string | null>(null);
  const name = form.nickname.trim() || displayName(user, '用户');

  return (
    <div className="wc-profile-tab">
      <div className="wc-profile-columns">
        <div className="wc-profile-form">
          <SettingsSection title="头像与背景">
            <div className="wc-profile-pictures">
              <Avatar label={name} user={user} url={form.avatar_url} size="xl" />
              <div className="wc-profile-picture-actions">
                <ImageUploadButton endpoint="/uploads/avatar" label="更换头像" onUploaded={(url) => set('avatar_url', url)} onError={setUploadError}>
                  <Camera size={15} />
                </ImageUploadButton>
                <ImageUploadButton
                  endpoint="/uploads/profile-cover"
                  label="更换背景"
                  onUploaded={(url) => set('profile_cover_url', url)}
                  onError={setUploadError}
                >
                  <ImagePlus size={15} />
                </ImageUploadButton>
                {resolveMediaUrl(form.profile_cover_url) && (
                  <button type="button" className="wc-button" onClick={() => set('profile_cover_url', '')}>
                    移除背景
                  </button>
                )}
              </div>
            </div>
            {uploadError && <p className="wc-error-text">{uploadError}</p>}
          </SettingsSection>

          <SettingsSection title="基本资料">
            <label className="wc-field">
              <span>昵称</span>
              <input
                className="wc-input"
                value={form.nickname}
                maxLength={NICKNAME_MAX}
                placeholder={user?.username ?? ''}
                onChange={(event) => set('nickname', event.target.value)}
              />
            </label>
            <label className="wc-field">
              <span>个人简介</span>
              <textarea
                className="wc-textarea"
                value={form.bio}
                maxLength={1000}
                placeholder="写一段会展示在主页上的简介"
                onChange={(event) => set('bio', event.target.value)}
              />
            </label>
            <div className="wc-field-grid">
              {TEXT_FIELDS.map(({ field, label, placeholder }) => (
                <label className="wc-field" key={field}>
                  <span>{label}</span>
                  <input
                    className="wc-input"
                    value={form[field]}
                    placeholder={placeholder}
                    onChange={(event) => set(field, event.target.value)}
                  />
                </label>
              ))}
            </div>
          </SettingsSection>

          <SettingsSection title="主页样式">
            <Choices label="版式" options={PROFILE_LAYOUTS} value={form.profile_layout} onChange={(id) => set('profile_layout', id)} />
            <Choices label="卡片风格" options={CARD_STYLES} value={form.profile_card_style} onChange={(id) => set('profile_card_style', id)} />
            <div className="wc-field">
              <span>强调色</span>
              <div className="wc-swatches">
                {ACCENT_SWATCHES.map((colour) => (
                  <button
                    key={colour}
                    type="button"
                    className="wc-swatch"
                    aria-label={`选择强调色 ${colour}`}
                    aria-pressed={form.profile_accent_color === colour}
                    style={{ background: colour }}
                    onClick={() => set('profile_accent_color', colour)}
                  />
                ))}
                <input
                  type="color"
                  className="wc-colour-well"
                  aria-label="自定义强调色"
                  value={form.profile_accent_color}
                  onChange={(event) => set('profile_accent_color', event.target.value.toLowerCase())}
                />
              </div>
            </div>
          </SettingsSection>

          <PresenceSection />
        </div>
        <div className="wc-profile-side">
          <ProfilePreview form={form} user={user} />
          {typeof user?.id === 'number' && <ProfileLinkButton userId={user.id} />}
        </div>
      </div>
      {dirty && (
        <div className="wc-save-bar" role="region" aria-label="未保存的修改">
          <span>资料有未保存的修改</span>
          <button type="button" className="wc-button" onClick={undo} disabled={saving}>
            撤销
          </button>
          <button type="button" className="wc-button wc-button-primary" onClick={() => void save()} disabled={saving}>
            {saving ? '保存中…' : '保存修改'}
          </button>
        </div>
      )}
    </div>
  );
}
