// The building blocks of the settings rows: a labelled row, check options, radio buttons and a selection list.
import type { ReactNode } from "react";
import { chosen, type Options } from "./changes";

export function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="row">
      <div className="row-label">{label}</div>
      <div className="row-control">{children}</div>
    </div>
  );
}

export function Check({ text, checked, onChange }: { text: string; checked: boolean; onChange: (checked: boolean) => void }) {
  return (
    <label className="check">
      <input type="checkbox" checked={checked} onChange={(e) => onChange(e.currentTarget.checked)} />
      {text}
    </label>
  );
}

export function Radio({ group, text, checked, onSelect }: { group: string; text: string; checked: boolean; onSelect: () => void }) {
  return (
    <label className="check">
      <input type="radio" name={group} checked={checked} onChange={onSelect} />
      {text}
    </label>
  );
}

export function Choice<T extends string>({ options, value, onChange }: { options: Options<T>; value: T; onChange: (value: T) => void }) {
  return (
    <select value={value} onChange={(e) => onChange(chosen(options, e.currentTarget.value))}>
      {options.map(([name, text]) => (
        <option key={name} value={name}>
          {text}
        </option>
      ))}
    </select>
  );
}
