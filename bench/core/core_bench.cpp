// The core's own roads as a user meets them, each against a program that does the same job:
//   bench_core files PLAVO FRAME NAME   shortcut to a saved PNG file, against scrot
//   bench_core desk PLAVO FRAME         clipboard, start-up, idle memory, 200 mixed captures
//   bench_core start PLAVO FRAME        start-up alone
//   bench_core ocr TESSERACT_ALONE      text recognition, against the engine's recognition alone
// All but the last run inside a virtual session (bench/core/run starts it).
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_process.h"
#include "bench_x11.h"
#include "capture/image_ops.h"
#include "ocr/languages.h"
#include "ocr/recognize.h"
#include "ocr/text_engine.h"

namespace {

namespace fs = std::filesystem;
using namespace bench;
using namespace std::chrono_literals;

// Odd, so that the median is a true middle sample: index 4 of nine sorted times.
constexpr int kRounds = 9;

// A file that cannot be opened gives an empty vector; png_size turns that into 0x0 and load_frame
// into a failure.
std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Width and height of a PNG that decodes, or 0x0.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::vector<std::uint8_t>& bytes) {
  // Turns away empty output and other data before the costly decoding.
  if (bytes.size() < 8 || bytes[0] != 0x89 || bytes[1] != 'P') return {0, 0};
  auto image = plavo_lib::capture::decode_image(bytes);
  if (!image) return {0, 0};
  return {(*image)->width, (*image)->height};
}

// The ratio is value over reference, so below 1 means less time or memory than the reference: 50
// ms against 100 ms gives 0.50. The line is cut at 255 characters.
std::string ratio_line(const std::string& name, double value, const char* unit, double reference,
                       const std::string& against) {
  char line[256];
  std::snprintf(line, sizeof line, "%s: %.1f %s (ratio %.2f vs %s)", name.c_str(), value, unit, value / reference,
                against.c_str());
  return line;
}

