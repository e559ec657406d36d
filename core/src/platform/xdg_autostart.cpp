/*
 * Switches the program's start at login on and off through a desktop entry in the autostart
 * folder, and reports whether it is on. Enabling writes the whole entry anew and disabling deletes
 * it. The query parses the file and counts it as on only if the entry is active and its Exec line
 * leads to this executable. Writing and reading the Exec value are counterparts, so a change to
 * the quoting in one has to be matched in the other.
 */
#include "platform/xdg_autostart.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "base/app_identity.h"
#include "base/app_paths.h"

namespace plavo_lib::platform {
namespace {

std::string failure(std::string_view what, const std::filesystem::path& path, const std::string& reason) {
  return std::string(what) + path.string() + ": " + reason;
}

// One argument of an Exec key: quoted when it holds a reserved character, then escaped as
// a string value of a desktop entry.
std::string exec_argument(const std::string& arg) {
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string quoted;
  if (arg.find_first_of(kReserved) == std::string::npos) {
    quoted = arg;
  } else {
    quoted = "\"";
    for (char c : arg) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
  }
  std::string out;
  for (char c : quoted) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      // A single percent sign would start a field code such as %f in an Exec value.
      case '%': out += "%%"; break;
      default: out += c;
    }
  }
  return out;
}

// The program an Exec value starts: its first argument, with the string escapes of a desktop
// entry and the quoting of the Exec key undone.
std::string exec_program(std::string_view value) {
  std::string unescaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      unescaped += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's': unescaped += ' '; break;
      case 'n': unescaped += '\n'; break;
      case 't': unescaped += '\t'; break;
      case 'r': unescaped += '\r'; break;
      // Covers the doubled backslash, which becomes one; for an unknown escape only the character
      // after the backslash is kept.
      default: unescaped += value[i];
    }
  }
  std::string program;
  bool quoted = false;
  for (std::size_t i = 0; i < unescaped.size(); ++i) {
    const char c = unescaped[i];
    // Inside quotes a backslash makes the next character literal, and %% stands for one percent
    // sign in or out of quotes. Looking one past a final % is allowed: a std::string yields a zero
    // character there.
    if ((quoted && c == '\\' && i + 1 < unescaped.size()) || (c == '%' && unescaped[i + 1] == '%')) {
      program += unescaped[++i];
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      // Leading blanks are skipped; the first unquoted blank after the name ends it, so arguments
      // are ignored.
      if (!program.empty()) break;
    } else {
      program += c;
    }
  }
  return program;
}

// A program named without a folder is the one PATH finds.
std::filesystem::path find_program(const std::string& program) {
  // A slash means the name is already a path, and PATH is not consulted.
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  while (!folders.empty()) {
    const auto colon = folders.find(':');
    const std::filesystem::path candidate =
        std::filesystem::path(std::string(folders.substr(0, colon))) / program;
    std::error_code ec;
    // The file type is checked too, because folders usually pass the X_OK test.
    if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0) return candidate;
    folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
  }
  // When nothing is found the bare name is returned, and same_program can still compare it as
  // text.
  return program;
}

// Existing files are compared by identity, so a symbolic link matches its target. If either is
// missing, only the tidied text counts: /opt/x/../plavo equals /opt/plavo.
bool same_program(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) return std::filesystem::equivalent(a, b, ec);
  return a.lexically_normal() == b.lexically_normal();
}

// The running program's file. One replaced while it runs reads "<path> (deleted)"; the path
// then names the new file, which is the one to start at login.
std::filesystem::path running_executable() {
  std::error_code ec;
  std::string path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  // Without /proc the bare name has to do, to be looked up in PATH.
  if (ec) return "plavo";
  constexpr std::string_view kDeleted = " (deleted)";
  // A file whose real name ends in " (deleted)" exists under that name and keeps it.
  if (path.ends_with(kDeleted) && !std::filesystem::exists(path, ec)) path.resize(path.size() - kDeleted.size());
  return path;
}

// The carriage return is removed at the end only, which lets files with CRLF line ends parse like
// others.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

