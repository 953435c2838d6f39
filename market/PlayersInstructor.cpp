/*
 * Keeps the registry that resolves a nickname to a profile, and carries out the item, money,
 * progress and rename operations on it. Entries sit in playerList_, with firstByName_ giving the
 * position of the first holder of a nickname; bots_ owns the bots, and entries only point to them.
 * An entry without a bot resolves to localProfile. CreatePopulation has to fill the registry
 * before StartBots or StartBotsStep walks it, and the walk keeps its place in members so that it
 * can resume.
 */
#include "market/PlayersInstructor.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "market/BotsBehaviour.h"

namespace market {

using core::ItemPtr;
using core::StatOptions;

PlayersInstructor::PlayersInstructor(core::GameContext& c, items::ItemsManager& i, core::Data& local, Marketplace& m)
    : ctx(c), items(i), localProfile(local), marketplace(m) {
  marketplace.players = this;
}

PlayersInstructor::~PlayersInstructor() {
  // The pointer is cleared only while it still names this object, so another instructor that has
  // since registered itself stays in place.
  if (marketplace.players == this) marketplace.players = nullptr;
}

// ---------------------------------------------------------------- look-ups

void PlayersInstructor::RebuildIndex() {
  // try_emplace never overwrites, so the first holder of a name wins: for entries a, b, a the
  // index holds a at 0 and b at 1.
  firstByName_.clear();
  for (size_t i = 0; i < playerList_.size(); ++i) firstByName_.try_emplace(playerList_[i].nickname, i);
}

void PlayersInstructor::AppendEntry(Player p) {
  // The size before push_back is the new entry's position, and the name must be read before p is
  // moved. An entry with a taken name is stored, but look-ups by name still reach the earlier one.
  firstByName_.try_emplace(p.nickname, playerList_.size());
  playerList_.push_back(std::move(p));
}

// The result points into playerList_, so it must not be kept across an append, which may move the
// entries.
const Player* PlayersInstructor::Find(const std::string& nickname) const {
  const auto it = firstByName_.find(nickname);
  return it == firstByName_.end() ? nullptr : &playerList_[it->second];
}

size_t PlayersInstructor::IndexOf(const std::string& nickname) const {
  const auto it = firstByName_.find(nickname);
  if (it == firstByName_.end()) throw std::out_of_range("no player named \"" + nickname + "\"");
  return it->second;
}

Player& PlayersInstructor::Entry(const std::string& nickname) { return playerList_[IndexOf(nickname)]; }

// The reference leads to live data, so changes made through it change the player.
core::Data& PlayersInstructor::ReturnProfile(const std::string& nickname) {
  Player& p = Entry(nickname);
  return p.isPlayer || !p._botData ? localProfile : p._botData->botData;
}

bool PlayersInstructor::ReturnPlayer(const std::string& nickname) const { return playerList_[IndexOf(nickname)].isPlayer; }

int PlayersInstructor::ReturnPlayerAvatar(const std::string& nickname) { return ReturnProfile(nickname).avatarID; }

core::ItemList& PlayersInstructor::ReturnPlayerItems(const std::string& nickname) {
  return ReturnProfile(nickname).items;
}

ItemPtr PlayersInstructor::ReturnEquippedItem(const std::string& nickname, const std::string& weaponName) {
  for (const auto& item : ReturnPlayerItems(nickname)) {
    if (item->HasStat(StatOptions::Equipped) && items.EntryOf(*item).itemName == weaponName) return item;
  }
  return nullptr;
}

std::vector<const core::Data*> PlayersInstructor::BotProfiles() const {
  std::vector<const core::Data*> out;
  for (const auto& p : playerList_)
    if (!p.isPlayer && p._botData) out.push_back(&p._botData->botData);
  return out;
}

std::vector<core::Data*> PlayersInstructor::BotProfiles() {
  std::vector<core::Data*> out;
  for (const auto& p : playerList_)
    if (!p.isPlayer && p._botData) out.push_back(&p._botData->botData);
  return out;
}

// ---------------------------------------------------------------- item movements

void PlayersInstructor::ResetForGift(core::Item& item) {
  // The StatTrak mark itself stays on the item; only its count goes back to zero.
  if (auto* st = item.FindStat(StatOptions::StatTrak)) st->statCapacity = "0";
  item.RemoveStat(StatOptions::Equipped);
}

void PlayersInstructor::AddItem(const ItemPtr& item, const std::string& nickname) {
  ResetForGift(*item);
  if (ReturnPlayer(nickname)) {
    // BuyItemOperation has already added the mark to a local purchase when it calls here, hence
    // the check. A bot's item has the mark removed instead.
    if (!item->HasStat(StatOptions::isNew)) item->AddStat(StatOptions::isNew);
    localProfile.items.push_back(item);
    ctx.events.onNewItemsUpdate();
    return;
  }
  item->RemoveStat(StatOptions::isNew);
  ReturnProfile(nickname).items.push_back(item);
}

void PlayersInstructor::AddItems(const core::ItemList& list, const std::string& nickname) {
  for (const auto& item : list) ResetForGift(*item);
  if (ReturnPlayer(nickname)) {
    for (const auto& item : list) {
      item->AddStat(StatOptions::isNew);
      localProfile.items.push_back(item);
    }
    // Raised once after the whole list, so listeners see all the new items together.
    ctx.events.onNewItemsUpdate();
    return;
  }
  auto& owned = ReturnProfile(nickname).items;
  owned.insert(owned.end(), list.begin(), list.end());
}

namespace {

// Takes that very item object out of the list; false when it is not there.
bool TakeOut(core::ItemList& owned, const core::Item* item) {
  const auto it = std::find_if(owned.begin(), owned.end(), [item](const ItemPtr& p) { return p.get() == item; });
  if (it == owned.end()) return false;
  owned.erase(it);
  return true;
}

}  // namespace

// An item the player does not hold is passed over silently, yet the update event still fires for
// the local player.
void PlayersInstructor::RemoveItem(const ItemPtr& item, const std::string& nickname) {
  TakeOut(ReturnPlayerItems(nickname), item.get());
  if (ReturnPlayer(nickname)) ctx.events.onNewItemsUpdate();
}

// The list must not be the player's own item list, since TakeOut erases from that one while this
// loop is walking the other.
void PlayersInstructor::RemoveItems(const core::ItemList& list, const std::string& nickname) {
  auto& owned = ReturnPlayerItems(nickname);
  for (const auto& item : list) TakeOut(owned, item.get());
  if (ReturnPlayer(nickname)) ctx.events.onNewItemsUpdate();
}

// Unlike AddItem, this keeps the StatTrak count and the Equipped mark and raises no
// onNewItemsUpdate.
void PlayersInstructor::GetMatchDrop(const ItemPtr& drop, const std::string& nickname) {
  if (ReturnPlayer(nickname)) {
    if (!drop->HasStat(StatOptions::isNew)) drop->AddStat(StatOptions::isNew);
    localProfile.items.push_back(drop);
    return;
  }
  drop->RemoveStat(StatOptions::isNew);
  ReturnProfile(nickname).items.push_back(drop);
}

// An unregistered buyer throws and one short of money returns false, both before the item or a
// balance is touched: 50 dollars against a price of 60 changes nothing. Equal buyer and seller
// mean a cancelled lot, so the item goes back and no money moves, whatever the price. A bot buyer
// is measured against a flat 20000, and its own dollars are neither read nor charged here.
bool PlayersInstructor::BuyItemOperation(const ItemPtr& item, float price, const std::string& buyer,
                                         const std::string& seller) {
  const bool buyerIsLocal = ReturnPlayer(buyer);
  const float means = buyerIsLocal ? localProfile.dollars : 20000.0f;
  if (price > means && buyer != seller) return false;
  ResetForGift(*item);
  if (buyer == seller) {
    item->AddStat(StatOptions::isNew);
    AddItem(item, seller);
    return true;
  }
  if (buyerIsLocal) {
    item->AddStat(StatOptions::isNew);
    localProfile.dollars -= price;
    ++purchasesByPlayer;
  }
  AddItem(item, buyer);
  // Find is used because Entry would throw for a missing seller, and by now the item has already
  // changed hands.
  const Player* s = Find(seller);
  if (!s) return true;  // an unknown seller is paid nobody
  if (s->isPlayer) {
    localProfile.dollars += price;
    ++salesByPlayer;
    if (!buyerIsLocal) {
      ctx.events.onNotificationCall(
          core::IconType::Coins,
          platform::Format("Marketplace:You sold {0} for ${1:0.00}", items.GetItemName(*item, false, true, false), price));
    }
  } else if (s->_botData) {
    s->_botData->botData.dollars += price;
  }
  return true;
}

// The item is matched by object, not by value, so the player must own this very one. The count is
// stored as text: "7" becomes "8", and a missing or unreadable count is taken as 0 and becomes
// "1".
void PlayersInstructor::AddKillToStatTrak(const std::string& nickname, const core::Item& item) {
  for (const auto& owned : ReturnPlayerItems(nickname)) {
    if (owned.get() != &item) continue;
    auto* st = owned->FindStat(StatOptions::StatTrak);
    if (!st) return;
    const auto kills = platform::ParseInt(st->statCapacity.value_or(""));
    st->statCapacity = std::to_string(kills.value_or(0) + 1);
    return;
  }
}

void PlayersInstructor::ChangeStatsInfo(const std::string& nickname, int index, const core::ItemStats& itemStat) {
  auto& owned = ReturnPlayerItems(nickname);
  // The negative test comes first because the cast would turn -1 into a huge index. A bad index is
  // ignored, and so is a stat the item does not already have: this replaces stats but adds none.
  if (index < 0 || static_cast<size_t>(index) >= owned.size()) return;
  if (auto* s = owned[static_cast<size_t>(index)]->FindStat(itemStat.statOption)) *s = itemStat;
}

// ---------------------------------------------------------------- progress

int PlayersInstructor::GetPlayerSkillID(const std::string& nickname, const core::Data& profile) {
  // With an empty nickname the given profile is used, which allows asking about one that is not
  // registered; otherwise the profile argument is ignored. 850 XP gives 850 / 400 + 1 = 3.
  return GetSkillID(nickname.empty() ? profile.skillXP : ReturnProfile(nickname).skillXP);
}

int PlayersInstructor::GetSkillXP(const std::string& nickname) { return ReturnProfile(nickname).skillXP; }

void PlayersInstructor::GetSkillXP(int amount, const std::string& nickname) {
  ReturnProfile(nickname).skillXP += amount;
  if (ReturnPlayer(nickname) && refreshPlayerPanel) refreshPlayerPanel();
}

// For the local player this only reports that a level is due, leaving rank[0] and rank[1] for the
// caller to settle. A bot is levelled at once and loses the surplus: 3900 plus 300 reaches 4200,
// so rank[0] restarts at 0 and rank[1] rises by one. From rank[1] 40 on, XP still adds up but no
// level follows. The forced flag matters to bots alone, whose lastMatch it stamps.
bool PlayersInstructor::GetPrivateEXP(int amount, const std::string& nickname, bool forced) {
  core::Data& profile = ReturnProfile(nickname);
  if (ReturnPlayer(nickname)) {
    profile.rank[0] += amount;
    const bool levelUp = profile.rank[0] >= 4000 && profile.rank[1] < 40;
    if (refreshPlayerPanel) refreshPlayerPanel();
    return levelUp;
  }
  BotsBehaviour* bot = Entry(nickname)._botData;
  if (forced && bot) bot->lastMatch = ctx.Now();
  profile.rank[0] += amount;
  if (profile.rank[0] < 4000 || profile.rank[1] > 39) return false;
  profile.rank[0] = 0;
  profile.rank[1] += 1;
  return true;
}

void PlayersInstructor::GetCompetitiveWin(const std::string& nickname) {
  ReturnProfile(nickname).competitiveWins += 1;
  if (ReturnPlayer(nickname) && refreshPlayerPanel) refreshPlayerPanel();
}

// ---------------------------------------------------------------- population

void PlayersInstructor::ResetOperation() {
  // Only bots get a new operation; the local player's is left alone. The hook is called once per
  // bot, and without it the mission list keeps its default.
  for (auto& p : playerList_) {
    if (p.isPlayer || !p._botData) continue;
    core::Operation op;
    if (generateMissions) op.missionsList = generateMissions();
    p._botData->botData.operation = std::move(op);
  }
}

// Renames the seller on the lots first, then tells the listeners. The registry entry and the
// profile are untouched; RenameEntry changes those.
void PlayersInstructor::ForceChangeNickname(const std::string& oldName, const std::string& newName) {
  marketplace.MarketItems.ForEachMutable([&](core::ItemLot& lot) {
    if (lot.Seller == oldName) lot.Seller = newName;
  });
  onNicknameChanged(oldName, newName);
}

std::string PlayersInstructor::GenerateNickname() {
  static constexpr const char* kConsonants[] = {"w", "r", "t", "p", "s", "d", "f", "g", "h", "j",
                                                "k", "l", "z", "x", "c", "v", "b", "n", "m"};
  static constexpr const char* kVowels[] = {"e", "u", "i", "o", "a"};
  static constexpr const char* kSigns[] = {"_", "$", "-", "#", "!"};
  auto& rnd = ctx.random;
  std::string name;
  for (;;) {
    // This one draw decides both signs: 0.05 puts the sign at the front and the end, 0.15 only at
    // the end, and 0.5 nowhere.
    const float u = rnd.Value();
    const std::string sign = kSigns[rnd.Int(0, 1)];
    if (u <= 0.1f) name += sign;
    // The bound is drawn again before each letter, so a pass adds at least 4 letters and long runs
    // are rarer than a single draw would make them.
    for (int i = 0; i < rnd.Int(4, 14); ++i) {
      if (i == 0) {
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(kConsonants[rnd.Int(0, 18)][0])));
      } else if (i % 2 == 1) {
        name += kVowels[rnd.Int(0, 4)];
      } else {
        const float w = rnd.Value();
        name += w <= 0.15f ? kVowels[rnd.Int(0, 4)] : kConsonants[rnd.Int(0, 18)];
      }
    }
    if (u <= 0.2f) name += sign;
    if (rnd.Value() <= 0.1f) name += std::to_string(rnd.Int(0, 998));
    if (!Find(name)) return name;
  }
}

