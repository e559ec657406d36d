#pragma once

#include <filesystem>
#include <string_view>

#include <spdlog/logger.h>
#include <spdlog/sinks/sink.h>

// The logging facade: one spdlog logger per target (the module path, such as
// "plavo_lib::settings"), all writing to the same sinks at level Info.
namespace plavo_lib::log {

// The logger of a target, made on first use.
spdlog::logger& target(std::string_view name);

// Standard output only; enough for tests and for the time before the log folder is known.
void init_stdout();

// Standard output and a file in `folder` rotated at 40000 bytes.
void init_with_file(const std::filesystem::path& folder, std::string_view file_name);

// Writes out what every sink still holds.
void flush();

// Extra sink, for tests that read what was logged.
void add_sink(spdlog::sink_ptr sink);
void remove_sink(const spdlog::sink_ptr& sink);

}  // namespace plavo_lib::log
