// Stands in for the welcome view until that view is built.
export function WelcomeView() {
  return <div className="view-placeholder" data-placeholder="WelcomeView" />;
}
