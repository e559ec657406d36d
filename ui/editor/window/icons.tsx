// The outline icons of the editor's bars and of the popup windows.
import type { ReactNode } from "react";
import type { Tool } from "../model/types";

export type IconName = Tool | "copy" | "save" | "pin" | "ocr" | "crop" | "undo" | "redo" | "edit" | "close";

const SHAPES: Record<IconName, ReactNode> = {
  select: <path d="M5 3l10 7-4.5 1L13 16l-2 1-2.5-5L5 15z" />,
  arrow: <path d="M4 16L16 4M9 4h7v7" />,
  text: <path d="M4 4h12M10 4v12M7.5 16h5" />,
  rect: <rect x="3" y="5" width="14" height="10" rx="2" />,
  oval: <ellipse cx="10" cy="10" rx="7" ry="5" />,
  line: <path d="M4 16L16 4" />,
  freehand: <path d="M3 13c2-5 4-5 5-1s3 4 4 0 3-5 5-2" />,
  highlight: <path d="M7 13l6-9 3 2-6 9H7zM4 17h12" />,
  conceal: <path d="M4 4h12v12H4zM8 4v12M12 4v12M4 8h12M4 12h12" />,
  spotlight: (
    <>
      <circle cx="10" cy="10" r="2.5" />
      <path d="M10 2v2.5M10 15.5V18M2 10h2.5M15.5 10H18M4.3 4.3l1.8 1.8M13.9 13.9l1.8 1.8M4.3 15.7l1.8-1.8M13.9 6.1l1.8-1.8" />
    </>
  ),
  counter: (
    <>
      <circle cx="10" cy="10" r="7" />
      <path d="M8.5 8L10.5 6.5V13.5" />
    </>
  ),
  copy: (
    <>
      <rect x="7" y="7" width="10" height="10" rx="2" />
      <path d="M13 4.5A1.5 1.5 0 0 0 11.5 3H5a2 2 0 0 0-2 2v6.5A1.5 1.5 0 0 0 4.5 13" />
    </>
  ),
  save: <path d="M10 3v9M6.5 8.5L10 12l3.5-3.5M3 12v3a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2v-3" />,
  pin: <path d="M12 3l5 5-2 1-3 3 .5 3.5L11 17 3 9l1.5-1.5L8 8l3-3zM7 13l-4 4" />,
  ocr: <path d="M3 6V3h3M14 3h3v3M17 14v3h-3M6 17H3v-3M6.5 7.5h7M6.5 10h7M6.5 12.5h4.5" />,
  crop: <path d="M6 2v12h12M2 6h12v12" />,
  undo: <path d="M7 5L3.5 8.5 7 12M3.5 8.5H12a4.5 4.5 0 0 1 0 9H9" />,
  redo: <path d="M13 5l3.5 3.5L13 12M16.5 8.5H8a4.5 4.5 0 0 0 0 9h3" />,
  edit: <path d="M13.2 3.8a1.8 1.8 0 0 1 2.6 0l.4.4a1.8 1.8 0 0 1 0 2.6L7 16H4v-3zM11.5 5.5l3 3" />,
  close: <path d="M5 5l10 10M15 5L5 15" />,
};

export function Icon({ name }: { name: IconName }) {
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
      {SHAPES[name]}
    </svg>
  );
}
