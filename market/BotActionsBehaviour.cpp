/*
 * Plays the part of a simulated player between market actions. A timed routine picks one of three
 * activities at random: inventory upkeep, a match search or a bet. Upkeep works directly on the
 * bot's inventory and balance and reports most item changes to the item flow, while bets, match
 * searches and passes are handed to the game through optional hooks. All draws come from the one
 * random source in the shared context, so the order of draws, including those made before an early
 * return, determines what every later draw gives.
 */
#include "market/BotActionsBehaviour.h"

#include <algorithm>
#include <vector>

#include "market/BotsBehaviour.h"
#include "market/PlayersInstructor.h"
#include "platform/Format.h"

namespace market {

using core::ItemType;
using core::StatOptions;

BotActions::BotActions(PlayersInstructor& players) : players_(players) {}

// The coroutine keeps references to this object and to the bot across each wait, so both must
// outlive it. The wait comes first, so a bot does nothing at the moment its routine starts.
platform::Routine BotActions::Run(BotsBehaviour& bot) {
  for (;;) {
    co_await platform::Seconds{static_cast<double>(players_.ctx.random.Int(5, 19))};
    Act(bot);
  }
}

void BotActions::Act(BotsBehaviour& bot) {
  // Checked before the activity is drawn, so a paused turn is not counted and uses no random
  // number beyond the wait in Run.
  if (paused) return;
  ++counts.actions;
  switch (players_.ctx.random.Int(1, 3)) {
    case 3: StartBetting(bot); break;
    case 2: FindMatch(bot); break;
    default: ManageInventory(bot); break;
  }
}

void BotActions::ManageInventory(BotsBehaviour& bot) {
  // Each chance is drawn separately, so one turn may do several of these things or none. The order
  // matters: a container opened first can supply the item that is then equipped or traded up.
  auto& rnd = players_.ctx.random;
  if (rnd.Value() < 0.5f) OpenContainers(bot);
  if (rnd.Value() < 0.8f) EquipItems(bot);
  if (rnd.Value() < 0.01f) BuyPass(bot);
  // The draw stands before the size test, so it is used up whatever the inventory holds.
  if (rnd.Value() < 0.05f && bot.botData.items.size() >= 16) MakeTradeUp(bot);
  if (rnd.Value() < 0.1f) ApplyStickers(bot);
  if (rnd.Value() < 0.01f) ApplyNametag(bot);
}

void BotActions::StartBetting(BotsBehaviour& bot) {
  switch (players_.ctx.random.Int(1, 5)) {
    case 1: BetOnMatch(bot); break;
    case 2: BetOnCrash(bot); break;
    case 3: BetOnJackpot(bot); break;
    case 4: UpgradeItem(bot); break;
    default: BuyLotteryTickets(bot); break;
  }
}

void BotActions::FindMatch(BotsBehaviour& bot) {
  // Drawn before the waiting-time test, so a search refused within 120 seconds of the last match
  // uses as many random numbers as one that goes ahead.
  const float u = players_.ctx.random.Value();
  if (players_.ctx.Now().SecondsSince(bot.lastMatch) < 120.0) return;
  ++counts.matchSearches;
  if (queueForMatch) queueForMatch(bot.Nickname(), u >= 0.5f ? 1 : 0);
}

void BotActions::Stake(BotsBehaviour& bot, float betChance, float itemChance,
                       const std::function<void(const core::ItemList&, const std::string&)>& game) {
  auto& rnd = players_.ctx.random;
  // With an empty inventory the bet chance is not drawn at all; otherwise exactly one draw decides
  // whether the bot bets.
  if (bot.botData.items.empty() || rnd.Value() > betChance) return;
  core::ItemList stake;
  // Every item costs one draw, since the draw comes before the access test. With an item chance of
  // 0.3, ten accessible items give a stake of about three; a stake that ends up empty is dropped
  // below.
  for (const auto& item : bot.botData.items)
    if (rnd.Value() <= itemChance && players_.items.CheckItemInternalAccess(*item)) stake.push_back(item);
  if (stake.empty()) return;
  ++counts.stakes;
  // The game takes the items from the bot, or refuses and the bot keeps them.
  if (game) game(stake, bot.Nickname());
}

void BotActions::BetOnMatch(BotsBehaviour& bot) { Stake(bot, 0.1f, 0.1f, betOnMatch); }
void BotActions::BetOnCrash(BotsBehaviour& bot) { Stake(bot, 0.25f, 0.1f, betOnCrash); }
void BotActions::BetOnJackpot(BotsBehaviour& bot) { Stake(bot, 0.25f, 0.3f, betOnJackpot); }

void BotActions::UpgradeItem(BotsBehaviour& bot) {
  auto& rnd = players_.ctx.random;
  auto& owned = bot.botData.items;
  if (owned.empty() || rnd.Value() > 0.25f) return;
  // Copied rather than referenced, because the hook receives the bot's whole data and may change
  // the inventory while the item is in use.
  const core::ItemPtr item = owned[rnd.Index(owned.size())];
  if (!players_.items.CheckItemInternalAccess(*item)) return;
  // One draw picks the range and a second the value in it: about 70 % of upgrades aim for 1.25 to
  // 2 times, the rest for 2 to 10 times.
  const float v = rnd.Value();
  const float multiplier = v <= 0.7f ? rnd.Float(1.25f, 2.0f) : rnd.Float(2.0f, 10.0f);
  ++counts.upgrades;
  if (botUpgrade) botUpgrade(item, multiplier, bot.botData);
}

void BotActions::BuyLotteryTickets(BotsBehaviour& bot) {
  auto& rnd = players_.ctx.random;
  if (rnd.Value() < 0.95f) return;
  const std::vector<core::Lottery>* set = lotteries ? lotteries() : nullptr;
  if (!set || set->empty()) return;
  const size_t index = rnd.Index(set->size());
  const core::Lottery& lottery = (*set)[index];
  int32_t sold = 0;
  for (const auto& holder : lottery.players)
    for (const auto& range : holder.ids) sold += range[1] - range[0];
  // At most half of what is left by this count: with 100 tickets and 40 sold, the draw is from 0
  // to 30. The max keeps the range valid when the count exceeds the total.
  const int amount = rnd.Int(0, std::max(0, (lottery.maxTickets - sold) / 2));
  if (!lottery.lotteryItem || lottery.maxTickets <= 0) return;
  // The item's price spread over all tickets: an item worth 50 with 100 tickets costs 0.5 each, so
  // 10 tickets cost 5.
  const float cost =
      players_.items.GetItemPrice(*lottery.lotteryItem) / static_cast<float>(lottery.maxTickets) * static_cast<float>(amount);
  if (bot.botData.dollars < cost) return;
  // Paid only for tickets the lottery sold: each range takes one number more than it counts, so
  // the numbers can run out while this sum still leaves room.
  if (buyLotteryTicket && buyLotteryTicket(static_cast<int>(index), amount, bot.Nickname())) {
    bot.botData.dollars -= cost;
    counts.lotteryTickets += static_cast<size_t>(amount);
  }
}

void BotActions::OpenContainers(BotsBehaviour& bot) {
  auto& rnd = players_.ctx.random;
  auto& items = players_.items;
  auto& owned = bot.botData.items;
  const std::string& name = bot.Nickname();
  core::ItemList containers;
  for (const auto& item : owned)
    if (items.GetItemType(*item) == ItemType::Container) containers.push_back(item);

  // A bot without containers buys some in about one call in twenty. They stay unopened until a
  // later call, because this branch returns.
  if (containers.empty()) {
    if (rnd.Value() < 0.95f) return;
    const int count = rnd.Int(1, 3);
    if (!offeredCases) return;
    const auto cases = offeredCases();
    const int32_t id = cases[rnd.Index(cases.size())];
    // Until the shop first rotates (or after a catalog change) an offered id may name nothing.
    if (!players_.ctx.database.FindItem(id)) return;
    const float price = items.GetItemPrice(*core::MakeItem(id));
    // Affordability is tested before each box, so the purchase can stop short: with 5 dollars, a
    // price of 2 and a count of 3, two are bought and 1 dollar is left.
    for (int i = 0; i < count; ++i) {
      if (bot.botData.dollars < price) break;
      const auto box = core::MakeItem(id);
      players_.AddItem(box, name);
      players_.ctx.itemFlow.Entered(box, "container bought");
      bot.botData.dollars -= price;
      ++counts.containersBought;
    }
    return;
  }

  const auto& db = players_.ctx.database;
  for (size_t n = 0; n < containers.size(); ++n) {
    // The pick is from the list made at the start and may repeat, so the container is looked up
    // again by id among the items owned now. If the last one with that id is already opened, the
    // pass is skipped.
    const core::DBItem& entry = items.EntryOf(*containers[rnd.Index(containers.size())]);
    const auto found = std::find_if(owned.begin(), owned.end(), [&](const auto& i) { return i->id == entry.id; });
    if (found == owned.end() || rnd.Value() > 0.75f) continue;
    // Held by value, since the iterator is no longer valid once the inventory changes below.
    const core::ItemPtr container = *found;
    const std::string collection = entry.StatText(core::DBStatOptions::Collection);

    // The key: one the bot owns, else bought on the spot, else this container waits.
    core::ItemPtr ownedKey;
    float keyPrice = 0;
    // An entry without this stat opens without a key and without payment.
    const bool needsKey = entry.HasStat(core::DBStatOptions::KeyNeeded);
    if (needsKey) {
      // The stat holds the key's catalog name. That entry gives both the id to look for in the
      // inventory and the price if none is owned.
      const std::string& keyName = entry.StatText(core::DBStatOptions::KeyNeeded);
      const auto key = std::find_if(db.dbItems.begin(), db.dbItems.end(),
                                    [&](const core::DBItem& e) { return e.itemName == keyName; });
      if (key == db.dbItems.end()) continue;
      const auto mine = std::find_if(owned.begin(), owned.end(), [&](const auto& i) { return i->id == key->id; });
      if (mine != owned.end())
        ownedKey = *mine;
      else if (bot.botData.dollars >= key->price)
        keyPrice = key->price;
      else
        continue;
    }
    // The drop is made before anything is paid, so a collection without drops costs nothing.
    auto drop = items.GenerateCaseDrop(collection);
    if (!drop) continue;
    if (ownedKey) {
      players_.RemoveItem(ownedKey, name);
      players_.ctx.itemFlow.Left(ownedKey, "key used");
      ++counts.keysUsed;
    } else if (needsKey) {
      // A key bought here never enters the inventory; only its price is taken.
      bot.botData.dollars -= keyPrice;
      ++counts.keysBought;
    }
    players_.RemoveItem(container, name);
    players_.AddItem(*drop, name);
    players_.ctx.itemFlow.Left(container, "container opened");
    players_.ctx.itemFlow.Entered(*drop, "container drop");
    ++counts.containersOpened;
    if (showOpenedContainer) showOpenedContainer(*drop, name);
  }
}

core::Team BotActions::CheckLoadout(const core::Item& item) const {
  const auto& entry = players_.items.EntryOf(item);
  // Anything but a weapon may go on both sides. A weapon missing from the weapon list gets None,
  // which leaves EquipItems no side to choose.
  if (entry.itemType != ItemType::Weapon) return core::Team::All;
  const core::Weapon* weapon = players_.items.GetWeaponByName(entry.itemName);
  return weapon ? weapon->side : core::Team::None;
}

namespace {

bool HasSide(const core::Item& item, const std::string& side) {
  const auto* s = item.FindStat(StatOptions::Equipped);
  if (!s || !s->statCapacity) return false;
  const std::string& v = *s->statCapacity;
  // "CT:T" is the stored form for an item used on both sides, so it matches either one.
  return v == side || v == "CT:T";
}

// The item is no longer used on `side`.
void DropSide(core::Item& item, const std::string& side) {
  auto* s = item.FindStat(StatOptions::Equipped);
  if (!s || !s->statCapacity) return;
  // Only the given side is given up: dropping "CT" turns "CT:T" into "T", while a plain "CT" loses
  // the stat altogether.
  if (*s->statCapacity == side)
    item.RemoveStat(StatOptions::Equipped);
  else if (*s->statCapacity == "CT:T")
    s->statCapacity = side == "CT" ? "T" : "CT";
}

}  // namespace

void BotActions::EquipItems(BotsBehaviour& bot) {
  auto& rnd = players_.ctx.random;
  auto& items = players_.items;
  auto& owned = bot.botData.items;
  const size_t times = owned.size();
  for (size_t n = 0; n < times; ++n) {
    // Each pass has about a one in five chance of ending the whole call, not just that pass.
    if (rnd.Value() > 0.8f) return;
    const auto first = std::find_if(owned.begin(), owned.end(), [&](const auto& i) {
      const auto t = items.GetItemType(*i);
      return t == ItemType::Weapon || t == ItemType::Knife;
    });
    if (first == owned.end()) return;
    const core::ItemPtr w = *first;
    const core::Team allowed = CheckLoadout(*w);
    std::string slots[2];
    if (allowed == core::Team::All || allowed == core::Team::CT)
      if (!HasSide(*w, "CT")) slots[0] = "CT";
    if (allowed == core::Team::All || allowed == core::Team::T)
      if (!HasSide(*w, "T")) slots[1] = "T";
    // A slot stays empty when the side is not allowed or already taken by this item. A CT-only
    // weapon therefore does nothing when the second slot is drawn.
    const std::string side = slots[rnd.Int(0, 1)];
    if (side.empty()) continue;

    const auto& wEntry = items.EntryOf(*w);
    // The side is cleared on rivals before it is given to this item, so two do not share it. A
    // knife displaces any other knife; a weapon displaces only weapons with the same catalog name.
    for (const auto& other : owned) {
      if (other == w) continue;
      const auto& e = items.EntryOf(*other);
      if (wEntry.itemType == ItemType::Knife ? e.itemType == ItemType::Knife
                                             : e.itemType == ItemType::Weapon && e.itemName == wEntry.itemName)
        DropSide(*other, side);
    }
    // The drawn side is one the item lacks, so an item equipped as "T" and drawn for "CT" becomes
    // "CT:T". Without the stat it gets the drawn side alone.
    if (auto* s = w->FindStat(StatOptions::Equipped))
      s->statCapacity = "CT:T";
    else
      w->AddStat(StatOptions::Equipped, side);
    ++counts.equips;
  }
}

void BotActions::BuyPass(BotsBehaviour& bot) {
  if (buyPass) buyPass(bot.Nickname());
}

void BotActions::MakeTradeUp(BotsBehaviour& bot) {
  auto& rnd = players_.ctx.random;
  auto& items = players_.items;
  const auto& owned = bot.botData.items;

  // Rarities in order of first appearance, with their items in inventory order.
  std::vector<std::pair<core::ItemRarity, core::ItemList>> groups;
  for (const auto& item : owned) {
    const auto r = items.GetItemRarity(*item);
    auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x.first == r; });
    if (g == groups.end()) {
      groups.push_back({r, {}});
      g = groups.end() - 1;
    }
    g->second.push_back(item);
  }
  core::ItemList inputs;
  for (const auto& [rarity, list] : groups) {
    if (list.size() <= 10) continue;
    for (const auto& item : list) {
      if (items.GetItemType(*item) != ItemType::Weapon || item->HasStat(StatOptions::Souvenir) ||
          item->HasStat(StatOptions::StatTrak))
        continue;
      // With the hook unset nothing qualifies, so no trade-up takes place.
      if (checkCollection && checkCollection(item->id)) inputs.push_back(item);
    }
  }
  // The average below divides by a fixed 10.0 and relies on this exact count.
  if (inputs.size() != 10) return;

  // One random input decides both collection and target rarity, so a collection weighs by its
  // number of inputs: 7 of the 10 give it a 70 % chance.
  const core::DBItem& p = items.EntryOf(*inputs[rnd.Index(inputs.size())]);
  const std::string& collection = p.StatText(core::DBStatOptions::Collection);
  // Relies on the enum listing rarities in ascending order. Above the highest one no entry
  // matches, and the empty outcome list ends the call before anything is changed.
  const auto next = static_cast<core::ItemRarity>(static_cast<int>(p.itemRarity) + 1);
  std::vector<int32_t> outcomes;
  for (const auto& e : players_.ctx.database.dbItems) {
    if (e.itemRarity != next) continue;
    if (std::any_of(e.dbitemStats.begin(), e.dbitemStats.end(),
                    [&](const core::DBItemStats& s) { return s.statCapacity == collection; }))
      outcomes.push_back(e.id);
  }
  if (outcomes.empty()) return;

  double sum = 0;
  for (const auto& item : inputs) {
    const std::string wear = item->StatText(StatOptions::Wear);
    // The wear text is the number, ":" and an angle; only the number is read. An unreadable one
    // counts as 0 and still weighs in the average.
    sum += platform::ParseFloat(std::string_view(wear).substr(0, wear.find(':'))).value_or(0.0f);
  }
  const double avg = sum / 10.0;
  const int32_t outcome = outcomes[rnd.Index(outcomes.size())];
  const auto range = items.GetFloatRange(outcome);
  // The average is scaled into the outcome's own wear range: an average of 0.2 in a range of 0.06
  // to 0.80 gives 0.2 * 0.74 + 0.06 = 0.208.
  const double wear = avg * (range.upper - range.lower) + range.lower;
  auto made = core::MakeItem(outcome);
  // Passed as text with 14 decimals, the same precision as stored wear, so the condition follows
  // from this value instead of a new draw.
  items.GenerateCondition(*made, platform::FormatFixed(wear, 14));
  items.GeneratePattern(*made);
  bot.botData.items.push_back(made);
  players_.RemoveItems(inputs, bot.Nickname());
  players_.ctx.itemFlow.Entered(made, "trade-up");
  players_.ctx.itemFlow.Left(inputs, "trade-up input");
  ++counts.tradeUps;
  if (requestMissionProgress) requestMissionProgress(core::MissionType::TradeUp, bot.Nickname(), "TradeUp");
}

