// The pin's context menu: zoom steps, translucency, copy and close.
import { PIN_ZOOMS, zoom_label, type PinZoom } from "./pin";

export interface MenuPosition {
  x: number;
  y: number;
}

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
  return (
    <div className="context-menu" role="menu" style={{ left: position.x, top: position.y }}>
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
