/*
 * Gives the game's enumerations fixed numbers and ties them to tables of names, so that values can
 * be turned into text and back. The function templates reach a table through the EnumNames
 * specialization of their type, so a type without one does not compile. A table is indexed by the
 * value itself, which works only while the values run from 0 without gaps, in the table's order.
 */
#pragma once
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string_view>

namespace core {

enum class ItemRarity : int32_t { Consumer = 0, Industrial = 1, Milspec = 2, Restricted = 3, Classified = 4, Covert = 5 };
enum class ItemType : int32_t {
  Weapon = 0, Knife = 1, Container = 2, Key = 3, Sticker = 4, Utility = 5, Gloves = 6, Medal = 7
};
enum class ContainerType : int32_t { Original = 0, Souvenir = 1, Sticker = 2 };
enum class Team : int32_t { CT = 0, T = 1, All = 2, None = 3 };
enum class WeaponType : int32_t { Pistol = 0, Shotgun = 1, Heavy = 2, SMG = 3, Rifle = 4, SniperRifle = 5 };
enum class IconType : int32_t { Coins = 0, Jackpot = 1, Crash = 2, Mission = 3, Ad = 4, Success = 5 };

// Member names, indexed by value; also used in sprite names ("Covert", "CT").
template <typename E>
struct EnumNames;
// A new member needs its name at the matching position and a larger array: EnumCount takes the
// array size as the member count, and JsonRecord refuses numbers from that count up.
template <>
struct EnumNames<ItemRarity> {
  static constexpr std::array<std::string_view, 6> names{"Consumer",   "Industrial", "Milspec",
                                                         "Restricted", "Classified", "Covert"};
};
template <>
struct EnumNames<ItemType> {
  static constexpr std::array<std::string_view, 8> names{"Weapon",  "Knife",   "Container", "Key",
                                                         "Sticker", "Utility", "Gloves",    "Medal"};
};
template <>
struct EnumNames<ContainerType> {
  static constexpr std::array<std::string_view, 3> names{"Original", "Souvenir", "Sticker"};
};
template <>
struct EnumNames<Team> {
  static constexpr std::array<std::string_view, 4> names{"CT", "T", "All", "None"};
};
template <>
struct EnumNames<WeaponType> {
  static constexpr std::array<std::string_view, 6> names{"Pistol", "Shotgun", "Heavy",
                                                         "SMG",    "Rifle",   "SniperRifle"};
};
template <>
struct EnumNames<IconType> {
  static constexpr std::array<std::string_view, 6> names{"Coins", "Jackpot", "Crash", "Mission", "Ad", "Success"};
};

// The member name, or empty for a value outside the enumeration (stored files may hold any int).
template <typename E>
constexpr std::string_view EnumName(E value) {
  const auto i = static_cast<int32_t>(value);
  const auto& n = EnumNames<E>::names;
  // The sign is tested before the cast to size_t, which would turn -1 into a huge index. For
  // ItemRarity, 5 gives "Covert" and 6 gives an empty name.
  return i >= 0 && static_cast<size_t>(i) < n.size() ? n[static_cast<size_t>(i)] : std::string_view{};
}

template <typename E>
constexpr size_t EnumCount() {
  return EnumNames<E>::names.size();
}

// Member by name, letter case ignored.
template <typename E>
std::optional<E> EnumFromName(std::string_view name) {
  const auto& n = EnumNames<E>::names;
  for (size_t i = 0; i < n.size(); ++i) {
    // Equal lengths keep the inner loop inside both texts. For Team, "t" skips "CT" here and then
    // matches "T" at index 1, which is Team::T.
    if (n[i].size() != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < name.size() && same; ++k) {
      // The casts matter because tolower is undefined for negative char values other than EOF.
      same = std::tolower(static_cast<unsigned char>(n[i][k])) == std::tolower(static_cast<unsigned char>(name[k]));
    }
    if (same) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace core
