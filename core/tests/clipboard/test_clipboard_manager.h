/*
 * Plays the desktop's clipboard manager for the hand-over test. The constructor opens an X
 * connection, claims the CLIPBOARD_MANAGER selection and starts a worker thread that runs the
 * event loop. A SAVE_TARGETS request leads from run to save, which gets the wanted forms through
 * fetch, answers the requestor and fulfils the promise behind saved. After construction the worker
 * alone uses the connection, until the destructor has joined it.
 */
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/select.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

// A minimal desktop clipboard manager (the freedesktop CLIPBOARD_MANAGER protocol), on a
// connection of its own: when an application asks it to SAVE_TARGETS, it copies the
// CLIPBOARD's image/png and UTF8_STRING forms and answers. Only what the tests read is kept.
class TestClipboardManager {
 public:
  TestClipboardManager() : display_(XOpenDisplay(nullptr)) {
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display_, window_, PropertyChangeMask);
    manager_ = atom("CLIPBOARD_MANAGER");
    XSetSelectionOwner(display_, manager_, window_, CurrentTime);
    // Waits until the X server has handled the claim, so the manager is in place when the
    // constructor returns.
    XSync(display_, False);
    worker_ = std::thread([this] { run(); });
  }
  ~TestClipboardManager() {
    // An idle worker sees this within about one 20 ms tick. It must be joined before the window
    // and connection it uses go away.
    stop_ = true;
    worker_.join();
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }

  // The forms saved at the first SAVE_TARGETS request.
  std::future<std::map<std::string, std::vector<unsigned char>>> saved() { return saved_.get_future(); }

 private:
  Atom atom(const char* name) { return XInternAtom(display_, name, False); }

  // Returns false on timeout or stop. XPending also flushes queued requests; between looks at it,
  // select waits at most 20 ms, so stop_ is noticed soon. The set is rebuilt each round, as select
  // overwrites it.
  bool next_event(XEvent& event, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!XPending(display_)) {
      if (stop_ || std::chrono::steady_clock::now() > end) return false;
      fd_set fds;
      FD_ZERO(&fds);
      FD_SET(ConnectionNumber(display_), &fds);
      timeval tick{0, 20000};
      select(ConnectionNumber(display_) + 1, &fds, nullptr, nullptr, &tick);
    }
    XNextEvent(display_, &event);
    return true;
  }

  // The CLIPBOARD's data in form `target`, or nothing.
  std::vector<unsigned char> fetch(Atom target, Atom* type = nullptr, int* format = nullptr) {
    const Atom property = atom("PLAVO_TEST_MANAGER");
    XConvertSelection(display_, atom("CLIPBOARD"), target, property, window_, CurrentTime);
    XFlush(display_);
    XEvent event;
    // Events of other types are dropped while waiting, and the 5 seconds start anew with each
    // event.
    while (next_event(event, std::chrono::seconds(5))) {
      if (event.type != SelectionNotify) continue;
      // None means that the owner did not deliver this form.
      if (event.xselection.property == None) return {};
      Atom got_type;
      int got_format;
      unsigned long items, rest;
      unsigned char* data = nullptr;
      // The length counts 32-bit units, so LONG_MAX / 4 asks for the whole property; True deletes
      // it after reading, ready for the next fetch.
      XGetWindowProperty(display_, window_, property, 0, LONG_MAX / 4, True, AnyPropertyType, &got_type, &got_format,
                         &items, &rest, &data);
      // Xlib returns format 32 items as longs, even where a long has 8 bytes: 3 atoms are then 24
      // bytes, not 12.
      const std::size_t unit = got_format == 32 ? sizeof(long) : static_cast<std::size_t>(got_format / 8);
      std::vector<unsigned char> bytes(data, data + items * unit);
      if (data != nullptr) XFree(data);
      if (type != nullptr) *type = got_type;
      if (format != nullptr) *format = got_format;
      return bytes;
    }
    return {};
  }

  void save(const XSelectionRequestEvent& request) {
    std::map<std::string, std::vector<unsigned char>> forms;
    const auto targets = fetch(atom("TARGETS"));
    const auto* offered = reinterpret_cast<const long*>(targets.data());
    for (std::size_t i = 0; i < targets.size() / sizeof(long); ++i) {
      char* name = XGetAtomName(display_, static_cast<Atom>(offered[i]));
      const std::string text = name;
      XFree(name);
      if (text == "image/png" || text == "UTF8_STRING") forms[text] = fetch(static_cast<Atom>(offered[i]));
    }
    // Echoes the request's fields so that the requestor can match the answer. It is sent after the
    // fetches, while the application still waits and serves its clipboard.
    XEvent answer{};
    answer.xselection.type = SelectionNotify;
    answer.xselection.requestor = request.requestor;
    answer.xselection.selection = request.selection;
    answer.xselection.target = request.target;
    answer.xselection.property = request.property;
    answer.xselection.time = request.time;
    XSendEvent(display_, request.requestor, False, NoEventMask, &answer);
    XFlush(display_);
    // A second set_value would throw, so later requests are answered but not recorded.
    if (!answered_) saved_.set_value(std::move(forms));
    answered_ = true;
  }

  void run() {
    XEvent event;
    while (!stop_) {
      if (!next_event(event, std::chrono::milliseconds(100))) continue;
      if (event.type == SelectionRequest && event.xselectionrequest.selection == manager_ &&
          event.xselectionrequest.target == atom("SAVE_TARGETS"))
        save(event.xselectionrequest);
    }
  }

  Display* display_;
  Window window_;
  Atom manager_;
  // Written by the destroying thread and read by the worker, hence atomic; answered_ is touched by
  // the worker alone.
  std::atomic<bool> stop_ = false;
  bool answered_ = false;
  std::promise<std::map<std::string, std::vector<unsigned char>>> saved_;
  std::thread worker_;
};
