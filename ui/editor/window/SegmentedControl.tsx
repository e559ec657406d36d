// A row of buttons of which the one holding the current value is pressed.
export interface SegmentOption<T> {
  readonly label: string;
  readonly title: string;
  readonly value: T;
}

export interface SegmentedControlProps<T> {
  readonly value: T;
  readonly options: readonly SegmentOption<T>[];
  readonly onChange: (value: T) => void;
}

export function SegmentedControl<T>({ value, options, onChange }: SegmentedControlProps<T>) {
  return (
    <div className="segmented" role="group">
      {options.map((option) => (
        <button
          key={option.label}
          type="button"
          title={option.title}
          className={option.value === value ? "active" : undefined}
          aria-pressed={option.value === value}
          onClick={() => onChange(option.value)}
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}
