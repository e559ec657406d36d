// Stands in for the overlay view until that view is built.
export function OverlayRoot() {
  return <div className="view-placeholder" data-placeholder="OverlayRoot" />;
}
