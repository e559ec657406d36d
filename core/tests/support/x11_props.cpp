/*
 * Inspects and steers X windows, mostly by running xprop, xwininfo and xdotool and picking values
 * out of their text. The readers go through x_read, which bounds each call in time, and answer
 * with an empty value when the text lacks what they look for. Only the close request talks to the
 * X server itself, over a connection of its own.
 */
#include "support/x11_props.h"

#include <X11/Xlib.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <regex>
#include <sstream>

#include "support/wait.h"

namespace plavo_test {

// The exit status is dropped, so an empty result can mean a command that printed nothing or a pipe
// that did not open.
std::string run_command(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  // Bytes as they come, zeros too (image data).
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

namespace {

// xprop and xwininfo wait for a click when given no window; every read is bounded in time too.
std::string x_read(const std::string& tool, std::uint64_t id, const std::string& rest = "") {
  // Id 0 is what find_window gives for no window, so its result can be passed on unchecked.
  if (id == 0) return "";
  return run_command("timeout 5 " + tool + " -id " + std::to_string(id) + rest + " 2>&1");
}

}  // namespace

std::string xprop(std::uint64_t id) { return x_read("xprop", id); }

std::optional<XGeometry> x_geometry(std::uint64_t id) {
  auto text = x_read("xwininfo", id);
  auto number = [&](const char* key) -> std::optional<int> {
    std::smatch m;
    // The sign is optional because a window can lie left of or above the screen's origin.
    if (!std::regex_search(text, m, std::regex(std::string(key) + R"(:\s+(-?\d+))"))) return std::nullopt;
    return std::stoi(m[1]);
  };
  auto x = number("Absolute upper-left X"), y = number("Absolute upper-left Y"), w = number("Width"),
       h = number("Height"), d = number("Depth");
  // All five numbers are required, so a window that is gone gives nothing rather than zeros.
  if (!x || !y || !w || !h || !d) return std::nullopt;
  return XGeometry{*x, *y, *w, *h, *d, text.find("IsViewable") != std::string::npos};
}

std::vector<std::string> net_wm_state(std::uint64_t id) {
  auto text = x_read("xprop", id, " _NET_WM_STATE");
  std::vector<std::string> out;
  // The underscore after STATE keeps the property's own name, which xprop prints first, out of the
  // list.
  std::regex atom(R"(_NET_WM_STATE_[A-Z_]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), atom); it != std::sregex_iterator(); ++it)
    out.push_back(it->str());
  return out;
}

std::vector<unsigned long> motif_hints(std::uint64_t id) {
  auto text = x_read("xprop", id, " _MOTIF_WM_HINTS");
  std::vector<unsigned long> out;
  auto eq = text.find(" = ");
  if (eq == std::string::npos) return out;
  // Skips the three characters of " = ". Base 0 below reads hexadecimal and decimal alike, so
  // "0x2, 0x0, 0x1, 0x0, 0x0" gives 2, 0, 1, 0, 0.
  std::stringstream list(text.substr(eq + 3));
  std::string item;
  while (std::getline(list, item, ',')) out.push_back(std::stoul(item, nullptr, 0));
  return out;
}

bool request_close(std::uint64_t id) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<::Window>(id);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window.
  Status sent = XSendEvent(display, static_cast<::Window>(id), False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
  // True means only that the request was sent; the window may close later or not at all, so
  // callers have to wait for it.
  return sent != 0;
}

std::uint64_t find_window(const std::string& name) {
  auto out = run_command("timeout 5 xdotool search --name '^" + name + "$' 2>/dev/null");
  // Several matches come one per line, and stoull stops at the first line's end.
  return out.empty() ? 0 : std::stoull(out);
}

std::uint64_t active_window() {
  const auto out = run_command("timeout 5 xdotool getactivewindow 2>/dev/null");
  // The digit check comes first because stoull throws on text that holds no number.
  return out.empty() || !std::isdigit(static_cast<unsigned char>(out[0])) ? 0 : std::stoull(out);
}

bool activate_window(std::uint64_t id, bool pump, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  const auto active = [id] { return active_window() == id; };
  while (std::chrono::steady_clock::now() < end) {
    run_command("timeout 5 xdotool windowactivate " + std::to_string(id) + " >/dev/null 2>&1");
    // Each request gets up to a second to take effect before the next, so the last round may run
    // past the limit.
    if (pump ? pump_until(active, std::chrono::seconds(1)) : wait_for(active, std::chrono::seconds(1))) return true;
  }
  // One last look, for a window that became active just as time ran out.
  return active();
}

}  // namespace plavo_test
