// Notifications as the session's notification server (dunst) received them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "log_capture.h"
#include "output/notify.h"
#include "support/dunst_history.h"
#include "support/temp_folder.h"

namespace {

TEST(Notify, TitleAndBodyReachTheNotificationServerFromAnyThread) {
  LogCapture log;
  plavo_lib::output::notify("Gespeichert", "/home/anna/Desktop/Plavo 2025-05-03 um 14.07.09.png");
  EXPECT_TRUE(plavo_test::notified({"Gespeichert", "/home/anna/Desktop/Plavo 2025-05-03 um 14.07.09.png"}));

  std::vector<std::jthread> threads;
  for (int i = 0; i < 6; ++i)
    threads.emplace_back([i] { plavo_lib::output::notify("Aufnahme fehlgeschlagen", "Fehler " + std::to_string(i)); });
  threads.clear();
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(plavo_test::notified({"Aufnahme fehlgeschlagen", "Fehler " + std::to_string(i)})) << i;
  EXPECT_TRUE(log.records().empty());
}

// What the process writes to its standard error while this object lives.
class StderrCapture {
 public:
  StderrCapture() : saved_(dup(2)) {
    const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, 2);
    close(file);
  }
  ~StderrCapture() { restore(); }
  std::string text() {
    restore();
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  TempFolder folder_;
  std::filesystem::path path_ = folder_.path() / "stderr";
  int saved_;
};

// The server's signals for a notification may arrive on the main loop long after it was shown
// from a worker thread: a thousand failure notifications from eight threads, while the main loop
// turns as the program's does and the server closes them, leave no libnotify assertion and
// every one reaches the server.
TEST(Notify, ThousandFromEightThreadsWhileTheServerClosesThem) {
  LogCapture log;
  StderrCapture errors;
  std::atomic<int> senders_left = 8;
  std::vector<std::jthread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t, &senders_left] {
      for (int i = 0; i < 125; ++i)
        plavo_lib::output::notify("Aufnahme fehlgeschlagen", "Fehler " + std::to_string(t) + "-" + std::to_string(i));
      --senders_left;
    });
  std::jthread closer([&] {
    while (senders_left > 0) {
      std::system("dunstctl close-all >/dev/null 2>&1");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  while (senders_left > 0) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  threads.clear();
  closer.join();
  std::set<std::string> bodies;
  for (auto& [title, body] : plavo_test::received_notifications())
    if (title == "Aufnahme fehlgeschlagen") bodies.insert(body);
  plavo_test::pump_for(std::chrono::milliseconds(500));
  const std::string written = errors.text();
  EXPECT_EQ(written.find("NOTIFY_IS_NOTIFICATION"), std::string::npos) << written;
  std::vector<std::string> missing;
  for (int t = 0; t < 8; ++t)
    for (int i = 0; i < 125; ++i)
      if (const auto body = "Fehler " + std::to_string(t) + "-" + std::to_string(i); !bodies.contains(body))
        missing.push_back(body);
  EXPECT_TRUE(missing.empty()) << missing.size() << " missing, the first " << missing.front();
  EXPECT_TRUE(log.records().empty());
}

}  // namespace