void PlayersInstructor::AddLocalPlayer() { AppendEntry(Player{localProfile.nickname, true, nullptr}); }

// Takes a position rather than a name, because with duplicates a name leads only to its first
// holder. A position out of range throws.
void PlayersInstructor::RenameEntry(size_t index, const std::string& newName) {
  Player& p = playerList_.at(index);
  p.nickname = newName;
  if (p.isPlayer || !p._botData)
    localProfile.nickname = newName;
  else
    p._botData->botData.nickname = newName;
  // The old name may now belong to a later entry, which a simple change of key would miss.
  RebuildIndex();
}

BotsBehaviour& PlayersInstructor::MakeBot(core::Data profile) {
  // Each bot is allocated separately, so the raw pointers held by registry entries stay valid when
  // bots_ grows.
  bots_.push_back(std::make_unique<BotsBehaviour>(*this, std::move(profile)));
  return *bots_.back();
}

void PlayersInstructor::CreatePopulation(std::vector<core::Data> savedBots) {
  if (localProfile.nickname.empty()) {
    if (showFirstLaunchWarning) showFirstLaunchWarning();
  } else {
    AddLocalPlayer();
  }

  const int avatars = static_cast<int>(ctx.database.allAvatars.Size());
  for (auto& profile : savedBots) {
    BotsBehaviour& bot = MakeBot(std::move(profile));
    if (ctx.random.Value() < 0.5f) bot.botData.avatarID = ctx.random.Int(0, avatars - 1);
    // The nickname is read back from the bot because profile has been moved from.
    AppendEntry(Player{bot.botData.nickname, false, &bot});
  }

  // The local player's entry counts towards botsCount: with it, 150 saved bots and a count of 200,
  // 49 new bots are made. A larger saved population is kept whole.
  const int existing = static_cast<int>(playerList_.size());
  for (int n = existing; n < botsCount; ++n) {
    core::Data profile = core::Data::Create(ctx.Now());
    profile.nickname = GenerateNickname();
    profile.avatarID = ctx.random.Int(0, avatars - 1);
    profile.dollars = ctx.random.Float(200.0f, 3000.0f);
    core::ItemList gifts;
    // Failed drops use up a pass too, so a bot may end up with fewer items than passes.
    for (int added = 0; added < ctx.random.Int(5, 24); ++added) {
      if (auto drop = items.GenerateCaseDrop()) gifts.push_back(std::move(*drop));
    }
    for (int added = 0; added < ctx.random.Int(1, 4); ++added) {
      if (auto box = items.GenerateRandomContainer(false)) gifts.push_back(std::move(*box));
    }
    profile.items.insert(profile.items.end(), gifts.begin(), gifts.end());
    ctx.itemFlow.Entered(gifts, "new player");
    BotsBehaviour& bot = MakeBot(std::move(profile));
    // The entry must exist before the bot trades, since BuyItemOperation throws for a buyer who is
    // not registered.
    AppendEntry(Player{bot.botData.nickname, false, &bot});
    if (ctx.random.Int(1, 2) == 2)
      bot.BuyItems();
    else
      bot.SellItems();
  }

  // Duplicate repair: every bot sharing its nickname with another entry gets a fresh one.
  std::unordered_map<std::string, int> uses;
  for (const auto& p : playerList_) ++uses[p.nickname];
  std::vector<std::string> order;  // shared names in order of first appearance
  for (const auto& p : playerList_) {
    if (uses[p.nickname] > 1 && std::find(order.begin(), order.end(), p.nickname) == order.end())
      order.push_back(p.nickname);
  }
  // Positions are gathered before any renaming, which would change the names being compared.
  // Entries a, b, a, b give 0, 2, 1, 3, and these stay right because a rename moves no entry.
  std::vector<size_t> collected;
  for (const auto& name : order) {
    for (size_t i = 0; i < playerList_.size(); ++i)
      if (playerList_[i].nickname == name) collected.push_back(i);
  }
  for (const size_t i : collected) {
    if (playerList_[i].isPlayer) continue;
    // A copy is needed, as RenameEntry overwrites the entry's own string.
    const std::string oldName = playerList_[i].nickname;
    std::string fresh = GenerateNickname();
    while (Find(fresh) || fresh == localProfile.nickname) fresh = GenerateNickname();
    // The lots and bets under the local player's name cannot be told apart from the bot's, and
    // the name was the player's first: they stay with the player.
    if (oldName != localProfile.nickname) ForceChangeNickname(oldName, fresh);
    RenameEntry(i, fresh);
  }
}

