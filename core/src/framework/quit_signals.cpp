#include "framework/quit_signals.h"

#include <glib-unix.h>
#include <signal.h>

namespace plavo_lib::framework {

QuitSignals::QuitSignals(std::function<void()> quit) : quit_(std::move(quit)) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    sources_.push_back(g_unix_signal_add(
        signal,
        [](gpointer self) -> gboolean {
          static_cast<QuitSignals*>(self)->quit_();
          return G_SOURCE_CONTINUE;
        },
        this));
}

QuitSignals::~QuitSignals() {
  // With its last source gone, GLib gives each signal back its default action.
  for (unsigned source : sources_) g_source_remove(source);
}

}  // namespace plavo_lib::framework
