// An image pinned onto the desktop: dragged by the pointer, zoomed, made translucent, copied and closed.
import { useEffect, useRef, useState, type MouseEvent } from "react";
import { set_opacity, set_size, start_dragging } from "../framework";
import { CoreClient, ShotLoader, run_logged } from "../shell";
import { PinMenu, type MenuPosition } from "./PinMenu";
import { drag_begins, pin_window_size, type PinZoom, type Point } from "./pin";
import "./popups.css";

const close = run_logged(CoreClient.close_window);
const drag = run_logged(start_dragging);

export function PinView() {
  // Loaded once; the pin does not follow new shots.
  const shot = ShotLoader(CoreClient.pin_shot);
  const [menu, setMenu] = useState<MenuPosition | null>(null);
  const [zoom, setZoom] = useState<PinZoom>(1);
  const [translucent, setTranslucent] = useState(false);

  // Active from the start, so an empty pin still closes.
  useEffect(() => {
    const key = (event: KeyboardEvent) => {
      if (event.key === "Escape") close();
    };
    window.addEventListener("keydown", key);
    return () => window.removeEventListener("keydown", key);
  }, []);

  // Where the primary button went down, until the window follows the pointer or the button is up.
  // The window manager takes the pointer once it moves the window, so the move starts only when
  // the pointer has moved: the clicks of a double click reach the page.
  const press = useRef<Point | null>(null);
  useEffect(() => {
    const move = (event: globalThis.MouseEvent) => {
      const from = press.current;
      if (from === null) return;
      if ((event.buttons & 1) === 0) press.current = null;
      else if (drag_begins(from, { x: event.clientX, y: event.clientY })) {
        press.current = null;
        drag();
      }
    };
    const release = () => {
      press.current = null;
    };
    window.addEventListener("mousemove", move);
    window.addEventListener("mouseup", release);
    return () => {
      window.removeEventListener("mousemove", move);
      window.removeEventListener("mouseup", release);
    };
  }, []);

  // The window is made translucent, not the page: WebKitGTK paints a translucent page over its
  // previous frame, so a closed menu would stay on the pin. While the menu is open the window is
  // opaque, so that the menu is.
  const opacity = translucent && !menu ? 0.5 : 1;
  const applied = useRef(1);
  useEffect(() => {
    if (applied.current === opacity) return;
    applied.current = opacity;
    run_logged(() => set_opacity(opacity))();
  }, [opacity]);

  if (!shot) return null;
  const { info } = shot;

  const down = (event: MouseEvent) => {
    if (event.button !== 0) return;
    setMenu(null);
    // The second press of a double click moves nothing.
    press.current = event.detail >= 2 ? null : { x: event.clientX, y: event.clientY };
  };
  const open_menu = (event: MouseEvent) => {
    event.preventDefault();
    setMenu({ x: event.clientX, y: event.clientY });
  };
  const choose_zoom = (value: PinZoom) => {
    setZoom(value);
    setMenu(null);
    const size = pin_window_size(info, value);
    run_logged(() => set_size(size.width, size.height))();
  };
  const toggle_translucent = () => {
    setTranslucent((t) => !t);
    setMenu(null);
  };
  const copy = run_logged(async () => {
    setMenu(null);
    // The bytes the view loaded, fetched from the core again: the page may not read its own
    // object URLs back, its connections go only to the core.
    const png = await CoreClient.shot_png(info.id);
    await CoreClient.export_image(png, info.scale, { kind: "copy" });
  });

  return (
    <>
      <div className="pin">
        <button
          type="button"
          className="pin-surface"
          // Its tooltip would cover the open menu.
          title={menu ? undefined : "Ziehen verschiebt, Rechtsklick zeigt Optionen, Doppelklick schließt"}
          onMouseDown={down}
          onContextMenu={open_menu}
          onDoubleClick={close}
        >
          <img src={shot.image.src} alt="Angepinntes Bild" draggable={false} />
        </button>
      </div>
      {menu && (
        <PinMenu
          position={menu}
          zoom={zoom}
          translucent={translucent}
          onZoom={choose_zoom}
          onToggleTranslucent={toggle_translucent}
          onCopy={copy}
          onClose={close}
        />
      )}
    </>
  );
}