void PlayersInstructor::StartBots() {
  while (!StartBotsStep(SIZE_MAX)) {
  }
}

// Progress lives in nextBot_ and catchUpLeft_, so a call can stop in the middle of a bot and the
// next one carries on. With 10 actions a call, a bot owing 25 takes 10, 10 and 5, and the third
// call has 5 left for the following bots. Pass at least 1: with 0 the walk never gets past a bot
// that owes actions.
bool PlayersInstructor::StartBotsStep(size_t actions) {
  if (nextBot_ == 0 && catchUpLeft_ < 0) startup_ = {0, bots_.size()};
  size_t spent = 0;
  for (; nextBot_ < playerList_.size(); ++nextBot_) {
    Player& p = playerList_[nextBot_];
    if (p.isPlayer || !p._botData) continue;
    BotsBehaviour& bot = *p._botData;
    // A negative count means this bot has not begun, so its routines are started once even when
    // its catch-up spans several calls.
    if (catchUpLeft_ < 0) {
      if (botActivityRoutine) bot.routines.Start(botActivityRoutine(bot));
      bot.routines.Start(bot.MarketInteractions());
      catchUpLeft_ = bot.CatchUpCount();
    }
    for (; catchUpLeft_ > 0; --catchUpLeft_, ++spent) {
      if (spent >= actions) return false;
      bot.MarketAction();
    }
    catchUpLeft_ = -1;
    ++startup_.done;
  }
  return true;
}

}  // namespace market
