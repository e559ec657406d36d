/*
 * Gives page tests a private home directory, a running application and ways to question its
 * windows. Questions travel as script evaluated in a page, and the answer comes back as a report
 * the harness stores. Work that blocks, such as pointer moves, screen grabs and clipboard reads,
 * runs on a second thread while the main loop keeps turning. Test shots are painted in memory and
 * put straight into the shot store.
 */
#include "program_pages.h"

#include <stdlib.h>

#include <algorithm>
#include <future>

#include "capture/image_ops.h"
#include "lib/command_table.h"
#include "lib/manifest.h"

namespace {

std::filesystem::path fresh_home() {
  std::string pattern = (std::filesystem::temp_directory_path() / "plavo-pages-XXXXXX").string();
  std::filesystem::path home = mkdtemp(pattern.data());
  std::filesystem::create_directories(home / "config");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  return home;
}

}  // namespace

// `home` is declared before `harness`, so HOME and XDG_CONFIG_HOME already point at the temporary
// directory when the harness and its application are built.
ProgramPages::ProgramPages()
    : home(fresh_home()), harness(plavo_lib::embedded_assets(), plavo_lib::invoke_dispatch) {
  plavo_lib::settings::Settings settings;
  settings.welcome_shown = true;
  store = std::make_shared<plavo_lib::settings::Store>(home / "settings.json", settings);
  app.states().manage(shots);
  app.states().manage(store);
}

ProgramPages::~ProgramPages() {
  // With an error code, a failed removal doesn't throw, which would end the process in a
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
}

nlohmann::json ProgramPages::ask(const std::string& label, const std::string& expression) {
  auto window = app.get_window(label);
  if (!window) return nullptr;
  // Without this, the wait below would be satisfied at once by the previous question's answer.
  harness.clear_report(label, "ask");
  // `await` takes plain values and promises alike. A thrown error is posted as an `exception`
  // object, so callers can tell it from the null of a timeout.
  window->eval("(async () => { let result; try { result = { value: await (" + expression +
               ") }; } catch (error) { result = { exception: String(error) }; }"
               " await fetch(window.__PLAVO__.ipc + 'report', { method: 'POST',"
               " headers: { 'Content-Type': 'application/json' },"
               " body: JSON.stringify({ name: 'ask', result }) }); })()");
  if (!plavo_test::pump_until([&] { return !harness.report(label, "ask").is_null(); }, std::chrono::seconds(10)))
    return nullptr;
  auto answer = harness.report(label, "ask");
  return answer.contains("value") ? answer["value"] : answer;
}

nlohmann::json ProgramPages::ask_until(const std::string& label, const std::string& expression,
                                       const nlohmann::json& expected, std::chrono::milliseconds limit) {
  // The limit is checked only between questions: at least one is asked, and the last may run past
  // the limit by its own ten seconds.
  auto end = std::chrono::steady_clock::now() + limit;
  nlohmann::json answer = ask(label, expression);
  while (answer != expected && std::chrono::steady_clock::now() < end) {
    plavo_test::pump_for(std::chrono::milliseconds(100));
    answer = ask(label, expression);
  }
  return answer;
}

namespace {

// What `work` gives, done on a thread of its own while the main loop serves the windows.
template <typename F>
auto serving(F work) -> decltype(work()) {
  // The async policy matters: a deferred task would never report ready to `wait_for`.
  auto done = std::async(std::launch::async, std::move(work));
  plavo_test::pump_until([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  // Blocks until `work` ends even if the pumping gave up earlier, and rethrows what `work` threw.
  return done.get();
}

}  // namespace

void ProgramPages::xdotool(const std::string& args) {
  EXPECT_EQ(serving([args] { return std::system(("timeout 20 xdotool " + args + " >/dev/null 2>&1").c_str()); }), 0)
      << "xdotool " << args;
}

std::string ProgramPages::served_output(const std::string& command) {
  return serving([command] { return plavo_test::run_command(command); });
}

std::string ProgramPages::clipboard_png_head() {
  return served_output("timeout 5 xclip -selection clipboard -o -t image/png 2>/dev/null | head -c 24 | xxd -p -c 24");
}

std::optional<plavo_test::XGeometry> ProgramPages::geometry(const std::string& label) {
  auto window = app.get_window(label);
  if (!window) return std::nullopt;
  // Read here so that the worker thread gets only the id, not the window.
  const auto id = window->x11_id();
  return serving([id] { return plavo_test::x_geometry(id); });
}

std::vector<std::uint8_t> ProgramPages::screen_pixels(const plavo_test::XGeometry& box) {
  const std::string crop = std::to_string(box.width) + "x" + std::to_string(box.height) + "+" +
                           std::to_string(box.x) + "+" + std::to_string(box.y);
  const std::string bytes =
      served_output("timeout 10 import -window root -crop " + crop + " -depth 8 rgb:- 2>/dev/null");
  // Three bytes per pixel: a 300 x 200 box must give 180000. A failed or clipped grab gives
  // another count and so an empty result.
  if (bytes.size() != std::size_t(box.width) * box.height * 3) return {};
  return {bytes.begin(), bytes.end()};
}

plavo_lib::shots::ShotInfo ProgramPages::add_plain_shot(std::uint32_t width, std::uint32_t height,
                                                        std::array<std::uint8_t, 3> rgb) {
  // Starting at 255 leaves alpha opaque, as only the three colour bytes are overwritten.
  plavo_lib::capture::Pixels pixels(std::size_t{width} * height * 4, 255);
  for (std::size_t p = 0; p < std::size_t{width} * height; ++p) std::copy(rgb.begin(), rgb.end(), &pixels[p * 4]);
  auto image = plavo_lib::capture::make_image(width, height, std::move(pixels));
  auto png = plavo_lib::capture::encode_image(image, false);
  EXPECT_TRUE(png.has_value());
  return shots->insert_shot(image, 1, png ? *png : std::vector<std::uint8_t>{});
}

plavo_lib::shots::ShotInfo ProgramPages::add_shot(std::uint32_t width, std::uint32_t height, double scale) {
  plavo_lib::capture::Pixels pixels(std::size_t{width} * height * 4, 0);
  for (std::size_t p = 0; p < std::size_t{width} * height; ++p) {
    // Colours wrap at 256: with width 300, p = 560 is x 260, y 1, giving red 4 and green 1.
    pixels[p * 4] = static_cast<std::uint8_t>(p % width);
    pixels[p * 4 + 1] = static_cast<std::uint8_t>(p / width);
    pixels[p * 4 + 2] = 100;
    pixels[p * 4 + 3] = 255;
  }
  auto image = plavo_lib::capture::make_image(width, height, std::move(pixels));
  auto png = plavo_lib::capture::encode_image(image, false);
  EXPECT_TRUE(png.has_value());
  return shots->insert_shot(image, scale, png ? *png : std::vector<std::uint8_t>{});
}
