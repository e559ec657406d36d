// Saves the two test records in turn until it is killed; "r" on stdout once it runs and "s"
// after each save.
#include <unistd.h>

#include <cstdio>

#include "kill_records.h"
#include "settings/store.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  plavo_lib::settings::Store store(argv[1], kill_record(0));
  if (::write(STDOUT_FILENO, "r", 1) != 1) return 3;
  for (int k = 1;; ++k) {
    if (auto saved = store.save(kill_record(k % 2)); !saved) {
      std::fprintf(stderr, "%s\n", saved.error().c_str());
      return 1;
    }
    if (::write(STDOUT_FILENO, "s", 1) != 1) return 3;
  }
}
