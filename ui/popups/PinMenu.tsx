// The pin's context menu: zoom steps, translucency, copy and close.
import { useLayoutEffect, useRef } from "react";
import { PIN_ZOOMS, zoom_label, type PinZoom, type Size } from "./pin";

// Where the menu's box lies in the page, from the edges of the window.
export interface MenuPlace {
  left?: number;
  right?: number;
  top?: number;
  bottom?: number;
}

export interface PinMenuProps {
  // None while the view has not placed it yet: the menu is laid out unseen and measured.
  place: MenuPlace | null;
  // The menu's size and the radius of its corners, measured once before its first paint.
  onMeasure: (size: Size, radius: number) => void;
  zoom: PinZoom;
  translucent: boolean;
  onZoom: (zoom: PinZoom) => void;
  onToggleTranslucent: () => void;
  onCopy: () => void;
  onClose: () => void;
}

export function PinMenu({ place, onMeasure, zoom, translucent, onZoom, onToggleTranslucent, onCopy, onClose }: PinMenuProps) {
  const box = useRef<HTMLDivElement>(null);
  const measure = useRef(onMeasure);
  useLayoutEffect(() => {
    const menu = box.current;
    if (!menu) return;
    const r = menu.getBoundingClientRect();
    const radius = parseFloat(getComputedStyle(menu).borderTopLeftRadius) || 0;
    measure.current({ width: Math.ceil(r.width), height: Math.ceil(r.height) }, radius);
  }, []);
  const style = place ?? { left: 0, top: 0, visibility: "hidden" as const };
  return (
    <div ref={box} className="context-menu" role="menu" style={style}>
      {PIN_ZOOMS.map((value) => (
        <button
          key={value}
          type="button"
          role="menuitemradio"
          aria-checked={value === zoom}
          className={value === zoom ? "active" : undefined}
          onClick={() => onZoom(value)}
        >
          {zoom_label(value)}
        </button>
      ))}
      <div className="context-menu-separator" role="separator" />
      <button type="button" role="menuitem" onClick={onToggleTranslucent}>
        {translucent ? "Deckend" : "Halbtransparent"}
      </button>
      <button type="button" role="menuitem" onClick={onCopy}>
        Kopieren
      </button>
      <button type="button" role="menuitem" onClick={onClose}>
        Schließen
      </button>
    </div>
  );
}
