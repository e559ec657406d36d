// Figures of the web-view framework, each against a reference measured in the same run:
//   ipc    a 33 MB raw body from a page to the core and back, against one in-process copy
//   paint  building a window until its page has painted, first and further window, against a
//          plain GTK window until its first draw
//   idle   (mode "gtk-idle") a process that only opened the display, the reference of bench/framework/run
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_app.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double copy_ms() {
  std::vector<unsigned char> from(33u * 1024 * 1024, 7), to(from.size());
  std::vector<double> times;
  for (int i = 0; i < 7; ++i) {
    auto start = Clock::now();
    std::memcpy(to.data(), from.data(), from.size());
    asm volatile("" : : "r"(to.data()) : "memory");
    times.push_back(ms_since(start));
  }
  std::sort(times.begin(), times.end());
  return times[3];
}

double plain_window_ms() {
  auto start = Clock::now();
  bool drawn = false;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
  gtk_container_add(GTK_CONTAINER(window), gtk_label_new("Plavo"));
  g_signal_connect(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer done) -> gboolean {
                     *static_cast<bool*>(done) = true;
                     return FALSE;
                   }),
                   &drawn);
  gtk_widget_show_all(window);
  plavo_test::pump_until([&] { return drawn; });
  double ms = ms_since(start);
  gtk_widget_destroy(window);
  return ms;
}

double page_window_ms(plavo_test::PageHarness& harness, const std::string& label) {
  auto start = Clock::now();
  harness.open(label);
  plavo_test::pump_until([&] { return !harness.report(label, "painted").is_null(); });
  return ms_since(start);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "gtk-idle") {
    gtk_init(nullptr, nullptr);
    std::puts("ready");
    std::fflush(stdout);
    g_main_loop_run(g_main_loop_new(nullptr, FALSE));
    return 0;
  }
  plavo_test::PageHarness harness;
  double reference = plain_window_ms();
  double first = page_window_ms(harness, "editor");
  double further = page_window_ms(harness, "settings");
  std::printf("window_first_paint: %.1f ms (ratio %.2f vs plain GTK window first draw %.1f ms)\n", first,
              first / reference, reference);
  std::printf("window_further_paint: %.1f ms (ratio %.2f vs plain GTK window first draw %.1f ms)\n", further,
              further / reference, reference);

  auto result = harness.run_case("editor", "rawTimed");
  double copy = copy_ms();
  double ipc = result.value("medianMs", -1.0);
  std::printf("ipc_raw_33mb_round_trip: %.1f ms (ratio %.1f vs in-process copy of 33 MB %.2f ms)\n", ipc,
              ipc / copy, copy);
  return ipc > 0 ? 0 : 1;
}
