#include "lib/warm_up.h"

#include <chrono>
#include <thread>

#include "framework/app.h"
#include "ocr/recognize.h"

namespace plavo_lib {

void warm_up_after_start(framework::App& app) {
  app.workers().submit([] {
    // Leaves the machine to the tray host and the desktop for the moments after the start.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ocr::warm_recognition();
  });
}

}  // namespace plavo_lib
