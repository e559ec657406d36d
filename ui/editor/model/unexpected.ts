// The page's unexpected-case error for a variant that cannot occur. It belongs to the shared page
// helpers; the editor keeps this copy until those are in place.
export function assert_never(value: never): never {
  throw new Error("Unerwarteter Fall: " + JSON.stringify(value));
}
