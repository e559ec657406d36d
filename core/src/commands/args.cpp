/*
 * Turns JSON values and the handles of a call into typed command arguments. The PageValue readers
 * check the JSON type before converting and describe only the value; the read_arg template for
 * keys adds the key and command to their message. The handle overloads take what the call carries
 * and reject a missing application or window.
 */
#include "commands/args.h"

#include <limits>

namespace plavo_lib::commands {
namespace {

// Texts are shown with their content, other values by type name only. Invalid UTF-8 is replaced,
// since dump would otherwise throw.
std::string kind_of(const nlohmann::json& v) {
  if (v.is_string()) return "Text " + v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return std::string(v.type_name());
}

}  // namespace

expected<std::uint32_t, std::string> PageValue<std::uint32_t>::read(const nlohmann::json& v) {
  if (v.is_number_integer()) {  // signed and unsigned integers alike
    // Unsigned values are compared as such, because one above the int64 range could turn negative
    // when read as signed. 4294967295 passes; 4294967296 and -1 do not.
    bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()
                                       : v.get<std::int64_t>() >= 0 &&
                                             v.get<std::int64_t>() <= std::numeric_limits<std::uint32_t>::max();
    if (fits) return static_cast<std::uint32_t>(v.get<std::uint64_t>());
    return unexpected("Zahl " + v.dump() + " liegt außerhalb von 0 bis 4294967295");
  }
  // Floating-point numbers end here too, even 1.0.
  return unexpected("erwartet eine ganze Zahl von 0 bis 4294967295, erhalten: " + kind_of(v));
}

expected<std::string, std::string> PageValue<std::string>::read(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  return unexpected("erwartet einen Text, erhalten: " + kind_of(v));
}

expected<std::vector<std::string>, std::string> PageValue<std::vector<std::string>>::read(const nlohmann::json& v) {
  if (!v.is_array()) return unexpected("erwartet eine Liste von Texten, erhalten: " + kind_of(v));
  std::vector<std::string> out;
  for (const auto& item : v) {
    // The first entry that is no text rejects the whole list; an empty list is valid.
    if (!item.is_string()) return unexpected("erwartet eine Liste von Texten, Eintrag: " + kind_of(item));
    out.push_back(item.get<std::string>());
  }
  return out;
}

expected<App*, std::string> read_arg(const Invoke& call, const AppHandle&) {
  if (call.app == nullptr) return unexpected(framework::missing_state_text("app", call.command));
  return call.app;
}

expected<std::shared_ptr<Window>, std::string> read_arg(const Invoke& call, const WindowHandle&) {
  if (!call.window) return unexpected(framework::missing_state_text("window", call.command));
  return call.window;
}

// Points at the call itself, so it must not be kept beyond it.
expected<const Invoke*, std::string> read_arg(const Invoke& call, const RawHandle&) { return &call; }

}  // namespace plavo_lib::commands
