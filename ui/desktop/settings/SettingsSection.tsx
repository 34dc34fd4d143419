import type { ReactNode } from 'react';

/** A titled card of rows inside a settings tab. */
export function SettingsSection({
  title,
  description,
  children,
}: {
  title: string;
  description?: ReactNode;
  children?: ReactNode;
}) {
  return (
    <section className="wc-settings-section" aria-label={title}>
      <header>
        <h3>{title}</h3>
        {description && <p className="wc-settings-description">{description}</p>}
      </header>
      {children}
    </section>
  );
}

export function SettingsRow({ label, detail, children }: { label: string; detail?: ReactNode; children?: ReactNode }) {
  return (
    <div className="wc-settings-row">
      <div className="wc-settings-row-text">
        <span className="wc-settings-row-label">{label}</span>
        {detail && <span className="wc-settings-row-detail">{detail}</span>}
      </div>
      {children && <div className="wc-settings-row-control">{children}</div>}
    </div>
  );
}
