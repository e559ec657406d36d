/*
 * Checks an image-carrying call and hands out its body with the decoded header text; the body is a
 * pointer into `call`, which must outlive it.
 */
#include "commands/raw_request.h"

#include <algorithm>

#include "commands/percent.h"

namespace plavo_lib::commands {

expected<std::pair<const framework::Bytes*, std::string>, std::string> raw_parts(const Invoke& call) {
  const auto* body = std::get_if<framework::Bytes>(&call.body);
  if (body == nullptr) return unexpected(std::string("Bilddaten fehlen"));
  const std::string* header = call.header("x-params");
  if (header == nullptr) return unexpected(std::string("Parameter fehlen"));
  // Tested before decoding, so text outside ASCII has to arrive as %XX escapes.
  bool visible = std::all_of(header->begin(), header->end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b == 0x09 || (b >= 0x20 && b <= 0x7E);
  });
  if (!visible) return unexpected(std::string("Parameter fehlen"));
  return std::make_pair(body, percent_decode(*header));
}

}  // namespace plavo_lib::commands
