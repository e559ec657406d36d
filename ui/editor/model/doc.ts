import type { Doc, Mark } from "./types";

export function new_doc(width: number, height: number, scale: number): Doc {
  return { width, height, scale, crop: { x: 0, y: 0, width, height }, marks: [] };
}

/** `doc` with every mark of that id replaced by change(mark); the very same `doc` when nothing changed. */
export function update_mark(doc: Doc, id: string, change: (mark: Mark) => Mark): Doc {
  let changed = false;
  const marks = doc.marks.map((mark) => {
    if (mark.id !== id) return mark;
    const next = change(mark);
    if (next !== mark) changed = true;
    return next;
  });
  return changed ? { ...doc, marks } : doc;
}
