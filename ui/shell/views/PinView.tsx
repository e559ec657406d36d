// Stands in for the pin view until that view is built.
export function PinView() {
  return <div className="view-placeholder" data-placeholder="PinView" />;
}
