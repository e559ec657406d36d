/*
 * Keeps one registry of named loggers and the sinks they share, both behind a single mutex. A
 * logger copies the sink list when it is made, so a later change to the list is pushed into the
 * existing loggers before the lock is released. Loggers may therefore be asked for before or after
 * the sinks are set up.
 */
#include "base/log.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace plavo_lib::log {
namespace {

constexpr std::size_t kRotateBytes = 40000;

struct Registry {
  std::mutex lock;
  std::vector<spdlog::sink_ptr> sinks;
  std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
  bool stdout_added = false;

  // Call with the registry's lock held. Without this step a changed list would reach only the
  // loggers made afterwards.
  void rebuild_sinks() {
    for (auto& [name, logger] : loggers) logger->sinks() = sinks;
  }
};

Registry& registry() {
  static Registry r;
  return r;
}

// The flag keeps repeated set-up calls from printing each record twice.
void ensure_stdout(Registry& r) {
  if (r.stdout_added) return;
  r.sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_mt>());
  r.stdout_added = true;
}

}  // namespace

spdlog::logger& target(std::string_view name) {
  auto& r = registry();
  std::scoped_lock guard(r.lock);
  // Entries are never erased, so the reference outlives the lock for as long as the registry
  // exists.
  if (auto it = r.loggers.find(name); it != r.loggers.end()) return *it->second;
  auto logger = std::make_shared<spdlog::logger>(std::string(name), r.sinks.begin(), r.sinks.end());
  logger->set_level(spdlog::level::info);
  logger->flush_on(spdlog::level::warn);
  // Registered only so that spdlog's periodic flush reaches it.
  spdlog::register_logger(logger);
  // Taken before the move below, which leaves `logger` empty.
  auto& ref = *logger;
  r.loggers.emplace(std::string(name), std::move(logger));
  return ref;
}

void init_stdout() {
  auto& r = registry();
  std::scoped_lock guard(r.lock);
  ensure_stdout(r);
  r.rebuild_sinks();
}

void init_with_file(const std::filesystem::path& folder, std::string_view file_name) {
  auto& r = registry();
  std::scoped_lock guard(r.lock);
  ensure_stdout(r);
  // Not read afterwards: if the folder is missing, opening the file throws and the handler below
  // reports it.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  try {
    r.sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
        (folder / std::string(file_name)).string(), kRotateBytes, 1));
    // Warn and error reach the file at once; the rest within a second, so a crash keeps them.
    spdlog::flush_every(std::chrono::seconds(1));
  } catch (const spdlog::spdlog_ex& e) {
    // Without a file the records still reach standard output.
    for (auto& s : r.sinks) s->log(spdlog::details::log_msg("plavo_lib", spdlog::level::warn,
                                                            std::string("Logdatei nicht verfügbar: ") + e.what()));
  }
  r.rebuild_sinks();
}

void flush() {
  auto& r = registry();
  std::scoped_lock guard(r.lock);
  for (auto& s : r.sinks) s->flush();
}

void add_sink(spdlog::sink_ptr sink) {
  auto& r = registry();
  std::scoped_lock guard(r.lock);
  r.sinks.push_back(std::move(sink));
  r.rebuild_sinks();
}

void remove_sink(const spdlog::sink_ptr& sink) {
  auto& r = registry();
  std::scoped_lock guard(r.lock);
  // Compares pointers, so a sink that was not added changes nothing.
  std::erase(r.sinks, sink);
  r.rebuild_sinks();
}

}  // namespace plavo_lib::log
