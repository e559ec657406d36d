// Stands in for the editor view until that view is built.
export function EditorRoot() {
  return <div className="view-placeholder" data-placeholder="EditorRoot" />;
}
