#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

// Shared values of the application, one per type, looked up by type from any thread.
namespace plavo_lib::framework {

class StateRegistry {
 public:
  // Places `value` under its type; false (and nothing changes) when that type is already there.
  template <typename T>
  bool manage(std::shared_ptr<T> value) {
    std::scoped_lock guard(lock_);
    return values_.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(std::move(value))).second;
  }

  // The value of type T, or null when none was placed.
  template <typename T>
  std::shared_ptr<T> get() const {
    std::scoped_lock guard(lock_);
    auto it = values_.find(std::type_index(typeid(T)));
    if (it == values_.end()) return nullptr;
    return std::static_pointer_cast<T>(it->second);
  }

 private:
  mutable std::mutex lock_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace plavo_lib::framework
