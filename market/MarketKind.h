#pragma once
#include "core/Item.h"

namespace market {

// Whether `other` is of the same market kind as `reference`: same catalog id and, when the
// reference has a Condition, the same Condition text and the same StatTrak and Souvenir marks.
inline bool SameMarketKind(const core::Item& reference, const core::Item& other) {
  using core::StatOptions;
  if (reference.id != other.id) return false;
  const auto* condition = reference.FindStat(StatOptions::Condition);
  if (!condition) return true;
  const auto* otherCondition = other.FindStat(StatOptions::Condition);
  if (!otherCondition || otherCondition->statCapacity != condition->statCapacity) return false;
  return reference.HasStat(StatOptions::StatTrak) == other.HasStat(StatOptions::StatTrak) &&
         reference.HasStat(StatOptions::Souvenir) == other.HasStat(StatOptions::Souvenir);
}

}  // namespace market
