#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/Item.h"
#include "core/MatchHistory.h"
#include "core/Weapon.h"

namespace match {

// One participant of the running match.
struct PlayerMatch {
  std::string nickname;
  core::Weapon equippedWeapon;
  core::Data* profile = nullptr;  // looked up once in the registry; owned there
  int32_t side = 0;               // 0 = CT, 1 = T
  int32_t kills = 0;
  int32_t deaths = 0;
  int32_t score = 0;
  int32_t money = 800;
  bool deathState = false;
};

// A drop earned at the end of the running match, waiting to be handed out.
struct DropObject {
  std::string nickname;
  core::ItemPtr drop;
};

// The running match as the quit handler needs it. Not saved.
struct MatchData {
  std::vector<PlayerMatch> playerList;  // empty outside a match
  std::vector<DropObject> dropList;
  // How many drops at the front of dropList have been handed out already (by the drop
  // presentation, or by a quit); nobody hands those out again. Reset with the lists when a match
  // starts and when it is left.
  size_t handedOutDrops = 0;
  // Set once the match is over (and, in Competitive, recorded in the history).
  bool matchEnded = false;
  std::array<int32_t, 2> score{0, 0};  // rounds won, by side
  core::MatchHistory matchHistory;     // the record being filled for the running match

  // Hands every drop not yet handed out to `give`, in list order, counting each before it goes,
  // so that a drop `give` adds is handed out too and none twice.
  template <typename Give>
  void HandOutTheRest(Give&& give) {
    while (handedOutDrops < dropList.size()) {
      const DropObject d = dropList[handedOutDrops];
      ++handedOutDrops;
      give(d);
    }
  }
};

}  // namespace match
