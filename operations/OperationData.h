#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Database.h"
#include "platform/Resources.h"

namespace operations {

// One entry of the operations catalog.
struct OperationData {
  std::string Name;
  std::string caseName;  // "Null" when the operation has no container
  int32_t passID = 0;
  int32_t medalID = 0;
  std::map<int32_t, std::string> medals;  // completed missions -> coin level reached
};

// Reads the "operations" resource. With a catalog, every operation's container must be in it.
// On a fault returns the reason, naming the entry, and leaves `out` untouched.
std::optional<std::string> LoadOperations(const platform::Resources& resources, std::vector<OperationData>& out,
                                          const core::Database* catalog = nullptr);

}  // namespace operations
