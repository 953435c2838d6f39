#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/Item.h"
#include "core/OperationRecords.h"
#include "platform/DateTime.h"

namespace core {

// A player profile: the local player's and every simulated player's. The field order is the
// order of the save file.
struct Data {
  int32_t id = 0;
  std::string nickname;
  int32_t avatarID = 0;
  float dollars = 200;
  std::array<int32_t, 2> rank{0, 1};  // experience within the level, level
  int32_t skillXP = 0;
  int32_t competitiveWins = 0;
  ItemList items;
  Operation operation;
  platform::DateTime lastOnline;

  // A new profile, last online at `now`.
  static Data Create(const platform::DateTime& now) {
    Data d;
    d.lastOnline = now;
    return d;
  }
};

}  // namespace core
