#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/GameContext.h"
#include "core/Item.h"
#include "core/OperationRecords.h"
#include "items/ItemsManager.h"
#include "market/PlayersInstructor.h"
#include "platform/ui/Widgets.h"

namespace games {

// What every item game builds on: the game's services, the generators and the registry.
struct GameServices {
  core::GameContext& ctx;
  items::ItemsManager& items;
  market::PlayersInstructor& players;

  const std::string& LocalNickname() const { return players.localProfile.nickname; }
  // Whether the player holds every item of the list, each once. A stake chosen from a list that
  // has gone stale (an item sold or traded meanwhile) fails here and nothing moves.
  bool OwnsAll(const core::ItemList& list, const std::string& nickname) const;
};

// The operations' single progress entry point, wired by the game: (type, nickname, key).
using MissionProgressHook =
    std::function<void(core::MissionType, const std::string& nickname, const std::string& description)>;

// One small staked or won item in a bet row: rarity background, picture, price.
struct BetItemTile {
  platform::ui::Image background;
  platform::ui::Image image;
  platform::ui::Text price;
};

// The row's tiles for a list of items, sorted by price, highest first (stable). The list itself is
// replaced by the sorted copy, as the bet rows do.
std::vector<BetItemTile> MakeBetItemTiles(const GameServices& s, core::ItemList& items);

// The avatar picture of a profile's avatar number.
platform::ui::SpriteRef AvatarSprite(const GameServices& s, int avatarID);

}  // namespace games
