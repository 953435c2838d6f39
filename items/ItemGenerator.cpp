/*
 * Makes new items by drawing from the pools and facts of the catalog index. A generator refreshes
 * the index before reading it, picks a position, builds an item from the id there and, where the
 * drop can have them, lets ItemRules draw and append condition and pattern. GenerateCaseDrop
 * leaves the contents to one of three helpers, chosen by the kind of container. The value
 * generators work in two steps instead: RollCandidate makes the draws and the price, and Make
 * turns only a chosen candidate into an item. Randomness comes from the shared random_, so the
 * order of draws decides what a given random sequence yields.
 */
#include "items/ItemGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "items/Bands.h"
#include "items/ItemPrice.h"

namespace items {

using core::ItemRarity;
using core::ItemType;
using core::StatOptions;

namespace {

const EntryList& OfRarity(const std::array<EntryList, 6>& lists, ItemRarity rarity) {
  return lists[static_cast<size_t>(rarity)];
}

// How many of the most valuable candidates a range pick chooses from.
constexpr size_t kRangeChoice = 10;

}  // namespace

// For r = 0.5, u lies between 0.1 and 2.5 and hits below 0.5, a share of 0.4 / 2.4 = 1/6. As r
// cancels out, CaseItem can pass the r that chose the band without changing the odds.
bool ItemGenerator::StatTrakRule(float r) {
  const float u = random_.Float(r / 5.0f, r * 5.0f);
  return r > u;
}

void ItemGenerator::AddConditionAndPattern(core::Item& item, uint32_t position) {
  // The item's id looks up the first entry of that id, which is the one that decides.
  const EntryFacts& facts = index_.Facts(index_.Canonical(position));
  if (facts.hasWear) ItemRules::AppendCondition(item, rules_.DrawCondition(facts.wearRange));
  if (facts.pattern != PatternKind::None) ItemRules::AppendPattern(item, rules_.DrawPattern(facts.pattern));
}

// --- containers ------------------------------------------------------------------------------

std::optional<core::ItemPtr> ItemGenerator::GenerateCaseDrop(std::optional<std::string_view> collectionName) {
  index_.Refresh();
  if (!collectionName) {
    const EntryList& containers = index_.NonSouvenirContainers();
    if (containers.empty()) return std::nullopt;
    const core::DBItem& container = index_.Entry(containers[random_.Index(containers.size())]);
    collectionName = container.StatText(core::DBStatOptions::Collection);
  }
  const CollectionDrops& drops = index_.Collection(*collectionName);
  switch (drops.kind) {
    case ContainerKind::Case:
      return CaseItem(drops);
    case ContainerKind::Souvenir:
      return SouvenirItem(drops);
    case ContainerKind::Capsule:
      return CapsuleItem(drops);
    case ContainerKind::None:
      break;
  }
  return std::nullopt;
}

std::optional<core::ItemPtr> ItemGenerator::CaseItem(const CollectionDrops& drops) {
  const float r = random_.Value();
  const std::optional<ItemRarity> rarity = CaseBandRarity(r);
  // No rarity from the band means the special items. An empty list ends the drop without trying
  // another band.
  const EntryList& list = rarity ? OfRarity(drops.byRarity, *rarity) : drops.specialItems;
  if (list.empty()) return std::nullopt;
  const uint32_t position = list[random_.Index(list.size())];
  // In the StatTrak test below, the rule stands before the glove check, so its draw is made for
  // gloves too and the later draws stay in step.
  const core::DBItem& entry = index_.Entry(position);
  // The same r decides the band and the StatTrak chance; case gloves are never StatTrak.
  const bool statTrak = StatTrakRule(r) && entry.itemType != ItemType::Gloves;
  auto item = core::MakeItem(entry.id);
  if (statTrak) item->AddStat(StatOptions::StatTrak, "0");
  AddConditionAndPattern(*item, position);
  return item;
}

std::optional<core::ItemPtr> ItemGenerator::SouvenirItem(const CollectionDrops& drops) {
  // The draw starts at the limit of the best rarity present, so a package never lands in a band
  // it has nothing for.
  double lowest = 0.02;
  if (!OfRarity(drops.byRarity, ItemRarity::Covert).empty()) {
    lowest = 0.0;
  } else if (!OfRarity(drops.byRarity, ItemRarity::Classified).empty()) {
    lowest = 0.0026;
  } else if (!OfRarity(drops.byRarity, ItemRarity::Restricted).empty()) {
    lowest = 0.0064;
  }
  const float r = random_.Float(static_cast<float>(lowest), 1.0f);
  // The float nearest a limit can lie just below it; a draw at the bottom of the range counts as
  // on the limit, which belongs to the band above.
  ItemRarity rarity = SouvenirBandRarity(std::max<double>(r, lowest));
  // Only Consumer falls back to another band. Any other empty band below the best one, such as
  // Restricted missing under Covert, ends at the check below with no item.
  if (rarity == ItemRarity::Consumer && OfRarity(drops.byRarity, ItemRarity::Consumer).empty()) {
    rarity = ItemRarity::Industrial;
  }
  const EntryList& list = OfRarity(drops.byRarity, rarity);
  if (list.empty()) return std::nullopt;
  const uint32_t position = list[random_.Index(list.size())];
  auto item = core::MakeItem(index_.Entry(position).id);
  rules_.GenerateStickers(*item);
  AddConditionAndPattern(*item, position);
  return item;
}

std::optional<core::ItemPtr> ItemGenerator::CapsuleItem(const CollectionDrops& drops) {
  const float r = random_.Value();
  const bool onlyClassified = OfRarity(drops.byRarity, ItemRarity::Milspec).empty() &&
                              OfRarity(drops.byRarity, ItemRarity::Restricted).empty();
  const EntryList& list =
      OfRarity(drops.byRarity, onlyClassified ? ItemRarity::Classified : CapsuleBandRarity(r));
  if (list.empty()) return std::nullopt;
  return core::MakeItem(index_.Entry(list[random_.Index(list.size())]).id);
}

std::optional<core::ItemPtr> ItemGenerator::GenerateRandomKnife(
    std::optional<std::string_view> collectionName) {
  index_.Refresh();
  const EntryList& pool = collectionName ? index_.KnifePool(*collectionName) : index_.KnivesAndGloves();
  if (pool.empty()) return std::nullopt;
  const uint32_t position = pool[random_.Index(pool.size())];
  // No band was drawn here, so the rule gets an r of its own. Unlike in CaseItem, gloves may
  // become StatTrak too.
  const bool statTrak = StatTrakRule(random_.Value());
  auto item = core::MakeItem(index_.Entry(position).id);
  if (statTrak) item->AddStat(StatOptions::StatTrak, "0");
  AddConditionAndPattern(*item, position);
  return item;
}

std::optional<core::ItemPtr> ItemGenerator::GenerateRandomContainer(bool generateSouvenir) {
  index_.Refresh();
  const EntryList& list = generateSouvenir ? index_.Containers() : index_.EconomyContainers();
  if (list.empty()) return std::nullopt;
  return core::MakeItem(index_.Entry(list[random_.Index(list.size())]).id);
}

std::optional<core::ItemPtr> ItemGenerator::GenerateMatchDrop() {
  index_.Refresh();
  const float r = random_.Value();
  // Half of the drops are weapons, whose band takes a second draw: the r that chose the half
  // cannot serve again, since it is at most 0.5 there.
  const EntryList& list = r <= 0.5f ? OfRarity(index_.DropWeapons(), SouvenirBandRarity(random_.Value()))
                                    : index_.DropContainers();
  if (list.empty()) return std::nullopt;
  const uint32_t position = list[random_.Index(list.size())];
  auto item = core::MakeItem(index_.Entry(position).id);
  AddConditionAndPattern(*item, position);
  return item;
}

std::optional<core::ItemPtr> ItemGenerator::GenerateRandomDrop() {
  index_.Refresh();
  const EntryList& economy = index_.Economy();
  if (economy.empty()) return std::nullopt;
  const uint32_t position = economy[random_.Index(economy.size())];
  auto item = core::MakeItem(index_.Entry(position).id);
  AddConditionAndPattern(*item, position);
  // The condition must already be on the item: its Wear property decides whether StatTrak or
  // Souvenir is considered at all.
  if (!item->HasStat(StatOptions::Wear)) return item;

  const float r = random_.Value();
  const EntryFacts& facts = index_.Facts(position);
  if (facts.statTrak) {
    if (StatTrakRule(r)) item->AddStat(StatOptions::StatTrak, "0");
  } else if (facts.souvenir) {
    // A hit adds a marker of its own before the stickers' one: such a drop carries two.
    if (StatTrakRule(r)) item->AddStat(StatOptions::Souvenir);
    rules_.GenerateStickers(*item);
  }
  return item;
}

// --- by value --------------------------------------------------------------------------------

ItemGenerator::Candidate ItemGenerator::RollCandidate(uint32_t position) {
  const uint32_t canonical = index_.Canonical(position);
  const EntryFacts& facts = index_.Facts(canonical);
  Candidate c;
  c.position = position;
  c.statTrak = random_.Value() <= 0.25f && index_.Facts(position).statTrak;
  c.hasWear = facts.hasWear;
  if (facts.hasWear) c.condition = rules_.DrawCondition(facts.wearRange);
  if (facts.pattern != PatternKind::None) c.pattern = rules_.DrawPattern(facts.pattern);

  // GetItemPrice of the item Make() builds: a fresh item has no stickers and no name tag, and its
  // wear is read back from the text that will be written.
  const float base = index_.Entry(canonical).price;
  // GetItemPrice returns early without a Wear property, so the pattern bonus is left out here as
  // well.
  if (!facts.hasWear) {
    c.price = FloorPrice(base);
  } else {
    const float a = AdjustedBase(base, WearAfterRoundTrip(static_cast<float>(c.condition.wear)), c.statTrak);
    c.price = FloorPrice(AddPatternBonus(a, a, PatternValueOf(c.pattern)));
  }
  return c;
}

// Draws nothing: it writes the stored rolls, so the item is worth the price the candidate was
// compared by.
core::ItemPtr ItemGenerator::Make(const Candidate& c) const {
  auto item = core::MakeItem(index_.Entry(c.position).id);
  if (c.statTrak) item->AddStat(StatOptions::StatTrak, "0");
  if (c.hasWear) ItemRules::AppendCondition(*item, c.condition);
  ItemRules::AppendPattern(*item, c.pattern);
  return item;
}

// Each round rolls the economy entries that fit what is left, picks one of the ten most valuable
// and subtracts its price. From 1.00, a pick of 0.60 leaves 0.40 for the next round; at 0.03 or
// less the loop ends.
core::ItemList ItemGenerator::GenerateItemsRange(float sum) {
  core::ItemList result;
  if (!(sum > kMinimumPrice) || !std::isfinite(sum)) return result;
  index_.Refresh();

  // The kept candidates sorted by price, most valuable first and equal prices in catalog order;
  // only the first ten can be picked, so only they are held.
  std::array<Candidate, kRangeChoice> best;
  do {
    bool anyCandidate = false;
    // Counts every candidate that fits, while best holds at most ten of them. Starting at 0 makes
    // the entries left from the last round unreachable.
    size_t kept = 0;
    for (const uint32_t position : index_.Economy()) {
      // The catalog price is only a first screen that saves the draws; wear, StatTrak and pattern
      // change the value, so the rolled price is tested again.
      if (!(index_.Entry(position).price <= sum)) continue;
      anyCandidate = true;
      const Candidate c = RollCandidate(position);
      if (!(c.price <= sum)) continue;
      const size_t held = std::min(kept, kRangeChoice);
      size_t at = 0;
      while (at < held && best[at].price >= c.price) ++at;
      ++kept;
      if (at == kRangeChoice) continue;
      // With prices 5, 3, 3 held, a new 4 gets at = 1 and last = 3, so both 3s move down one. With
      // ten held, last is 9 and the tenth is overwritten.
      const size_t last = std::min(held, kRangeChoice - 1);
      for (size_t k = last; k > at; --k) best[k] = best[k - 1];
      best[at] = c;
    }
    if (!anyCandidate || kept == 0) break;
    const Candidate& chosen = best[random_.Index(std::min(kept, kRangeChoice))];
    result.push_back(Make(chosen));
    const float remaining = sum - chosen.price;
    // A sum so large that a price no longer lowers it would never end.
    if (remaining == sum) break;
    sum = remaining;
  } while (sum > kMinimumPrice);
  return result;
}

// accept is asked twice: with true for the catalog price, before any draw, and with false for the
// rolled price. Unlike in GenerateItemsRange, all matches are kept, so random picks evenly from
// the full list.
template <typename Accept>
std::optional<core::ItemPtr> ItemGenerator::PickByValue(Accept accept, bool random) {
  index_.Refresh();
  std::vector<Candidate> kept;
  for (const uint32_t position : index_.Economy()) {
    if (!accept(index_.Entry(position).price, true)) continue;
    const Candidate c = RollCandidate(position);
    if (accept(c.price, false)) kept.push_back(c);
  }
  if (kept.empty()) return std::nullopt;
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Candidate& x, const Candidate& y) { return x.price > y.price; });
  return Make(kept[random ? random_.Index(kept.size()) : 0]);
}

std::optional<core::ItemPtr> ItemGenerator::GenerateItemByPrice(float sum) {
  const float half = sum * 50.0f / 100.0f;
  // The lower limit applies to the catalog price alone. For a sum of 10, an entry at 6 passes, and
  // with wear 0.6 its value of 4.2 is kept although it is below 5.
  return PickByValue(
      [sum, half](float price, bool catalogPrice) { return price <= sum && (!catalogPrice || price > half); },
      false);
}

std::optional<core::ItemPtr> ItemGenerator::GenerateItemByFixedPrice(float minSum, float maxSum,
                                                                     bool random) {
  // The catalog price must lie within the limits too: for 10 to 20, an entry at 22 is skipped even
  // if wear 0.5 would bring it to 16.5.
  return PickByValue([minSum, maxSum](float price, bool) { return minSum <= price && price <= maxSum; },
                     random);
}

std::optional<core::ItemPtr> ItemGenerator::GenerateItemByFixedMinPrice(float minSum, bool random) {
  return PickByValue([minSum](float price, bool) { return price >= minSum; }, random);
}

}  // namespace items
