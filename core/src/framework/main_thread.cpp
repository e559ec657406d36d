#include "framework/main_thread.h"

#include <glib.h>

#include <memory>

namespace plavo_lib::framework {

bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()); }

void post_to_main(std::function<void()> work) {
  if (on_main_thread()) {
    work();
    return;
  }
  auto* boxed = new std::function<void()>(std::move(work));
  g_main_context_invoke_full(
      g_main_context_default(), G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

namespace {

void add_idle(gint priority, std::function<void()> work) {
  auto* boxed = new std::function<void()>(std::move(work));
  g_idle_add_full(
      priority,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace

void post_later(std::function<void()> work) { add_idle(G_PRIORITY_DEFAULT, std::move(work)); }

void post_when_idle(std::function<void()> work) { add_idle(G_PRIORITY_LOW, std::move(work)); }

void post_when_idle_after(unsigned milliseconds, std::function<void()> work) {
  auto* boxed = new std::function<void()>(std::move(work));
  g_timeout_add_full(
      G_PRIORITY_LOW, milliseconds,
      [](gpointer data) -> gboolean {
        post_when_idle(std::move(*static_cast<std::function<void()>*>(data)));
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace plavo_lib::framework
