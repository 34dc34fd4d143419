/** An on/off switch drawn as a pill. */
export function Switch({
  checked,
  onChange,
  disabled,
  label,
}: {
  checked: boolean;
  onChange: (next: boolean) => void;
  disabled?: boolean;
  label: string;
}) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={checked}
      aria-label={label}
      className="wc-switch"
      disabled={disabled}
      onClick={() => onChange(!checked)}
    >
      <span className="wc-switch-knob" />
    </button>
  );
}
