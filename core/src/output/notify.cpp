#include "output/notify.h"

#include "framework/log.h"

namespace plavo_lib::output {

void notify(Notifier& notifier, std::string_view title, std::string_view body) {
  auto shown = notifier.show(std::string(title), std::string(body));
  if (!shown) log::target("plavo_lib::output").warn("Benachrichtigung fehlgeschlagen: {}", shown.error());
}

}  // namespace plavo_lib::output
