import { CountBadge } from '../common/CountBadge';
import { useAppStore } from '../../core/state/store';
import { workspaceRegistry } from './registry';
import { BOTTOM_RAIL_BUTTONS, showsRailButton, TOP_RAIL_BUTTONS, type RailButton } from './railButtons';
import './workspace.css';

function RailItem({ button, count, dot }: { button: RailButton; count: number; dot: boolean }) {
  const current = useAppStore((s) => s.workspaceView);
  const setView = useAppStore((s) => s.setWorkspaceView);
  const signals = workspaceRegistry.railSignals();
  const isCurrent = button.view !== undefined && button.view === current;
  const Icon = button.icon;
  const onClick = () => {
    if (button.view) setView(button.view);
    else if (button.action === 'create-group') signals.openCreateGroup?.();
    else if (button.action === 'announcements') signals.openAnnouncements?.();
  };
  return (
    <button
      type="button"
      className="wc-rail-button"
      aria-label={button.label}
      title={button.label}
      aria-current={isCurrent ? 'page' : undefined}
      data-current={isCurrent || undefined}
      onClick={onClick}
    >
      <Icon size={20} strokeWidth={1.9} />
      <CountBadge count={count} className="wc-rail-badge" />
      {dot && <span className="wc-rail-dot" aria-hidden="true" />}
    </button>
  );
}

export function Rail() {
  const current = useAppStore((s) => s.workspaceView);
  const unread = useAppStore((s) => s.unreadCount);
  const signals = workspaceRegistry.railSignals();
  const juryPending = signals.useJuryPendingCount();
  const rankingAvailable = signals.useRankingAvailable();
  const announcementUnseen = signals.useAnnouncementUnseen();

  const countOf = (button: RailButton) => (button.view === 'chat' ? unread : button.view === 'jury' ? juryPending : 0);
  const dotOf = (button: RailButton) => button.action === 'announcements' && announcementUnseen;

  return (
    <nav className="wc-rail" aria-label="主导航">
      <div className="wc-rail-group">
        {TOP_RAIL_BUTTONS.filter((b) => showsRailButton(b, current, rankingAvailable)).map((button) => (
          <RailItem key={button.label} button={button} count={countOf(button)} dot={dotOf(button)} />
        ))}
      </div>
      <div className="wc-rail-group">
        {BOTTOM_RAIL_BUTTONS.map((button) => (
          <RailItem key={button.label} button={button} count={countOf(button)} dot={dotOf(button)} />
        ))}
      </div>
    </nav>
  );
}
