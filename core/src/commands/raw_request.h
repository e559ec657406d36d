#pragma once

#include <string>
#include <string_view>

#include "commands/args.h"

// The image-carrying commands: the image is the raw body, their parameters percent-encoded JSON
// in the header "x-params".
namespace plavo_lib::commands {

template <typename P>
struct RawRequest {
  framework::Bytes image;
  P params;
};

// Steps shared by every parameter record: raw body present ("Bilddaten fehlen"), header present
// and of visible ASCII or tabs ("Parameter fehlen"); gives the body and the decoded header text.
expected<std::pair<const framework::Bytes*, std::string>, std::string> raw_parts(const Invoke& call);

// The body copied out with the header read by `reader` (whose error text is the answer).
template <typename P, typename Reader>
expected<RawRequest<P>, std::string> parse_raw_with(const Invoke& call, Reader reader) {
  auto parts = raw_parts(call);
  if (!parts) return unexpected(parts.error());
  expected<P, std::string> params = reader(std::string_view(parts->second));
  if (!params) return unexpected(params.error());
  return RawRequest<P>{*parts->first, std::move(*params)};
}

}  // namespace plavo_lib::commands