// The running program with settings of its own, in a folder of its own.
class Plavo {
 public:
  // Writes the settings before the program starts and returns only once its tray icon is embedded.
  // after_capture is put into the JSON as it stands, so it must be a complete JSON value. The
  // process id and the serial number in the folder name keep several instances, in one run or in
  // parallel ones, apart.
  Plavo(const std::string& binary, const std::string& after_capture, Desk& desk)
      : folder_(fs::temp_directory_path() / ("plavo-bench-core." + std::to_string(getpid()) + "." +
                                             std::to_string(serial_++))) {
    fs::create_directories(config() / "de.plavo.Plavo");
    fs::create_directories(saves());
    std::ofstream(config() / "de.plavo.Plavo" / "settings.json")
        << R"({"welcomeShown": true, "saveFormat": "png", "saveFolder": ")" << saves().string()
        << R"(", "afterCapture": )" << after_capture << "}";
    // Taken after the folders and settings are written, so that preparing them does not count as
    // start-up time.
    start_ = Clock::now();
    pid_ = spawn({binary},
                 {"XDG_CONFIG_HOME=" + config().string(), "XDG_STATE_HOME=" + (folder_ / "state").string(),
                  "LANG=de_DE.UTF-8"},
                 log().string());
    // Also stops waiting when the program ends early, so a crash is reported at once with its
    // output rather than after 30 seconds. The second check tells the two outcomes apart.
    if (!poll_until([&] { return desk.embedded_window_of(pid_) || !alive(); }, 30s) || !alive())
      fail("the program showed no tray icon; its output:\n" + slurp(log()));
    to_tray_ms_ = ms_since(start_);
  }
  ~Plavo() {
    // The program has to be gone before its folder is removed, or it could still write there. The
    // error code keeps remove_all from throwing out of the destructor.
    stop(pid_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  Plavo(const Plavo&) = delete;
  Plavo& operator=(const Plavo&) = delete;

  pid_t pid() const { return pid_; }
  double to_tray_ms() const { return to_tray_ms_; }
  fs::path saves() const { return folder_ / "saves"; }
  fs::path log() const { return folder_ / "out.log"; }
  // kill alone would also succeed for a process that has ended but is not reaped. waitpid gives 0
  // only while it still runs; once it has ended, this call reaps it, and later calls fail at kill.
  bool alive() const { return kill(pid_, 0) == 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  // Counts every entry of the folder, whatever its name or state, so a rise says that a file was
  // created, not that it is complete.
  std::size_t saved_files() const {
    std::size_t n = 0;
    for ([[maybe_unused]] auto& entry : fs::directory_iterator(saves())) ++n;
    return n;
  }
  void check_alive(const std::string& during) const {
    if (!alive()) fail("the program ended during " + during + "; its output:\n" + slurp(log()));
  }
  static std::string slurp(const fs::path& path) {
    auto bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
  }

 private:
  fs::path config() const { return folder_ / "config"; }
  static inline int serial_ = 0;
  fs::path folder_;
  pid_t pid_ = -1;
  Clock::time_point start_;
  double to_tray_ms_ = 0;
};

// The first complete file written into a folder after the watch began.
class FolderWatch {
 public:
  // Non-blocking, so that next can be polled with a time limit. The two events cover a file
  // written in place and one written under another name and then renamed.
  explicit FolderWatch(const fs::path& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), folder_(folder) {
    if (fd_ < 0 || inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
      fail("cannot watch " + folder.string());
  }
  ~FolderWatch() { close(fd_); }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // A PNG that was closed or moved in; empty when none yet.
  fs::path next() {
    alignas(inotify_event) char buffer[4096];
    // Gives -1 when no event is waiting; the loop then does not run and the path stays empty.
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Records vary in length: each is a fixed header followed by len bytes of name, padded with
      // zeros. Stepping by the header alone would land inside a name.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // The first PNG ends the search, and the events behind it in this buffer are dropped.
      if (event->len > 0 && std::string(event->name).ends_with(".png")) return folder_ / event->name;
    }
    return {};
  }

 private:
  int fd_;
  fs::path folder_;
};

// Key press (or program start) to a complete PNG of the expected size in the folder.
double to_png_file(const std::function<void()>& start, const fs::path& folder, std::uint32_t width,
                   std::uint32_t height) {
  // Empties the folder before the watch begins, so that every file seen afterwards stems from this
  // start.
  for (auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
  // Has to exist before start is called, since a file finished earlier would raise no event.
  FolderWatch watch(folder);
  const auto t0 = Clock::now();
  start();
  for (;;) {
    fs::path file;
    if (!poll_until([&] { return !(file = watch.next()).empty(); }, 30s)) fail("no PNG file appeared in " + folder.string());
    // Taken before the file is read and decoded, so that the check does not count.
    const double ms = ms_since(t0);
    const auto size = png_size(read_file(file));
    if (size.first == width && size.second == height) return ms;
    // A size of 0x0 means the file did not decode, perhaps because it is not finished, and the
    // loop waits for the next event. A decoded picture of another size is a failure. Each pass
    // gets a new limit of 30 seconds, while the time still counts from the one start.
    if (size.first != 0) fail("the saved PNG is " + std::to_string(size.first) + "x" + std::to_string(size.second));
  }
}

int run_files(const std::string& binary, Desk& desk, const std::string& name, std::uint32_t width,
              std::uint32_t height) {
  Plavo plavo(binary, R"({"show": false, "copy": false, "save": true})", desk);
  // Lies beside the folder of saves, so scrot's file raises no event there, and goes away with the
  // program's folder.
  const fs::path scrot_folder = plavo.saves().parent_path() / "scrot";
  fs::create_directories(scrot_folder);
  desk.move_pointer(100, 100);
  const auto press = [&] { desk.key("ctrl+shift+1"); };
  const auto scrot = [&] {
    int status = 0;
    run_output("scrot -M 0 -o '" + (scrot_folder / "scrot.png").string() + "' 2>&1", &status);
    if (status != 0) fail("scrot failed");
  };
  to_png_file(press, plavo.saves(), width, height);  // the first capture sets up what later ones reuse
  std::vector<double> ours, theirs;
  // The two take turns, so that a change in the machine's load falls on both.
  for (int round = 0; round < kRounds; ++round) {
    ours.push_back(to_png_file(press, plavo.saves(), width, height));
    plavo.check_alive("a full-screen save");
    std::this_thread::sleep_for(200ms);
    theirs.push_back(to_png_file(scrot, scrot_folder, width, height));
  }
  std::puts(ratio_line("fullscreen_to_png_file_" + name, median(ours), "ms", median(theirs), "scrot").c_str());
  return 0;
}

// Replaces whatever the clipboard holds with text and waits until no PNG is offered, so that a
// picture read later can only come from the capture under test.
void put_text_on_clipboard() {
  run_output("printf bench | xclip -selection clipboard -i >/dev/null 2>&1");
  if (!poll_until([] {
        auto targets = run_output("timeout 20 xclip -selection clipboard -t TARGETS -o 2>/dev/null");
        return std::string(targets.begin(), targets.end()).find("image/png") == std::string::npos;
      }))
    fail("the clipboard still offers an image");
}

// Start to the moment xclip first reads a complete PNG of the screen.
double to_clipboard_png(const std::function<void()>& start) {
  // Without this the first poll could succeed on the picture of the round before. It is done
  // before the clock starts.
  put_text_on_clipboard();
  const auto t0 = Clock::now();
  start();
  double ms = 0;
  const bool got = poll_until(
      [&] {
        int status = 0;
        auto bytes = run_output("timeout 20 xclip -selection clipboard -t image/png -o 2>/dev/null", &status);
        // Set again on every try, after the transfer but before the decoding, so the value left at
        // the end belongs to the read that succeeded. The figure therefore includes one full run
        // of xclip.
        ms = ms_since(t0);
        return status == 0 && png_size(bytes) == std::pair<std::uint32_t, std::uint32_t>{1920, 1080};
      },
      30s);
  if (!got) fail("no 1920x1080 PNG appeared on the clipboard");
  return ms;
}

double paste_ms() {
  int status = 0;
  const auto t0 = Clock::now();
  auto bytes = run_output("timeout 20 xclip -selection clipboard -t image/png -o", &status);
  const double ms = ms_since(t0);
  // Checks only that something of at least a PNG signature's length came; the picture is not
  // decoded here.
  if (status != 0 || bytes.size() < 8) fail("pasting the PNG failed");
  return ms;
}

void run_clipboard(const std::string& binary, Desk& desk) {
  Plavo plavo(binary, R"({"show": false, "copy": true, "save": false})", desk);
  desk.move_pointer(100, 100);
  const auto press = [&] { desk.key("ctrl+shift+1"); };
  const auto maim = [] { run_output("maim -g 1920x1080+0+0 | xclip -selection clipboard -t image/png -i >/dev/null 2>&1"); };
  // Not measured: what the first capture sets up should not weigh on the rounds.
  to_clipboard_png(press);
  std::vector<double> ours, theirs;
  for (int round = 0; round < kRounds; ++round) {
    ours.push_back(to_clipboard_png(press));
    plavo.check_alive("a copy to the clipboard");
    theirs.push_back(to_clipboard_png(maim));
  }
  std::puts(ratio_line("fullscreen_to_clipboard_png_1920x1080", median(ours), "ms", median(theirs),
                       "maim piped to xclip")
                .c_str());

  // Pastes of what the program holds, then of the same bytes served by xclip.
  to_clipboard_png(press);
  // Has to be read while the program still owns the clipboard, as these bytes are what xclip
  // serves for the reference.
  const auto bytes = run_output("timeout 20 xclip -selection clipboard -t image/png -o");
  std::vector<double> served, reference;
  // All rounds run before xclip takes over the selection below. After that, paste_ms measures
  // xclip and no longer the program.
  for (int round = 0; round < kRounds; ++round) served.push_back(paste_ms());
  const fs::path file = plavo.saves().parent_path() / "served.png";
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when xclip reads it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // xclip stays to serve the selection: it must not hold the pipe that is read to its end.
  run_output("xclip -selection clipboard -t image/png -i '" + file.string() + "' >/dev/null 2>&1");
  for (int round = 0; round < kRounds; ++round) reference.push_back(paste_ms());
  std::puts(ratio_line("clipboard_paste_png_1920x1080", median(served), "ms", median(reference),
                       "xclip serving the same bytes")
                .c_str());
}

void run_start(const std::string& binary, const std::string& reference, Desk& desk) {
  std::vector<double> ours, theirs;
  // The program lives only for the statement that reads its time; its destructor ends it before
  // the reference starts, so the two never run side by side. Both are timed by the same sign, an
  // embedded window of their process.
  for (int round = 0; round < kRounds; ++round) {
    { ours.push_back(Plavo(binary, R"({"show": false, "copy": false, "save": false})", desk).to_tray_ms()); }
    std::this_thread::sleep_for(300ms);
    const auto t0 = Clock::now();
    const pid_t pid = spawn({reference}, {}, "/dev/null");
    if (!poll_until([&] { return desk.embedded_window_of(pid); }, 30s)) fail("the reference showed no tray icon");
    theirs.push_back(ms_since(t0));
    stop(pid);
    std::this_thread::sleep_for(300ms);
  }
  std::puts(ratio_line("start_to_tray_icon", median(ours), "ms", median(theirs),
                       "a minimal GTK program showing a tray icon")
                .c_str());
}

// Waits until the process's memory has stopped changing (idle work after start-up included).
double settled_rss(pid_t pid) {
  // Returns the first sample less than 0.5 MiB away from the one a second before: 80.0, 82.0, 82.3
  // gives 82.3. After 30 samples it gives the last one, so it ends after about 33 seconds even if
  // the memory keeps moving.
  std::this_thread::sleep_for(3s);
  double last = rss_mib(pid);
  for (int i = 0; i < 30; ++i) {
    std::this_thread::sleep_for(1s);
    const double now = rss_mib(pid);
    if (std::abs(now - last) < 0.5) return now;
    last = now;
  }
  return last;
}

// Waits for exactly this many visible windows of that title, so a count of 0 waits until all have
// closed.
void wait_overlays(Desk& desk, int count, const Plavo& plavo) {
  if (!poll_until([&] { return desk.viewable_named("Auswahl") == count; }, 30s))
    fail("waited in vain for " + std::to_string(count) + " overlay windows; output:\n" + Plavo::slurp(plavo.log()));
}

// Asks only for the list of offered types, not for the picture. An empty answer counts as no
// image.
bool clipboard_offers_image() {
  auto targets = run_output("timeout 20 xclip -selection clipboard -t TARGETS -o 2>/dev/null");
  return std::string(targets.begin(), targets.end()).find("image/png") != std::string::npos;
}

void run_memory(const std::string& binary, const std::string& reference, Desk& desk) {
  // The reference is measured and stopped before the program starts, so the two do not share the
  // machine.
  const pid_t bare = spawn({reference, "--display-only"}, {}, "/dev/null");
  const double bare_rss = settled_rss(bare);
  stop(bare);

  Plavo plavo(binary, R"({"show": false, "copy": true, "save": true})", desk);
  const double idle = settled_rss(plavo.pid());
  const int idle_threads = threads_of(plavo.pid());
  std::puts(ratio_line("idle_rss", idle, "MiB", bare_rss, "a GTK process with a display only").c_str());
  // Shows the idle figure before the long loop, even when the output goes to a file or pipe.
  std::fflush(stdout);

  // Code text of the screen-like frame lies here on the left monitor.
  constexpr int kX0 = 540, kY0 = 120, kX1 = 1100, kY1 = 330;
  // Gives 50 rounds of each case: 100 full-screen captures, half of them followed by a paste, 50
  // area captures and 50 text recognitions.
  for (int i = 0; i < 200; ++i) {
    // Counted before the key press; counted later, a quick save could already be included, and the
    // wait for one more would run out.
    const std::size_t files = plavo.saved_files();
    const auto saved = [&] { return plavo.saved_files() > files; };
    desk.move_pointer(100, 100);
    switch (i % 4) {
      case 0:
      case 2:
        desk.key("ctrl+shift+1");
        if (!poll_until(saved, 30s)) fail("a full-screen capture was not saved");
        // Besides using the clipboard, this proves that it holds a picture, which the text
        // recognition of the next round relies on.
        if (i % 4 == 2) paste_ms();
        break;
      case 1:
        desk.key("ctrl+shift+2");
        // The drag may begin only when both overlays are up, or it would go to whatever lies
        // below.
        wait_overlays(desk, 2, plavo);
        desk.drag(kX0, kY0, kX1, kY1);
        if (!poll_until(saved, 30s)) fail("an area capture was not saved");
        wait_overlays(desk, 0, plavo);
        break;
      case 3:
        desk.key("ctrl+alt+o");
        wait_overlays(desk, 2, plavo);
        desk.drag(kX0, kY0, kX1, kY1);
        wait_overlays(desk, 0, plavo);
        // The round before left a picture on the clipboard, so its disappearance shows that
        // something else has replaced it.
        if (!poll_until([] { return !clipboard_offers_image(); }, 30s)) fail("no recognised text reached the clipboard");
        break;
    }
    plavo.check_alive("the mixed captures");
  }
  // Measured with the same settling as the idle figure, so that the ratio shows what the captures
  // left behind.
  const double after = settled_rss(plavo.pid());
  const int threads = threads_of(plavo.pid());
  std::puts(ratio_line("rss_after_200_mixed_captures", after, "MiB", idle, "idle_rss").c_str());
  std::printf("threads_after_200_mixed_captures: %d (ratio %.2f vs idle %d)\n", threads,
              double(threads) / idle_threads, idle_threads);
}

plavo_lib::capture::Image load_frame(const std::string& path) {
  auto image = plavo_lib::capture::decode_image(read_file(path));
  if (!image) fail("cannot read the frame " + path);
  return *image;
}

// A paragraph of German text as a screenshot shows it.
plavo_lib::capture::Image paragraph(std::uint32_t width, std::uint32_t height) {
  const std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                              " xc:white -font DejaVu-Sans -pointsize 18 -fill black -annotate +12+30 "
                              "'Die Texterkennung liest diesen Absatz aus einem Bildschirmfoto.\n"
                              "Sie gibt jede Zeile einzeln zurück, in der Reihenfolge der Seite.\n"
                              "Umlaute wie ä, ö, ü und ß gehören ebenso dazu wie Ziffern 0123456789.\n"
                              "Am Ende steht der Text in der Zwischenablage.' -depth 8 rgba:-";
  auto pixels = run_output(command);
  // Also catches a convert that is missing or failed, as its exit status is not asked for. At
  // 900x140 the raw RGBA output has to be 504000 bytes.
  if (pixels.size() != std::size_t{width} * height * 4) fail("convert did not draw the paragraph");
  return plavo_lib::capture::make_image(width, height, plavo_lib::capture::Pixels(pixels.begin(), pixels.end()));
}

int run_ocr(const std::string& alone) {
  // Fixes the language choice, whatever the caller's locale. The variables removed below take
  // precedence over LANG, and all this has to happen before the locale is read for choosing the
  // languages.
  setenv("LANG", "de_DE.UTF-8", 1);
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
  const auto image = paragraph(900, 140);
  const fs::path file = fs::temp_directory_path() / ("plavo-bench-ocr." + std::to_string(getpid()) + ".rgba");
  // Hands the reference the very same pixels as raw RGBA without a header, which is why the size
  // is passed as arguments.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image->pixels.data()), image->pixels.size());
  std::string languages;
  // Joins the names with "+", the form Tesseract takes: deu and eng become deu+eng.
  for (const auto& l : plavo_lib::ocr::choose_ocr_languages(plavo_lib::ocr::locale_env_from_process(),
                                                             plavo_lib::ocr::installed_ocr_languages()))
    languages += (languages.empty() ? "" : "+") + l;

  // The reference answers one recognition per line it reads, on an engine it set up before.
  int to_child[2], from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) fail("no pipe");
  // Forks before recognize_image first runs here, so the child does not inherit an engine that is
  // already set up.
  const pid_t child = fork();
  if (child == 0) {
    // Like the program's engine: one thread, which a screen area recognises fastest (the
    // engine's own OpenMP threads spin on a busy machine and make it many times slower).
    setenv("OMP_THREAD_LIMIT", "1", 0);
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    // If the child kept this writing end of its own input, it would never see the end of that
    // input when the parent closes its side.
    close(to_child[1]);
    close(from_child[0]);
    execl(alone.c_str(), alone.c_str(), "900", "140", file.c_str(), languages.c_str(), nullptr);
    // Reached only if execl failed. _exit leaves without running the exit handlers or flushing the
    // buffers copied from the parent.
    _exit(127);
  }
  close(to_child[0]);
  // With this copy closed, a child that ends leads to an end of file in fscanf instead of a wait
  // without end.
  close(from_child[1]);
  FILE* answers = fdopen(from_child[0], "r");
  // Sends one line and reads one number. The time is the one the child reports, so the way through
  // the pipes is not measured here.
  const auto reference_round = [&] {
    if (write(to_child[1], "r\n", 2) != 2) fail("the reference engine went away");
    double ms = 0;
    if (std::fscanf(answers, "%lf", &ms) != 1) fail("the reference engine did not answer");
    return ms;
  };

  auto first = plavo_lib::ocr::recognize_image(image);  // sets the engine up
  if (!first || first->lines.empty()) fail("the program recognised no text");
  // The first answer is thrown away, as is the program's own first recognition above.
  reference_round();
  std::vector<double> ours, theirs;
  for (int round = 0; round < kRounds; ++round) {
    const auto t0 = Clock::now();
    if (!plavo_lib::ocr::recognize_image(image)) fail("recognition failed");
    ours.push_back(ms_since(t0));
    theirs.push_back(reference_round());
  }
  // Ends the child's input, which has to come before waitpid, or both sides would wait for each
  // other. The pixel file goes only after the child has ended.
  close(to_child[1]);
  fclose(answers);
  waitpid(child, nullptr, 0);
  fs::remove(file);
  std::puts(ratio_line("ocr_recognize_image_900x140", median(ours), "ms", median(theirs),
                       "tesseract recognition alone")
                .c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The tray reference is looked for beside this program, so it has to be started by a path that
  // names its folder.
  const std::string bench_dir = fs::path(argv[0]).parent_path().string();
  // Handled before a Desk exists, so text recognition needs no X display.
  if (args.size() == 2 && args[0] == "ocr") return run_ocr(args[1]);
  if (args.size() >= 3 && (args[0] == "files" || args[0] == "desk" || args[0] == "start")) {
    Desk desk;
    // Painted before any program starts, so that each capture sees the same content.
    desk.set_background(load_frame(args[2]));
    if (args[0] == "files") {
      // Only the exact word 4k selects 3840x2160. The size has to match the session's screen,
      // since to_png_file fails on a picture of another size.
      const bool big = args.size() > 3 && args[3] == "4k";
      return run_files(args[1], desk, big ? "4k" : "1920x1080", big ? 3840 : 1920, big ? 2160 : 1080);
    }
    const std::string reference = bench_dir + "/bench_tray_reference";
    if (args[0] == "start") {
      run_start(args[1], reference, desk);
      return 0;
    }
    run_clipboard(args[1], desk);
    // Puts out the finished figures before the next part, which may take minutes or end the
    // program.
    std::fflush(stdout);
    run_start(args[1], reference, desk);
    std::fflush(stdout);
    run_memory(args[1], reference, desk);
    return 0;
  }
  std::fprintf(stderr, "usage: bench_core files PLAVO FRAME [4k] | desk PLAVO FRAME | start PLAVO FRAME | ocr TESSERACT_ALONE\n");
  // Tells a wrong call apart from a failed measurement, which exits with 1.
  return 2;
}
