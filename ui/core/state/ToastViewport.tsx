import { CircleCheck, CircleX, Info, TriangleAlert, X } from 'lucide-react';
import { useStore } from 'zustand';
import { dismissToast, pauseToast, resumeToast, toastStore, type Toast, type ToastTone } from './toastStore';
import './toasts.css';

const TONE_ICONS: Record<ToastTone, typeof Info> = {
  info: Info,
  success: CircleCheck,
  warning: TriangleAlert,
  error: CircleX,
};

function ToastCard({ toast }: { toast: Toast }) {
  const ToneIcon = TONE_ICONS[toast.tone];
  return (
    <div
      className={`wx-toast wx-toast--${toast.tone}${toast.leaving ? ' wx-toast--leaving' : ''}`}
      role={toast.tone === 'error' ? 'alert' : 'status'}
      onMouseEnter={() => pauseToast(toast.key)}
      onMouseLeave={() => resumeToast(toast.key)}
    >
      <span className="wx-toast__icon" aria-hidden="true">
        {toast.icon ?? <ToneIcon size={18} />}
      </span>
      <div className="wx-toast__body">
        <div className="wx-toast__message">
          {toast.message}
          {toast.repeat > 1 && <span className="wx-toast__repeat">×{toast.repeat}</span>}
        </div>
        {toast.subtitle && <div className="wx-toast__subtitle">{toast.subtitle}</div>}
        {toast.actions.length > 0 && (
          <div className="wx-toast__actions">
            {toast.actions.map((action) => (
              <button
                key={action.label}
                type="button"
                className="wx-toast__action"
                onClick={() => {
                  action.onClick();
                  if (action.dismiss !== false) dismissToast(toast.id);
                }}
              >
                {action.label}
              </button>
            ))}
          </div>
        )}
      </div>
      <button type="button" className="wx-toast__close" aria-label="关闭" onClick={() => dismissToast(toast.id)}>
        <X size={14} />
      </button>
    </div>
  );
}

/** The corner where short notices appear; mount once near the root. */
export function ToastViewport() {
  const toasts = useStore(toastStore, (s) => s.toasts);
  if (toasts.length === 0) return null;
  return (
    <div className="wx-toasts" aria-live="polite">
      {toasts.map((t) => (
        <ToastCard key={t.key} toast={t} />
      ))}
    </div>
  );
}
