// The page's descriptions of what its window draws over the backdrop, and of its magnifier's
// look, posted as JSON text to the window's backdrop channel.

#include "base/log.h"
#include "overlay/backdrop_layer_internal.h"

namespace plavo_lib::overlay {

void BackdropLayer::page_message(std::string_view, std::string_view text) {
  BackdropReadResult read = read_backdrop_message(text);
  auto& logger = log::target("plavo_lib::overlay");
  if (!read.message) {
    logger.warn("Zeichenangaben der Seite unlesbar: {}", read.error);
    return;
  }
  for (const std::string& part : read.dropped) logger.warn("Beschriftung der Auswahl nicht gezeichnet: {}", part);
  if (read.message->look)
    set_magnifier_look(*this, std::move(*read.message->look));
  else
    set_backdrop_marks(*this, read.message->marks);
}

}  // namespace plavo_lib::overlay
