// The program itself, started in the virtual session with folders of its own.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/test_app.h"
#include "support/x11_props.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

class Plavo {
 public:
  Plavo(const fs::path& config_home, const fs::path& state_home, const fs::path& output) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      std::string_view v(*e);
      if (!v.starts_with("XDG_CONFIG_HOME=") && !v.starts_with("XDG_STATE_HOME=")) env.emplace_back(v);
    }
    env.push_back("XDG_CONFIG_HOME=" + config_home.string());
    env.push_back("XDG_STATE_HOME=" + state_home.string());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    char* argv[] = {const_cast<char*>(PLAVO_BINARY), nullptr};
    if (posix_spawn(&pid_, PLAVO_BINARY, &files, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  ~Plavo() { stop(); }

  bool alive() const {
    if (pid_ <= 0) return false;
    int status = 0;
    return waitpid(pid_, &status, WNOHANG) == 0;
  }
  int stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
};

class Startup : public ::testing::Test {
 protected:
  fs::path root = fs::temp_directory_path() / ("plavo-start-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path config = root / "config", state = root / "state", output = root / "out.log";
  fs::path settings_file = config / "de.plavo.Plavo" / "settings.json";

  void SetUp() override { fs::create_directories(root); }
  void TearDown() override { fs::remove_all(root); }

  std::uint64_t welcome() { return plavo_test::find_window("Willkommen bei Plavo"); }
};

TEST_F(Startup, FirstStartSavesGreetsAndOutlivesItsLastWindow) {
  {
    Plavo plavo(config, state, output);
    ASSERT_TRUE(wait_for([&] { return slurp(settings_file).find("\"welcomeShown\": true") != std::string::npos; }, 20s))
        << slurp(output);
    std::uint64_t id = 0;
    ASSERT_TRUE(wait_for([&] { return (id = welcome()) != 0; }, 20s)) << slurp(output);
    ASSERT_TRUE(wait_for([&] { return plavo_test::x_geometry(id) && plavo_test::x_geometry(id)->viewable; }, 10s));
    EXPECT_TRUE(fs::exists(state / "de.plavo.Plavo" / "logs" / "plavo.log"));

    ASSERT_TRUE(plavo_test::request_close(id));
    ASSERT_TRUE(wait_for([&] { return welcome() == 0; }, 10s));
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(plavo.alive()) << "the exit request of the last window is refused\n" << slurp(output);
  }
  // The second start greets no more.
  Plavo again(config, state, output);
  std::this_thread::sleep_for(3s);
  EXPECT_TRUE(again.alive());
  EXPECT_EQ(welcome(), 0u);
}

TEST_F(Startup, UnwritableSettingsFolderIsLoggedAndTheWelcomeStillOpens) {
  std::ofstream(root / "not-a-folder") << "x";
  Plavo plavo(root / "not-a-folder", state, output);
  ASSERT_TRUE(wait_for([&] { return welcome() != 0; }, 20s)) << slurp(output);
  EXPECT_NE(slurp(output).find("[warning] Einstellungen nicht gespeichert: "), std::string::npos) << slurp(output);
  EXPECT_TRUE(plavo.alive());
}

}  // namespace
