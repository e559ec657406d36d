/*
 * Binds the copy steps to the settings store, the clipboard and the notifications.
 */
#include "clipboard/clipboard.h"
#include "ocr/copy.h"
#include "output/notify.h"
#include "settings/store.h"

namespace plavo_lib::ocr {

CopySteps desktop_copy_steps(const settings::Store& store) {
  // The initialisers are positional and must follow the member order of CopySteps.
  return {
      [&store] { return store.get().ocr_remove_line_breaks; },
      [](const std::string& text) { clipboard::copy_text_to_clipboard(text); },
      [](const std::string& title, const std::string& body) { output::notify(title, body); },
  };
}

}  // namespace plavo_lib::ocr
