// Notifications as the session's notification server (dunst) received them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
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
#include "support/wait.h"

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

// A capture that announces its file goes on while the server is busy: each one that waited
// for the server kept its frames.
TEST(Notify, AServerThatDoesNotAnswerDoesNotHoldTheCaller) {
  LogCapture log;
  plavo_lib::output::notify("Gespeichert", "vorher");
  ASSERT_TRUE(plavo_test::notified({"Gespeichert", "vorher"}));
  const pid_t server = plavo_test::notification_server();
  ASSERT_GT(server, 0);
  ASSERT_EQ(kill(server, SIGSTOP), 0);
  std::atomic<bool> returned = false;
  std::jthread caller([&] {
    plavo_lib::output::notify("Gespeichert", "angehalten");
    returned = true;
  });
  // Well below the bus's 25 s call timeout, after which a waiting call would also return.
  const bool went_on = plavo_test::wait_for([&] { return returned.load(); }, std::chrono::seconds(5));
  kill(server, SIGCONT);
  EXPECT_TRUE(went_on);
  EXPECT_TRUE(plavo_test::notified({"Gespeichert", "angehalten"}, std::chrono::seconds(20)));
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
  // The senders only queue their notifications; the server closes them until all have arrived.
  std::set<std::string> bodies;
  const auto all_arrived = [&] {
    for (auto& [title, body] : plavo_test::received_notifications())
      if (title == "Aufnahme fehlgeschlagen") bodies.insert(body);
    if (senders_left > 0) return false;
    for (int t = 0; t < 8; ++t)
      for (int i = 0; i < 125; ++i)
        if (!bodies.contains("Fehler " + std::to_string(t) + "-" + std::to_string(i))) return false;
    return true;
  };
  std::atomic<bool> arrived = false;
  std::jthread closer([&] {
    while (!arrived) {
      std::system("dunstctl close-all >/dev/null 2>&1");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (auto checked = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() < limit;) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (std::chrono::steady_clock::now() - checked < std::chrono::milliseconds(500)) continue;
    checked = std::chrono::steady_clock::now();
    if (all_arrived()) break;
  }
  arrived = true;
  threads.clear();
  closer.join();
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
