// The toolbar's read-outs: the colour under the pointer, the size, the zoom.
import type { ReactNode } from "react";
import { format_color, type ColorFormat, type Rgb } from "../render/color";
import type { Rect } from "../model/types";
import { size_text, zoom_text } from "./texts";

export interface ReadoutsProps {
  readonly color: Rgb | null;
  readonly format: ColorFormat;
  readonly onColorClick: () => void;
  /** The marquee when there is one, else the crop. */
  readonly measured: { readonly rect: Rect; readonly isSelection: boolean };
  readonly scale: number;
  readonly inPixels: boolean;
  readonly onSizeClick: () => void;
  readonly zoom: number;
  readonly onZoomClick: () => void;
}

interface InfoItemProps {
  readonly title: string;
  readonly name: string;
  readonly value: string;
  readonly caption: string;
  readonly onClick: () => void;
  readonly children?: ReactNode;
}

function InfoItem({ title, name, value, caption, onClick, children }: InfoItemProps) {
  return (
    <button type="button" className="info-item" title={title} aria-label={name} onClick={onClick}>
      {children}
      <span>
        <strong>{value}</strong>
        <small>{caption}</small>
      </span>
    </button>
  );
}

export function Readouts(props: ReadoutsProps) {
  const { color, format, measured } = props;
  const colorValue = color ? format_color(color, format) : "—";
  const sizeCaption = measured.isSelection ? "Auswahl" : "Bildgröße";
  const sizeValue = size_text(measured.rect, props.scale, props.inPixels);
  const zoomValue = zoom_text(props.zoom);
  return (
    <>
      <InfoItem
        title="Klicken wechselt das Format, Tab kopiert"
        name={`Farbe ${colorValue}`}
        value={colorValue}
        caption="Tab kopiert"
        onClick={props.onColorClick}
      >
        <span className="swatch" style={{ background: color ? format_color(color, "hex") : "transparent" }} />
      </InfoItem>
      <InfoItem
        title="Klicken wechselt zwischen Punkten und Pixeln"
        name={`${sizeCaption} ${sizeValue}`}
        value={sizeValue}
        caption={sizeCaption}
        onClick={props.onSizeClick}
      />
      <InfoItem
        title="Klicken wechselt zwischen 100 % und Einpassen"
        name={`Zoom ${zoomValue}`}
        value={zoomValue}
        caption="Zoom"
        onClick={props.onZoomClick}
      />
    </>
  );
}
