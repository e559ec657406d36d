// Stands in for the thumbnail view until that view is built.
export function ThumbnailView() {
  return <div className="view-placeholder" data-placeholder="ThumbnailView" />;
}
