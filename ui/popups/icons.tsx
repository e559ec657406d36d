// Outline icons of the popup bars: 20 x 20, stroked in the text colour, hidden from assistive technology.
import type { ReactNode } from "react";

function Icon({ children }: { children: ReactNode }) {
  return (
    <svg
      width="20"
      height="20"
      viewBox="0 0 20 20"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.6"
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
    >
      {children}
    </svg>
  );
}

export const CopyIcon = () => (
  <Icon>
    <rect x="7.5" y="7" width="9" height="10" rx="2" />
    <path d="M12.5 4.5V4.4A1.9 1.9 0 0 0 10.6 2.5H5.4A1.9 1.9 0 0 0 3.5 4.4v7.2a1.9 1.9 0 0 0 1.9 1.9h.1" />
  </Icon>
);

export const SaveIcon = () => (
  <Icon>
    <path d="M10 3v9" />
    <path d="M6.5 8.5 10 12l3.5-3.5" />
    <path d="M3.5 12.5V15A1.5 1.5 0 0 0 5 16.5h10a1.5 1.5 0 0 0 1.5-1.5v-2.5" />
  </Icon>
);

export const PencilIcon = () => (
  <Icon>
    <path d="M13.2 3.8a1.8 1.8 0 0 1 2.6 0l.4.4a1.8 1.8 0 0 1 0 2.6L7 16H4v-3z" />
    <path d="m11.5 5.5 3 3" />
  </Icon>
);

export const CrossIcon = () => (
  <Icon>
    <path d="M5 5l10 10M15 5 5 15" />
  </Icon>
);
