// The accelerator parser of the global shortcuts on arbitrary text.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "hotkeys/accelerator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace h = plavo_lib::hotkeys;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto parsed = h::parse_accelerator(text);
  if (!parsed) {
    fuzz_check(!parsed.error().empty(), "refusal without a message");
    return 0;
  }
  const auto codes = h::key_codes();
  fuzz_check(std::ranges::find(codes, parsed->key) != codes.end(), "a key that is not a key code");
  fuzz_check(parsed->modifiers <= (h::kControl | h::kAlt | h::kShift | h::kSuper), "an unknown modifier bit");
  // The same combination written out in the page's form reads back the same.
  std::string written;
  if (parsed->modifiers & h::kControl) written += "Control+";
  if (parsed->modifiers & h::kAlt) written += "Alt+";
  if (parsed->modifiers & h::kShift) written += "Shift+";
  if (parsed->modifiers & h::kSuper) written += "Super+";
  written += parsed->key;
  const auto again = h::parse_accelerator(written);
  fuzz_check(again && *again == *parsed, "the written form reads differently: " + written);
  // A text that names a combination has no empty piece.
  fuzz_check(!text.starts_with('+') && !text.ends_with('+') && text.find("++") == std::string::npos,
             "an empty piece accepted");
  return 0;
}
