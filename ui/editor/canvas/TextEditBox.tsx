// The text area laid over a text mark while its text is typed.
import { useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import type { Rect, TextMark } from "../model/types";
import { text_box_extent, text_box_layout } from "./text_box_layout";
import "./canvas.css";

export interface TextEditBoxProps {
  readonly mark: TextMark;
  readonly crop: Rect;
  readonly scale: number;
  readonly viewScale: number;
  readonly onFinish: (text: string) => void;
}

export function TextEditBox({ mark, crop, scale, viewScale, onFinish }: TextEditBoxProps) {
  const [text, setText] = useState(mark.text);
  const area = useRef<HTMLTextAreaElement>(null);
  // Escape and the blur that follows it must not finish twice.
  const finished = useRef(false);

  useLayoutEffect(() => {
    area.current?.focus();
    area.current?.select();
  }, []);

  const finish = (value: string) => {
    if (finished.current) return;
    finished.current = true;
    onFinish(value);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    // Typing never reaches the editor's own keys.
    event.stopPropagation();
    if (event.key === "Escape" || (event.key === "Enter" && event.metaKey)) {
      event.preventDefault();
      finish(event.currentTarget.value);
    }
  };

  const layout = text_box_layout(mark, crop, scale, viewScale);
  const { cols, rows } = text_box_extent(text);
  return (
    <textarea
      ref={area}
      className="text-editor"
      value={text}
      cols={cols}
      rows={rows}
      spellCheck={false}
      onChange={(event) => setText(event.target.value)}
      onKeyDown={onKeyDown}
      onBlur={(event) => finish(event.currentTarget.value)}
      style={{
        left: layout.left,
        top: layout.top,
        fontSize: layout.fontSize,
        padding: layout.padding,
        background: layout.background,
        color: layout.color,
      }}
    />
  );
}