void BotActions::ApplyStickers(BotsBehaviour& bot) {
  auto& rnd = players_.ctx.random;
  auto& items = players_.items;
  const auto& owned = bot.botData.items;
  core::ItemList stickers;
  for (const auto& item : owned)
    if (items.GetItemType(*item) == ItemType::Sticker) stickers.push_back(item);
  if (owned.empty()) return;
  // Drawn from the whole inventory, so the call often ends here without effect when the bot owns
  // few weapons.
  const core::ItemPtr target = owned[rnd.Index(owned.size())];
  if (items.GetItemType(*target) != ItemType::Weapon) return;
  for (const auto& sticker : stickers) {
    if (rnd.Value() < 0.5f) continue;
    // Counted anew for every sticker, so those applied earlier in this loop count too. A weapon
    // carrying three can take one more, and four is the limit.
    const auto carried = std::count_if(target->itemStats.begin(), target->itemStats.end(),
                                       [](const core::ItemStats& s) { return s.statOption == StatOptions::Sticker; });
    if (carried > 3) continue;
    items.ApplySticker(*target, sticker->id);
    players_.RemoveItem(sticker, bot.Nickname());
    players_.ctx.itemFlow.Left(sticker, "sticker applied");
    ++counts.stickersApplied;
  }
}

void BotActions::ApplyNametag(BotsBehaviour& bot) {
  auto& rnd = players_.ctx.random;
  const auto& owned = bot.botData.items;
  if (rnd.Value() < 0.5f || owned.empty()) return;
  const core::ItemPtr item = owned[rnd.Index(owned.size())];
  const auto& tags = players_.ctx.database.basicNameTags;
  // An existing name tag is never replaced, and an empty tag list must stop here because the next
  // step picks an index from it.
  if (players_.items.GetItemType(*item) != ItemType::Weapon || item->HasStat(StatOptions::Nametag) || tags.empty())
    return;
  items::ItemsManager::RenameItem(*item, tags[rnd.Index(tags.size())]);
  bot.botData.dollars -= 1.99f;
  ++counts.nameTags;
}

}  // namespace market
