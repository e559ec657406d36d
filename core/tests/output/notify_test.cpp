// Notifications as the session's notification server (dunst) received them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "log_capture.h"
#include "output/notify.h"

namespace {

std::string output_of(const char* command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command, "r"), pclose);
  std::string out;
  char buf[4096];
  while (pipe && fgets(buf, sizeof buf, pipe.get())) out += buf;
  return out;
}

// Title and body of every notification in dunst's history (closed ones only, so close them first).
std::vector<std::pair<std::string, std::string>> received() {
  output_of("dunstctl close-all");
  std::vector<std::pair<std::string, std::string>> found;
  const auto history = nlohmann::json::parse(output_of("dunstctl history"), nullptr, false);
  if (history.is_discarded()) return found;
  for (const auto& entry : history["data"][0])
    found.emplace_back(entry["summary"]["data"].get<std::string>(), entry["body"]["data"].get<std::string>());
  return found;
}

bool arrives(const std::pair<std::string, std::string>& expected) {
  for (int i = 0; i < 50; ++i) {
    for (const auto& got : received())
      if (got == expected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(Notify, TitleAndBodyReachTheNotificationServerFromAnyThread) {
  LogCapture log;
  plavo_lib::output::notify("Gespeichert", "/home/anna/Desktop/Plavo 2025-05-03 um 14.07.09.png");
  EXPECT_TRUE(arrives({"Gespeichert", "/home/anna/Desktop/Plavo 2025-05-03 um 14.07.09.png"}));

  std::vector<std::jthread> threads;
  for (int i = 0; i < 6; ++i)
    threads.emplace_back([i] { plavo_lib::output::notify("Aufnahme fehlgeschlagen", "Fehler " + std::to_string(i)); });
  threads.clear();
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(arrives({"Aufnahme fehlgeschlagen", "Fehler " + std::to_string(i)})) << i;
  EXPECT_TRUE(log.records().empty());
}

}  // namespace
