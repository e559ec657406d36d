/*
 * Lets the copies of a Responder settle one call between them, and looks up a call's headers.
 */
#include "framework/invoke.h"

#include <algorithm>
#include <cctype>

namespace plavo_lib::framework {

Responder::Responder(Sink sink) : shared_(std::make_shared<Shared>()) { shared_->sink = std::move(sink); }

void Responder::send(Answer answer) {
  // `exchange` returns the old flag, so of two racing threads one gets false and goes on.
  if (!shared_ || shared_->done.exchange(true)) return;
  shared_->sink(std::move(answer));
}

bool Responder::answered() const { return shared_ && shared_->done.load(); }

const std::string* Invoke::header(std::string_view name) const {
  auto same = [&](const Header& h) {
    // Lengths must match too: "Accept" does not find "Accept-Language".
    return std::equal(h.name.begin(), h.name.end(), name.begin(), name.end(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
  };
  auto it = std::find_if(headers.begin(), headers.end(), same);
  // Points into `headers`; changing that vector can leave it dangling.
  return it == headers.end() ? nullptr : &it->value;
}

}  // namespace plavo_lib::framework
