// The update sheet: a modal over the window for every phase of the flow. A forced update cannot
// be put away; otherwise Escape and a click outside close it unless that would hide work underway.
import { useEffect, useRef } from 'react';
import { isMacHost } from '../shell/host';
import { CHIP_PHASES, FORCED_NOTICE_PHASES, sheetContent } from './sheetContent';
import { useDesktopUpdateStore, type DesktopUpdateState, type UpdatePhase } from './store';
import { formatReleaseDate, formatUpdateSize } from './texts';
import './update.css';

const includes = (phases: readonly UpdatePhase[], phase: UpdatePhase) => phases.includes(phase);

function ReleaseChips({ state }: { state: DesktopUpdateState }) {
  const date = formatReleaseDate(state.publishedAt);
  return (
    <div className="wc-update-chips">
      {date && <span className="wc-update-chip">{date}</span>}
      {state.installerSize !== null && <span className="wc-update-chip">{formatUpdateSize(state.installerSize)}</span>}
      <span className="wc-update-chip">当前 v{state.currentVersion}</span>
    </div>
  );
}

function ForcedNotice() {
  return (
    <div className="wc-update-forced">
      <strong>当前版本已停止支持，请更新后继续使用</strong>
      <span>更新完成前暂时无法使用 WexaChat，聊天记录不会丢失。</span>
    </div>
  );
}

export function UpdateSheet() {
  const state = useDesktopUpdateStore();
  const dialogRef = useRef<HTMLDivElement>(null);
  const { dialogOpen, forced, phase } = state;

  useEffect(() => {
    if (!dialogOpen) return;
    dialogRef.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      const now = useDesktopUpdateStore.getState();
      if (now.forced || now.phase === 'installing') return;
      event.preventDefault();
      now.setUpdateDialogOpen(false);
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [dialogOpen]);

  if (!dialogOpen) return null;
  const content = sheetContent(state, isMacHost());
  const closeOnOutside = !forced && phase !== 'downloading' && phase !== 'installing';

  return (
    <div
      className="wc-update-backdrop"
      data-window-action="update-sheet"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget && closeOnOutside) state.setUpdateDialogOpen(false);
      }}
    >
      <div
        ref={dialogRef}
        className="wc-update-sheet"
        role={forced ? 'alertdialog' : 'dialog'}
        aria-modal="true"
        aria-labelledby="wc-update-sheet-title"
        tabIndex={-1}
        data-phase={phase}
      >
        <header>
          <div className="wc-update-eyebrow">{content.eyebrow}</div>
          <h2 id="wc-update-sheet-title">{content.title}</h2>
          {includes(CHIP_PHASES, phase) && <ReleaseChips state={state} />}
        </header>
        <div className="wc-update-body">
          {forced && includes(FORCED_NOTICE_PHASES, phase) && <ForcedNotice />}
          {content.body}
        </div>
        {content.buttons.length > 0 && (
          <footer className="wc-update-actions">
            {content.buttons.map((button) => (
              <button
                key={button.label}
                type="button"
                className={button.primary ? 'wc-update-button is-primary' : 'wc-update-button'}
                onClick={button.run}
              >
                {button.label}
              </button>
            ))}
          </footer>
        )}
      </div>
    </div>
  );
}
