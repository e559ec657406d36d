// Asks for its overlay as soon as it has loaded, as the overlay page does, and reports the answer.
const plavo = window.__PLAVO__;

async function call(command, body) {
  const response = await fetch(plavo.ipc + encodeURIComponent(command), {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body ?? {}),
  });
  return { status: response.status, data: await response.json() };
}

async function ask() {
  const info = await call("overlay_info");
  await call("report", { name: "info", result: info });
}

// A standby page taken over for a selection asks again, under its new label.
plavo.take_over = (label) => {
  plavo.label = label;
  ask();
};
// Not awaited at the top level: with WebKitGTK 2.50, two of these pages loading and closing
// at once with a top-level await sometimes held the shared web process busy for a minute and
// more, and every later page with it. No page of the program awaits at its top level.
ask();
