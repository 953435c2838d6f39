#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Data.h"

namespace market {

// The simulated players' profiles as JSON text: an array of profile objects with the profile's
// field names in declaration order, lastOnline in ISO 8601.
std::string BotsToJson(const std::vector<const core::Data*>& profiles);
// Reads what BotsToJson writes (keys in any letter case, missing keys at their defaults; a
// profile without lastOnline was last online at `now`, as a new profile is). On a fault returns
// the reason and leaves `out` untouched.
std::optional<std::string> BotsFromJson(const std::string& text, std::vector<core::Data>& out,
                                        const platform::DateTime& now = {});

}  // namespace market
