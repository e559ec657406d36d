// An image pinned onto the desktop: dragged by the pointer, zoomed, made translucent, copied and closed.
import { useEffect, useRef, useState, type MouseEvent } from "react";
import { flushSync } from "react-dom";
import { inner_position, monitor_from_point, set_bounds, set_opacity, set_size, start_dragging } from "../framework";
import { CoreClient, ShotLoader, run_logged } from "../shell";
import { PinMenu, type MenuPlace } from "./PinMenu";
import {
  anchored,
  drag_begins,
  frame_shape,
  menu_fits,
  menu_frame,
  menu_origin,
  pin_window_size,
  type MenuFrame,
  type PinZoom,
  type Point,
  type Size,
} from "./pin";
import "./popups.css";

const close = run_logged(CoreClient.close_window);
const drag = run_logged(start_dragging);

// The open menu: which opening it is, where the pointer opened it from the image's top-left
// corner, and its place once the view has measured it.
interface OpenMenu {
  id: number;
  at: Point;
  place: MenuPlace | null;
}

// The window grown to hold the menu; `until`: the size it goes back to once the menu has closed.
interface Grown {
  frame: MenuFrame;
  radius: number;
  until: Size | null;
}

const at_size = (size: Size) => Math.abs(innerWidth - size.width) <= 1 && Math.abs(innerHeight - size.height) <= 1;

function place_inside(at: Point, size: Size): MenuPlace {
  const origin = menu_origin(at, size, { width: innerWidth, height: innerHeight });
  return { left: origin.x, top: origin.y };
}

export function PinView() {
  // Loaded once; the pin does not follow new shots.
  const shot = ShotLoader(CoreClient.pin_shot);
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const [grown, setGrown] = useState<Grown | null>(null);
  const [zoom, setZoom] = useState<PinZoom>(1);
  const [translucent, setTranslucent] = useState(false);
  const surface = useRef<HTMLButtonElement>(null);
  const openings = useRef(0);
  const open_id = useRef(0);
  const grown_now = useRef(grown);
  grown_now.current = grown;
  // What Escape does to the open menu; none while no menu is open.
  const close_menu = useRef<(() => void) | null>(null);

  // Active from the start, so an empty pin still closes; an open menu is closed first.
  useEffect(() => {
    const key = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      if (close_menu.current) close_menu.current();
      else close();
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
        // The window leaves the place it was going back to.
        if (grown_now.current?.until) setGrown(null);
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

  // Back at the size it was going back to, the window shows the image filling it again; in the
  // same frame, so that the image neither stays small nor stretches for one.
  useEffect(() => {
    const resized = () => {
      const until = grown_now.current?.until;
      if (until && at_size(until)) flushSync(() => setGrown(null));
    };
    window.addEventListener("resize", resized);
    return () => window.removeEventListener("resize", resized);
  }, []);

  // The page shows the grown layout before the window grows to it.
  useEffect(() => {
    if (!grown || grown.until) return;
    const { frame, radius } = grown;
    run_logged(async () => {
      try {
        await set_bounds(frame.window, frame_shape(frame, radius));
      } catch (error) {
        if (grown_now.current?.frame === frame) {
          setGrown(null);
          setMenu((m) => m && { ...m, place: place_inside(m.at, { width: frame.menu.width, height: frame.menu.height }) });
        }
        throw error;
      }
    })();
  }, [grown]);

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

  // The window goes back to where the image is, at `size`; also when it has not grown yet, since
  // its growing may still be on the way.
  const go_back = (from: Grown, size: Size) => {
    setGrown(at_size(size) ? null : { ...from, until: size });
    const { x, y } = from.frame.image;
    run_logged(async () => {
      try {
        await set_bounds({ x, y, ...size }, null);
      } catch (error) {
        setGrown(null);
        throw error;
      }
    })();
  };
  const hide_menu = () => {
    open_id.current = 0;
    setMenu(null);
    const from = grown_now.current;
    if (from && !from.until) go_back(from, { width: from.frame.image.width, height: from.frame.image.height });
  };
  close_menu.current = menu ? hide_menu : null;

  // Placed inside the window when it holds the menu; otherwise the window grows around the image,
  // which stays where it is on the screen.
  const measured = (id: number, at: Point) => (size: Size, radius: number) => {
    if (!grown_now.current && menu_fits(size, { width: innerWidth, height: innerHeight })) {
      setMenu((m) => (m?.id === id ? { ...m, place: place_inside(at, size) } : m));
      return;
    }
    run_logged(async () => {
      try {
        const box = surface.current!.getBoundingClientRect();
        const origin = await inner_position();
        const image = {
          x: Math.round(origin.x + box.left),
          y: Math.round(origin.y + box.top),
          width: Math.round(box.width),
          height: Math.round(box.height),
        };
        const pointer = { x: image.x + at.x, y: image.y + at.y };
        const monitor = await monitor_from_point(pointer.x, pointer.y);
        if (open_id.current !== id) return;
        const frame = menu_frame(image, pointer, size, monitor.workArea);
        setGrown({ frame, radius, until: null });
        setMenu((m) => (m?.id === id ? { ...m, place: anchored(frame.menu, frame) } : m));
      } catch (error) {
        // Without the screen's geometry the menu shows what the window holds of it.
        setMenu((m) => (m?.id === id ? { ...m, place: place_inside(at, size) } : m));
        throw error;
      }
    })();
  };

  const down = (event: MouseEvent) => {
    if (event.button !== 0) return;
    hide_menu();
    // The second press of a double click moves nothing.
    press.current = event.detail >= 2 ? null : { x: event.clientX, y: event.clientY };
  };
  // A press beside the image in the grown window.
  const down_beside = (event: MouseEvent) => {
    if (event.button === 0 && event.target === event.currentTarget) hide_menu();
  };
  const open_menu = (event: MouseEvent) => {
    event.preventDefault();
    const box = surface.current!.getBoundingClientRect();
    const id = ++openings.current;
    open_id.current = id;
    setMenu({ id, at: { x: event.clientX - box.left, y: event.clientY - box.top }, place: null });
  };
  const choose_zoom = (value: PinZoom) => {
    setZoom(value);
    const size = pin_window_size(info, value);
    const from = grown_now.current;
    open_id.current = 0;
    setMenu(null);
    if (from) go_back(from, size);
    else run_logged(() => set_size(size.width, size.height))();
  };
  const toggle_translucent = () => {
    setTranslucent((t) => !t);
    hide_menu();
  };
  const copy = run_logged(async () => {
    hide_menu();
    // The bytes the view loaded, fetched from the core again: the page may not read its own
    // object URLs back, its connections go only to the core.
    const png = await CoreClient.shot_png(info.id);
    await CoreClient.export_image(png, info.scale, { kind: "copy" });
  });

  return (
    <>
      <div className="pin" onMouseDown={down_beside}>
        <button
          ref={surface}
          type="button"
          className="pin-surface"
          style={grown ? { position: "fixed", ...anchored(grown.frame.image, grown.frame) } : undefined}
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
          key={menu.id}
          place={menu.place}
          onMeasure={measured(menu.id, menu.at)}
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
