#pragma once

#include <functional>
#include <vector>

// SIGTERM (a logout), SIGINT and SIGHUP, taken in the main loop instead of ending the process on
// the spot, so that the program ends the way its quit item does.
namespace plavo_lib::framework {

class QuitSignals {
 public:
  // `quit` runs on the main loop's thread for each of the signals while this object lives.
  explicit QuitSignals(std::function<void()> quit);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  std::function<void()> quit_;
  std::vector<unsigned> sources_;
};

}  // namespace plavo_lib::framework
