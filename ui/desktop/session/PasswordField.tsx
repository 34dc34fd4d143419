import { useId } from 'react';
import { Eye, EyeOff } from 'lucide-react';

/** A password input with a show/hide switch (the parent owns both states). */
export function PasswordField({
  label,
  value,
  onChange,
  visible,
  onToggle,
  autoComplete,
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
  visible: boolean;
  onToggle: () => void;
  autoComplete: string;
}) {
  const id = useId();
  return (
    <div className="wc-field">
      <label htmlFor={id}>{label}</label>
      <span className="wc-password-input">
        <input
          id={id}
          className="wc-input"
          type={visible ? 'text' : 'password'}
          value={value}
          autoComplete={autoComplete}
          onChange={(event) => onChange(event.target.value)}
        />
        <button
          type="button"
          className="wc-icon-button"
          aria-label={visible ? `隐藏${label}` : `显示${label}`}
          title={visible ? `隐藏${label}` : `显示${label}`}
          onClick={onToggle}
        >
          {visible ? <EyeOff size={15} /> : <Eye size={15} />}
        </button>
      </span>
    </div>
  );
}
