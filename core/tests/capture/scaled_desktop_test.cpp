// The running program on a desktop scaled to 200 %, set as X11 desktops set it: by an XSETTINGS
// daemon or by GDK_SCALE. Captures must use GTK's factor, or overlays and saves come out wrong.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <tuple>

#include "lib/plavo_process.h"
#include "settings/settings_json.h"
#include "support/x11_props.h"

namespace {

using namespace std::chrono_literals;
using plavo_test::run_command;
using plavo_test::slurp;
using plavo_test::wait_for;

// Debian's xsettingsd serving one file of settings, until the object goes.
class XsettingsDaemon {
 public:
  // The daemon is started in the background and not waited for here; serving() does that. A failed
  // spawn leaves pid_ at -1, which tells the destructor that there is no process to end.
  XsettingsDaemon(const std::filesystem::path& folder, const std::string& settings) {
    const auto config = folder / "xsettingsd.conf";
    std::ofstream(config) << settings;
    log_ = folder / "xsettingsd.log";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Descriptor 2 is the daemon's standard error. serving() looks for the sign of readiness in
    // this file, so the redirection has to be set up before the spawn.
    posix_spawn_file_actions_addopen(&files, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string path = "/usr/bin/xsettingsd", flag = "-c", file = config.string();
    char* argv[] = {path.data(), flag.data(), file.data(), nullptr};
    if (posix_spawn(&pid_, path.c_str(), &files, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  // SIGTERM asks the daemon to end and waitpid collects it, so that no zombie stays behind and the
  // next case starts after this daemon has gone.
  ~XsettingsDaemon() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  // A copy would hold the same pid, and its destructor would signal and wait for the process a
  // second time.
  XsettingsDaemon(const XsettingsDaemon&) = delete;
  XsettingsDaemon& operator=(const XsettingsDaemon&) = delete;

  bool serving() {
    return wait_for([&] { return slurp(log_).find("Took ownership of selection") != std::string::npos; }, 10s);
  }

 private:
  pid_t pid_ = -1;
  std::filesystem::path log_;
};

using Frame = std::tuple<int, int, int, int>;  // x, y, width, height in pixels

// The shown overlay windows ("Auswahl") as the X server places them.
std::set<Frame> shown_overlays() {
  std::set<Frame> frames;
  std::istringstream ids(run_command("timeout 5 xdotool search --onlyvisible --name '^Auswahl$' 2>/dev/null"));
  for (std::uint64_t id = 0; ids >> id;) {
    // A window can close between the search and this query, so an id without geometry is passed
    // over like one that is not viewable.
    if (auto g = plavo_test::x_geometry(id); g && g->viewable) frames.insert({g->x, g->y, g->width, g->height});
  }
  return frames;
}

// Width and height of the first PNG file in `folder`, once it is written whole.
std::optional<std::pair<int, int>> saved_png_size(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& file : std::filesystem::directory_iterator(folder, ec)) {
    const std::string bytes = slurp(file.path());
    // A PNG ends with the IEND chunk: 4 bytes of length, 4 of type, 4 of checksum, so the type
    // starts 8 bytes before the end. A file still being written lacks it and is passed over until
    // a later poll. The width is at byte 16 and the height at byte 20, hence at least 24 bytes.
    if (bytes.size() < 24 || bytes.substr(bytes.size() - 8, 4) != "IEND") continue;
    // PNG numbers are big-endian: 960 is stored as 00 00 03 C0 and read as 3 << 8 | 192. The step
    // through uint8_t keeps a byte such as C0 from turning negative where char is signed.
    auto be32 = [&](std::size_t at) {
      return int(std::uint8_t(bytes[at])) << 24 | int(std::uint8_t(bytes[at + 1])) << 16 |
             int(std::uint8_t(bytes[at + 2])) << 8 | int(std::uint8_t(bytes[at + 3]));
    };
    return std::pair{be32(16), be32(20)};
  }
  return std::nullopt;
}

// A failed ASSERT_EQ returns from this helper alone: the failure is recorded, but the calling test
// goes on.
void xdotool(const std::string& args) { ASSERT_EQ(std::system(("timeout 10 xdotool " + args).c_str()), 0) << args; }

class ScaledDesktop : public plavo_test::ProgramFolders {
 protected:
  // setenv changes this test process itself, so the variable would otherwise reach the tests that
  // run after this one.
  void TearDown() override {
    unsetenv("GDK_SCALE");
    ProgramFolders::TearDown();
  }
};

TEST_F(ScaledDesktop, OverlaysCoverEachMonitorAndADownscaledSaveHalves) {
  const struct {
    const char* name;
    const char* gdk_scale;  // null: unset
    bool xsettings;
  } cases[] = {
      {"XSETTINGS Gdk/WindowScalingFactor 2", nullptr, true},
      {"GDK_SCALE=2", "2", false},
      {"GDK_SCALE=2.5, which GTK takes as 2", "2.5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer difference is the index of the case, 0 to 2. A folder for each keeps
    // saved_png_size() from finding the picture an earlier case saved.
    const auto run = root / std::to_string(&c - cases);
    const auto shots = run / "shots";
    std::filesystem::create_directories(run / "config" / "de.plavo.Plavo");
    std::filesystem::create_directories(shots);
    plavo_lib::settings::Settings settings;
    settings.welcome_shown = true;
    settings.after_capture = {.show = false, .copy = false, .save = true};
    settings.save_folder = shots;
    settings.save_format = plavo_lib::settings::SaveFormat::Png;
    settings.downscale_on_save = true;
    std::ofstream(run / "config" / "de.plavo.Plavo" / "settings.json")
        << plavo_lib::settings::write_settings_pretty(settings).value();

    // Declared before `plavo` and therefore destroyed after it: the settings daemon outlives the
    // program object within each round.
    std::optional<XsettingsDaemon> xsettings;
    if (c.xsettings) {
      xsettings.emplace(run, "Gdk/WindowScalingFactor 2\n");
      ASSERT_TRUE(xsettings->serving());
    }
    // The environment has to be settled before the program is started below. The first case clears
    // the variable so that the factor comes from XSETTINGS alone.
    if (c.gdk_scale) setenv("GDK_SCALE", c.gdk_scale, 1);
    else unsetenv("GDK_SCALE");
    const auto output = run / "out.log";
    plavo_test::Plavo plavo(run / "config", run / "state", output);

    // Until the shortcuts are registered a press does nothing; while a selection is open, too.
    xdotool("mousemove 500 500");
    const std::set<Frame> monitors{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    std::set<Frame> shown;
    EXPECT_TRUE(wait_for(
        [&] {
          // The shortcut is pressed only while no overlay is shown. With one of two overlays up,
          // the poll just waits for the other. A failed key press also returns false, which means
          // another try, not the end of the wait.
          if ((shown = shown_overlays()) == monitors) return true;
          if (shown.empty() && std::system("timeout 5 xdotool key ctrl+shift+2") != 0) return false;
          std::this_thread::sleep_for(500ms);
          return false;
        },
        40s))
        << shown.size() << " overlays, the first " << (shown.empty() ? 0 : std::get<2>(*shown.begin())) << "x"
        << (shown.empty() ? 0 : std::get<3>(*shown.begin())) << "\n" << slurp(output);
    xdotool("key Escape");
    EXPECT_TRUE(wait_for([] { return shown_overlays().empty(); }, 10s)) << slurp(output);

    // The left display, 1920 × 1080 pixels, is 960 × 540 logical units.
    xdotool("key ctrl+shift+1");
    std::optional<std::pair<int, int>> saved;
    EXPECT_TRUE(wait_for([&] { return (saved = saved_png_size(shots)).has_value(); }, 20s)) << slurp(output);
    EXPECT_EQ(saved, (std::pair{960, 540})) << slurp(output);
    EXPECT_TRUE(plavo.alive()) << slurp(output);
  }
}

}  // namespace
