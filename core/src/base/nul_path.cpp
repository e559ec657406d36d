/*
 * Gives refused paths an error code with the value EINVAL and their own text.
 */
#include "base/nul_path.h"

#include <cerrno>
#include <string>

namespace plavo_lib {
namespace {

class NulPathCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "path"; }
  std::string message(int) const override { return std::string(kNulPathText); }
};

}  // namespace

std::error_code nul_path_error() {
  // Static, because an error_code keeps only a pointer to its category.
  static const NulPathCategory category;
  return {EINVAL, category};
}

}  // namespace plavo_lib
