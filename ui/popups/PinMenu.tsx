// The pin's context menu: zoom steps, translucency, copy and close.
import { useLayoutEffect, useRef, useState } from "react";
import { PIN_ZOOMS, menu_origin, zoom_label, type PinZoom, type Point } from "./pin";

export type MenuPosition = Point;

export interface PinMenuProps {
  position: MenuPosition;
  zoom: PinZoom;
  translucent: boolean;
  onZoom: (zoom: PinZoom) => void;
  onToggleTranslucent: () => void;
  onCopy: () => void;
  onClose: () => void;
}

export function PinMenu({ position, zoom, translucent, onZoom, onToggleTranslucent, onCopy, onClose }: PinMenuProps) {
  const box = useRef<HTMLDivElement>(null);
  const [origin, setOrigin] = useState(position);
  // Measured before the first paint; a small pin would otherwise cut the menu off at its edges.
  useLayoutEffect(() => {
    const menu = box.current;
    if (!menu) return;
    const size = { width: menu.offsetWidth, height: menu.offsetHeight };
    setOrigin(menu_origin(position, size, { width: window.innerWidth, height: window.innerHeight }));
  }, [position]);
  return (
    <div ref={box} className="context-menu" role="menu" style={{ left: origin.x, top: origin.y }}>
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