XdgAutostart XdgAutostart::for_this_program() {
  return XdgAutostart(config_home() / "autostart" / (std::string(kAppIdentifier) + ".desktop"),
                      running_executable(), std::string(kProductName));
}

XdgAutostart::XdgAutostart(std::filesystem::path entry_file, std::filesystem::path executable, std::string name)
    : entry_file_(std::move(entry_file)), executable_(std::move(executable)), name_(std::move(name)) {}

std::string XdgAutostart::desktop_entry() const {
  return "[Desktop Entry]\nType=Application\nName=" + name_ + "\nExec=" + exec_argument(executable_.string()) +
         "\nX-GNOME-Autostart-enabled=true\n";
}

expected<bool, std::string> XdgAutostart::enabled() const {
  std::error_code ec;
  const auto status = std::filesystem::status(entry_file_, ec);
  // Tested before ec, since looking up a missing file may set ec as well; no entry simply means
  // off.
  if (status.type() == std::filesystem::file_type::not_found) return false;
  if (ec) return unexpected(failure("Autostart-Eintrag nicht lesbar: ", entry_file_, ec.message()));
  std::ifstream in(entry_file_);
  // Opening a folder for reading can succeed on Linux, hence the look at the file type.
  if (!in || status.type() != std::filesystem::file_type::regular)
    return unexpected(failure("Autostart-Eintrag nicht lesbar: ", entry_file_, "keine lesbare Datei"));
  bool in_entry_group = false;
  // An entry is active unless a key says otherwise, but one without an Exec key does not start
  // this program. If Exec occurs more than once, the last one decides.
  bool active = true;
  bool starts_this_program = false;
  for (std::string line; std::getline(in, line);) {
    const std::string_view l = trim(line);
    if (l.starts_with('[')) {
      // Keys in other groups, such as those of desktop actions, must not count.
      in_entry_group = l == "[Desktop Entry]";
      continue;
    }
    const auto eq = l.find('=');
    if (!in_entry_group || eq == std::string_view::npos) continue;
    const std::string_view key = trim(l.substr(0, eq));
    const std::string_view value = trim(l.substr(eq + 1));
    if (key == "Hidden" && value == "true") active = false;
    if (key == "X-GNOME-Autostart-enabled" && value == "false") active = false;
    if (key == "Exec") {
      const std::string program = exec_program(value);
      starts_this_program = !program.empty() && same_program(find_program(program), executable_);
    }
  }
  // Reaching the end of the file also ends the loop; only bad() marks a real read error.
  if (in.bad()) return unexpected(failure("Autostart-Eintrag nicht lesbar: ", entry_file_, std::strerror(errno)));
  return active && starts_this_program;
}

expected<void, std::string> XdgAutostart::enable() {
  std::error_code ec;
  std::filesystem::create_directories(entry_file_.parent_path(), ec);
  if (ec) return unexpected(failure("Autostart-Eintrag nicht geschrieben: ", entry_file_.parent_path(), ec.message()));
  std::ofstream out(entry_file_, std::ios::binary | std::ios::trunc);
  if (out) out << desktop_entry();
  // Closing writes out the buffer, so a full disk may show up only here; it must happen before the
  // final check.
  if (out) out.close();
  if (!out) return unexpected(failure("Autostart-Eintrag nicht geschrieben: ", entry_file_, std::strerror(errno)));
  return {};
}

expected<void, std::string> XdgAutostart::disable() {
  std::error_code ec;
  // Removing a file that does not exist sets no error, so disabling twice succeeds.
  std::filesystem::remove(entry_file_, ec);
  if (ec) return unexpected(failure("Autostart-Eintrag nicht entfernt: ", entry_file_, ec.message()));
  return {};
}

}  // namespace plavo_lib::platform

namespace plavo_lib::settings {

// Each call determines the executable's path and the entry file afresh.
std::unique_ptr<AutostartEntry> this_program_autostart() {
  return std::make_unique<platform::XdgAutostart>(platform::XdgAutostart::for_this_program());
}

}  // namespace plavo_lib::settings
