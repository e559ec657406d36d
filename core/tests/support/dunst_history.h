#pragma once

// The notifications that dunst, the virtual session's notification server, has received.

#include <stdio.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/wait.h"

namespace plavo_test {

using Notification = std::pair<std::string, std::string>;  // title, body

struct ReceivedNotification {
  std::int64_t id;  // dunst's, counted up from 1
  Notification notification;
};

// What `command` writes to its standard output.
inline std::string command_output(const char* command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command, "r"), pclose);
  std::string out;
  char buf[4096];
  std::size_t n;
  while (pipe && (n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

// The process that owns the notification service on the session bus, -1 when none does.
inline pid_t notification_server() {
  const std::string reply = command_output(
      "timeout 5 dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus "
      "/org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID "
      "string:org.freedesktop.Notifications 2>/dev/null");
  unsigned pid = 0;
  return std::sscanf(reply.c_str(), " uint32 %u", &pid) == 1 ? static_cast<pid_t>(pid) : -1;
}

// Every notification in dunst's history, as dunst lists it. The history holds closed ones only,
// so the open ones are closed first.
inline std::vector<ReceivedNotification> dunst_history() {
  command_output("dunstctl close-all");
  std::vector<ReceivedNotification> found;
  const auto history = nlohmann::json::parse(command_output("dunstctl history"), nullptr, false);
  if (history.is_discarded()) return found;
  for (const auto& entry : history["data"][0])
    found.push_back({entry["id"]["data"].get<std::int64_t>(),
                     {entry["summary"]["data"].get<std::string>(), entry["body"]["data"].get<std::string>()}});
  return found;
}

// Title and body of every notification in dunst's history.
inline std::vector<Notification> received_notifications() {
  std::vector<Notification> found;
  for (auto& entry : dunst_history()) found.push_back(std::move(entry.notification));
  return found;
}

// Whether `wanted` reaches dunst's history within `limit`.
inline bool notified(const Notification& wanted, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  return wait_for(
      [&] {
        for (const auto& got : received_notifications())
          if (got == wanted) return true;
        return false;
      },
      limit, std::chrono::milliseconds(100));
}

}  // namespace plavo_test
