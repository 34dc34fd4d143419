// "更新日志": past releases of one platform, 20 at a time, newest first.
import { useCallback, useEffect, useRef, useState } from 'react';
import { ApiError } from '../../core/api/errors';
import { SettingsRow } from '../settings/SettingsSection';
import { APP_VERSION } from './appVersion';
import { ChangelogView } from './ChangelogView';
import type { Release, ReleaseChannel, ReleasePlatform } from './release';
import { fetchReleases } from './releaseApi';
import { useDesktopUpdateStore } from './store';
import { formatReleaseDate } from './texts';
import './update.css';

export const PLATFORM_NAMES: Record<ReleasePlatform, string> = {
  windows: 'Windows',
  android: 'Android',
  macos: 'macOS',
  linux: 'Linux',
};

interface Listing {
  items: Release[];
  total: number;
  loading: boolean;
  error: string | null;
}

const EMPTY: Listing = { items: [], total: 0, loading: true, error: null };

function failureText(error: unknown): string {
  return error instanceof ApiError && error.status === 404 ? '服务器还没有开放更新日志。' : '更新日志加载失败，请稍后重试。';
}

function ReleaseEntry({ release, first }: { release: Release; first: boolean }) {
  const date = formatReleaseDate(release.publishedAt);
  return (
    <article className="wc-changelog-entry">
      <header>
        <strong>v{release.version}</strong>
        {first && <span className="wc-update-chip">最新</span>}
        {release.channel === 'beta' && <span className="wc-update-chip">测试版</span>}
        {release.version === APP_VERSION.replace(/^v/, '') && <span className="wc-update-chip">当前版本</span>}
        {date && <span className="wc-changelog-date">{date}</span>}
      </header>
      <ChangelogView text={release.changelog} />
    </article>
  );
}

function useReleaseListing(platform: ReleasePlatform, channel: ReleaseChannel) {
  const [listing, setListing] = useState<Listing>(EMPTY);
  const generation = useRef(0);

  const load = useCallback(
    async (offset: number) => {
      const mine = ++generation.current;
      setListing((current) => ({ ...current, items: offset === 0 ? [] : current.items, loading: true, error: null }));
      try {
        const page = await fetchReleases(platform, channel, offset);
        if (mine !== generation.current) return;
        setListing((current) => ({
          items: offset === 0 ? page.items : [...current.items, ...page.items],
          total: page.total,
          loading: false,
          error: null,
        }));
      } catch (error) {
        if (mine !== generation.current) return;
        setListing((current) => ({ ...current, loading: false, error: failureText(error) }));
      }
    },
    [platform, channel],
  );

  useEffect(() => {
    void load(0);
    return () => {
      generation.current += 1;
    };
  }, [load]);

  return { listing, load };
}

function ReleaseList({ platform, channel }: { platform: ReleasePlatform; channel: ReleaseChannel }) {
  const { listing, load } = useReleaseListing(platform, channel);
  const { items, total, loading, error } = listing;
  if (items.length === 0) {
    if (loading) return <p className="wc-changelog-state">正在加载…</p>;
    if (error)
      return (
        <div className="wc-changelog-state">
          <p>{error}</p>
          <button type="button" className="wc-update-button" onClick={() => void load(0)}>
            重试
          </button>
        </div>
      );
    return <p className="wc-changelog-state">还没有发布过 {PLATFORM_NAMES[platform]} 版本。</p>;
  }
  return (
    <div className="wc-changelog-list">
      {items.map((release, index) => (
        <ReleaseEntry key={`${release.id}-${release.version}-${index}`} release={release} first={index === 0} />
      ))}
      {error && (
        <p className="wc-update-error">
          {error}{' '}
          <button type="button" className="wc-update-button" onClick={() => void load(items.length)}>
            重试
          </button>
        </p>
      )}
      {!error && items.length < total && (
        <button type="button" className="wc-update-button" disabled={loading} onClick={() => void load(items.length)}>
          {loading ? '加载中…' : '查看更早的版本'}
        </button>
      )}
    </div>
  );
}

/** The dialog as the browser build's "关于" page offers it. */
export const BROWSER_CHANGELOG: Pick<ChangelogDialogProps, 'platforms' | 'description'> = {
  platforms: ['windows', 'android'],
  description: '桌面端和安卓端每个版本更新了什么',
};

export interface ChangelogDialogProps {
  onClose: () => void;
  /** The desktop application shows one platform; the browser build offers Windows and Android. */
  platforms?: readonly ReleasePlatform[];
  channel?: ReleaseChannel;
  description?: string;
}

export function ChangelogDialog({ onClose, platforms = ['windows'], channel = 'stable', description }: ChangelogDialogProps) {
  const [platform, setPlatform] = useState<ReleasePlatform>(platforms[0] ?? 'windows');
  const dialogRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    dialogRef.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        onClose();
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [onClose]);

  return (
    <div className="wc-update-backdrop" data-window-action="changelog">
      <div
        ref={dialogRef}
        className="wc-update-sheet wc-changelog-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="wc-changelog-title"
        tabIndex={-1}
      >
        <header>
          <h2 id="wc-changelog-title">更新日志</h2>
          {description && <p className="wc-update-description">{description}</p>}
          {platforms.length > 1 && (
            <div className="wc-changelog-tabs" role="tablist">
              {platforms.map((item) => (
                <button
                  key={item}
                  type="button"
                  role="tab"
                  aria-selected={item === platform}
                  onClick={() => setPlatform(item)}
                >
                  {PLATFORM_NAMES[item]}
                </button>
              ))}
            </div>
          )}
        </header>
        <div className="wc-update-body">
          <ReleaseList key={platform} platform={platform} channel={channel} />
        </div>
        <footer className="wc-update-actions">
          <button type="button" className="wc-update-button" onClick={onClose}>
            关闭
          </button>
        </footer>
      </div>
    </div>
  );
}

/** The settings row "更新日志" together with the dialog it opens. */
export function ChangelogRow(props: Omit<ChangelogDialogProps, 'onClose'>) {
  const preferredChannel = useDesktopUpdateStore((s) => s.channel);
  const [open, setOpen] = useState(false);
  const close = useCallback(() => setOpen(false), []);
  return (
    <>
      <SettingsRow label="更新日志" detail="每个版本更新了什么">
        <button type="button" className="wc-update-button" aria-label="更新日志" onClick={() => setOpen(true)}>
          查看
        </button>
      </SettingsRow>
      {open && <ChangelogDialog channel={preferredChannel} {...props} onClose={close} />}
    </>
  );
}
