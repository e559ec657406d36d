// Stands in for the settings view until that view is built.
export function SettingsView() {
  return <div className="view-placeholder" data-placeholder="SettingsView" />;
}
