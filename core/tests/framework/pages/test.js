// Drives the core's IPC scheme from a real page; every case reports its result with "report".
const plavo = window.__PLAVO__;
const violations = [];
document.addEventListener("securitypolicyviolation", (e) => violations.push(e.violatedDirective + " " + e.blockedURI));

async function call(command, body, headers = {}) {
  const raw = body instanceof Uint8Array;
  const response = await fetch(plavo.ipc + encodeURIComponent(command), {
    method: "POST",
    headers: { "Content-Type": raw ? "application/octet-stream" : "application/json", ...headers },
    body: raw ? body : JSON.stringify(body ?? {}),
  });
  const type = response.headers.get("Content-Type") || "";
  const data = type.startsWith("application/octet-stream")
    ? new Uint8Array(await response.arrayBuffer())
    : await response.json();
  return { status: response.status, data };
}

const report = (name, result) => call("report", { name, result });
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
// Until `done()` holds or `limit` milliseconds have passed.
async function until(done, limit = 20000) {
  for (const end = performance.now() + limit; !done() && performance.now() < end; ) await sleep(20);
}

const cases = {
  async raw() {
    const size = 33 * 1024 * 1024;
    const bytes = new Uint8Array(size);
    for (let i = 0; i < size; i++) bytes[i] = (i * 31 + 7) & 255;
    const answer = await call("echo_raw", bytes);
    let same = answer.data.length === size;
    for (let i = 0; same && i < size; i++) same = answer.data[i] === bytes[i];
    return { status: answer.status, length: answer.data.length, same };
  },
  async rawTimed() {
    const size = 33 * 1024 * 1024;
    const bytes = new Uint8Array(size);
    for (let i = 0; i < size; i++) bytes[i] = i & 255;
    const times = [];
    for (let round = 0; round < 7; round++) {
      const start = performance.now();
      const answer = await call("echo_raw", bytes);
      times.push(performance.now() - start);
      if (answer.data.length !== size) return { error: answer.data.length };
    }
    times.sort((a, b) => a - b);
    return { medianMs: times[3] };
  },
  async params() {
    const header = encodeURIComponent(JSON.stringify({ path: "/tmp/Bilder/Müll ü 東京.png", scale: 2 }));
    return call("echo_params", new Uint8Array([0, 1, 254, 255]), { "x-params": header });
  },
  // A Blob posted past the page library, as a page's own fetch would.
  async blob() {
    const response = await fetch(plavo.ipc + "echo_params", {
      method: "POST",
      headers: { "Content-Type": "application/octet-stream", "x-params": "%7B%7D" },
      body: new Blob([new Uint8Array([137, 80, 0, 255])], { type: "image/png" }),
    });
    return { status: response.status, data: await response.json() };
  },
  async json() {
    return call("echo_json", { text: "Grüße 😀", list: [1, 2.5, null], nested: { ok: true } });
  },
  async rejections() {
    return {
      unknown: await call("no_such_command"),
      notAllowed: await call("plugin:window|set_position", { x: 1, y: 1 }),
      unsupported: await call("plugin:tray|new", {}),
      missingKey: await call("plugin:event|listen", { handler: 1 }),
      own: await call("echo_json", { x: 1 }),
    };
  },
  async app() {
    const names = ["version", "framework_version", "name", "identifier", "bundle_type", "supports_multiple_windows"];
    const answers = {};
    for (const name of names) answers[name] = await call("plugin:app|" + name);
    answers.register_listener = await call("plugin:app|register_listener", { event: "back-button", handler: 3 });
    answers.remove_listener = await call("plugin:app|remove_listener", { event: "back-button", channelId: 3 });
    answers.without_event = await call("plugin:app|register_listener", { handler: 3 });
    return answers;
  },
  async plugin() {
    return call("plugin:window|set_size", { width: 333, height: 222 });
  },
  async csp() {
    const script = document.createElement("script");
    script.textContent = "window.inlineRan = true;";
    document.head.appendChild(script);
    let fetchBlocked = false;
    try {
      await fetch("http://127.0.0.1:9/");
    } catch {
      fetchBlocked = true;
    }
    let otherSchemeBlocked = false;
    try {
      await fetch("plavo-other://localhost/");
    } catch {
      otherSchemeBlocked = true;
    }
    const image = await new Promise((done) => {
      const img = new Image();
      img.onload = () => done("geladen");
      img.onerror = () => done("Fehler");
      img.src = "data:image/gif;base64,R0lGODlhAQABAAAAACH5BAEKAAEALAAAAAABAAEAAAICTAEAOw==";
    });
    // The browser reports a violation a while after it refused.
    const reported = (directive) => violations.some((v) => v.startsWith(directive));
    await until(() => reported("script-src") && reported("connect-src http://127.0.0.1:9"));
    return { inlineRan: !!window.inlineRan, fetchBlocked, otherSchemeBlocked, dataImage: image, violations };
  },
  async listen() {
    plavo.dispatch = (message) => report("event", message);
    const ping = await call("plugin:event|listen", { event: "ping", handler: 7 });
    const focus = await call("plugin:event|listen", { event: "plavo://focus", handler: 8 });
    return { ping, focus };
  },
  async emit() {
    return call("plugin:event|emit", { event: "ping", payload: { from: plavo.label } });
  },
  async emitTo() {
    return call("plugin:event|emit_to", { target: "pin-2", event: "ping", payload: "nur pin-2" });
  },
  async saveDialog(folder) {
    return call("plugin:dialog|save", {
      title: "Speichern unter",
      defaultPath: folder + "/Bild 1.png",
      filters: [{ name: "PNG-Bild", extensions: ["png"] }],
    });
  },
  async openDialog() {
    return call("plugin:dialog|open", { title: "Öffnen", multiple: true, directory: false });
  },
  async navigate() {
    setTimeout(() => {
      location.href = "http://127.0.0.1:9/fremd.html";
    }, 0);
    return { started: true };
  },
  async reload() {
    setTimeout(() => location.reload(), 0);
    return { started: true };
  },
  async where() {
    return { href: location.href, label: plavo.label, inlineRan: !!window.inlineRan };
  },
  // Bounds and shapes with numbers beyond any display, and one of a display's, for comparison.
  async bounds() {
    const set = (bounds, shape = null) => call("plugin:window|set_bounds", { ...bounds, shape });
    const box = { x: 10, y: 20, width: 300, height: 200 };
    const far = [{ x: 1e300 }, { y: -1e300 }, { width: 1e7 }, { height: 2e6 }, { x: -1000001 }];
    const answers = { usable: (await set(box, [{ x: 0, y: 0, width: 300, height: 200 }])).status, bounds: [], shape: [] };
    for (const value of far) {
      answers.bounds.push((await set({ ...box, ...value })).status);
      answers.shape.push((await set(box, [{ x: 0, y: 0, width: 10, height: 10, ...value }])).status);
    }
    return answers;
  },
  // Posts to the window's page channel "probe", where the window has one.
  async post() {
    const channel = window.webkit?.messageHandlers?.probe;
    channel?.postMessage("von " + plavo.label);
    return { channel: channel !== undefined };
  },
};

window.runCase = async (name, ...args) => {
  try {
    await report(name, await cases[name](...args));
  } catch (error) {
    await report(name, { exception: String(error) });
  }
};

// A standby page taken over reports under its new label.
plavo.take_over = (label) => {
  plavo.label = label;
  report("taken", { label });
};

report("loaded", { label: plavo.label, ipc: plavo.ipc });
requestAnimationFrame(() => requestAnimationFrame(() => report("painted", { at: performance.now() })));
