#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Item.h"

namespace core {

// One holder's tickets in one lottery: one [first, last] pair per purchase.
struct Ticket {
  std::vector<std::array<int32_t, 2>> ids;
  std::string nickname;
};

// One lottery of the running set.
struct Lottery {
  int32_t id = 0;
  ItemPtr lotteryItem;
  int32_t maxTickets = 0;
  std::vector<Ticket> players;
};

}  // namespace core
