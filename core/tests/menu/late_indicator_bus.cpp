/*
 * Holds back the session bus answer to the indicator library until a test lets it through. The
 * g_bus_get below stands in for GLib's: it passes requests on, but while `holding` is set it swaps
 * the library's callback for keep_answer, which queues the answer. LateIndicatorBus::release then
 * calls the original callbacks in order of arrival. `holding` and `answered` are shared by the
 * whole program, so only one LateIndicatorBus should exist at a time.
 */
#include "late_indicator_bus.h"

#include <dlfcn.h>

#include <cstring>
#include <utility>

namespace {

struct Held {
  GAsyncReadyCallback callback;
  gpointer data;
  GObject* source = nullptr;
  GAsyncResult* result = nullptr;
};

bool holding = false;
std::vector<Held*> answered;  // held answers that have arrived

bool from_indicator_library(GAsyncReadyCallback callback) {
  // Tells the caller by the file that holds its callback's code.
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(callback), &info) != 0 && info.dli_fname != nullptr &&
         std::strstr(info.dli_fname, "libayatana-appindicator") != nullptr;
}

void keep_answer(GObject* source, GAsyncResult* result, gpointer data) {
  auto* held = static_cast<Held*>(data);
  held->source = source;
  // The reference keeps the result alive beyond this callback; release() drops it.
  held->result = G_ASYNC_RESULT(g_object_ref(result));
  answered.push_back(held);
}

}  // namespace

// Every call of this test program to g_bus_get, the library's among them, comes here first.
extern "C" void g_bus_get(GBusType bus_type, GCancellable* cancellable, GAsyncReadyCallback callback,
                          gpointer user_data) {
  using Real = void (*)(GBusType, GCancellable*, GAsyncReadyCallback, gpointer);
  // RTLD_NEXT finds the definition after this one; a plain call would end up here again.
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "g_bus_get"));
  if (!holding || !from_indicator_library(callback)) return real(bus_type, cancellable, callback, user_data);
  real(bus_type, cancellable, keep_answer, new Held{callback, user_data});
}

namespace plavo_test {

LateIndicatorBus::LateIndicatorBus()
    : log_handler_(g_log_set_handler(
          "GLib-GIO", G_LOG_LEVEL_CRITICAL,
          [](const gchar*, GLogLevelFlags, const gchar* message, gpointer self) {
            static_cast<LateIndicatorBus*>(self)->criticals_.emplace_back(message);
          },
          this)) {
  holding = true;
}

LateIndicatorBus::~LateIndicatorBus() {
  // Comes before release(), so that requests made by the released callbacks go straight through.
  stop_holding();
  release();
  g_log_remove_handler("GLib-GIO", log_handler_);
}

void LateIndicatorBus::stop_holding() { holding = false; }

void LateIndicatorBus::release() {
  // Emptied first, so that an answer arriving during a callback does not change the list being
  // walked.
  auto now = std::move(answered);
  answered.clear();
  for (Held* held : now) {
    held->callback(held->source, held->result, held->data);
    g_object_unref(held->result);
    delete held;
  }
}

std::size_t LateIndicatorBus::held() const { return answered.size(); }

bool LateIndicatorBus::asked_for_proxy_without_bus() const {
  for (const auto& message : criticals_)
    if (message.find("g_dbus_proxy_new") != std::string::npos) return true;
  return false;
}

}  // namespace plavo_test
