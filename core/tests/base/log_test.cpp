/*
 * Logs through two targets into an in-memory sink and compares the formatted records it kept.
 */
#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "base/log.h"

namespace {

TEST(Log, RecordsCarryTargetAndLevel) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
  sink->set_pattern("%n|%l|%v");
  plavo_lib::log::add_sink(sink);
  plavo_lib::log::target("plavo_lib::settings").warn("eins");
  plavo_lib::log::target("plavo_lib::actions").debug("unter der Schwelle");
  plavo_lib::log::remove_sink(sink);
  plavo_lib::log::target("plavo_lib::settings").warn("nach dem Entfernen");
  // Matching the whole buffer also shows that the debug record and the one after remove_sink
  // stayed out.
  EXPECT_EQ(sink->last_formatted(), std::vector<std::string>{"plavo_lib::settings|warning|eins\n"});
}

}  // namespace
