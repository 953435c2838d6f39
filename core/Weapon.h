#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Enums.h"

namespace core {

// An entry of the weapon catalog used by the match simulation.
struct Weapon {
  std::string weaponName;
  WeaponType weaponType = WeaponType::Pistol;
  Team side = Team::CT;
  int32_t damage = 0;
  int32_t fireRate = 0;
  int32_t cost = 0;
  int32_t reward = 0;
};

// An entry of the two rank catalogs.
struct Rank {
  int32_t id = 0;
  std::string name;
};

// Declared with the catalog records; nothing reads or writes it.
struct Prices {
  std::string priceName;
  std::vector<float> price;
};

}  // namespace core
