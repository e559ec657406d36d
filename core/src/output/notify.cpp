/*
 * Copies both texts into strings the notifier can own, and supplies the callback that logs a
 * failure.
 */
#include "output/notify.h"

#include "base/log.h"

namespace plavo_lib::output {

void notify(Notifier& notifier, std::string_view title, std::string_view body) {
  notifier.show(std::string(title), std::string(body), [](const std::string& error) {
    log::target("plavo_lib::output").warn("Benachrichtigung fehlgeschlagen: {}", error);
  });
}

}  // namespace plavo_lib::output
