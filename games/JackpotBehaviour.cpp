/*
 * Collects item stakes into one pot and gives each participant a run of consecutive tickets sized
 * by the stake's value. The stake that brings the pot to kPotSize items starts Draw, which picks a
 * ticket, rolls an avatar strip towards its owner, hands over the bank and then resets everything
 * for the next pot. isStarted closes the pot for the whole draw, which keeps participant positions
 * and ticket ranges fixed meanwhile. UpdateInfo refreshes the summary after each stake and draw,
 * and leaves the lists to RefreshLists when the screen is hidden.
 */
#include "games/JackpotBehaviour.h"

#include <algorithm>
#include <cmath>

#include "items/ItemPrice.h"
#include "platform/Format.h"

namespace games {

JackpotBehaviour::JackpotBehaviour(GameServices services, JackpotData& data)
    : s_(services), data_(data), tweens_(services.ctx.scheduler), routines_(services.ctx.scheduler) {
  JackpotPanel.visible = false;
  BetButton.label = "Place a Bet";
  BetButton.onClick = [this] {
    if (openInteraction) openInteraction("JackpotBetting:" + std::to_string(betLimit));
  };
  BetInfoText.visible = false;
  DetermineRoll.visible = false;
  JackpotSlider.fillAmount = 0;
  UpdateInfo();
}

// A stake of 2.50 starting at ticket 1 ends at 251, so the next one starts at 252; if that is
// worth 1.00 it ends at 352. A sum of 2.5 rounds to 2, one of 3.5 to 4.
int32_t JackpotBehaviour::LastTicket(float stake, int32_t first) {
  const float last = stake * 100.0f + static_cast<float>(first);
  return static_cast<int32_t>(std::nearbyint(last));  // the default rounding mode: halves to even
}

// Refuses a stake while a draw runs, an empty one, one with items the player does not hold, and a
// second one from the same nickname; nothing has changed by then.
void JackpotBehaviour::PlaceABet(const core::ItemList& _bet, const std::string& nickname) {
  if (!isStarted || _bet.empty() || !s_.OwnsAll(_bet, nickname)) return;
  for (const auto& p : data_.jackpotPlayers)
    if (p.nickname == nickname) return;
  JackpotPlayer player;
  player.nickname = nickname;
  player.bet = _bet;
  // The stake is kept twice: the bank is what the winner receives, the player's own list gives the
  // share and the row.
  data_.jackpotBank.insert(data_.jackpotBank.end(), _bet.begin(), _bet.end());
  // The equipped mark and the StatTrak count are cleared on entry, before the stake is priced for
  // its tickets.
  for (const auto& item : player.bet) {
    item->RemoveStat(core::StatOptions::Equipped);
    if (auto* st = item->FindStat(core::StatOptions::StatTrak)) st->statCapacity = "0";
  }
  const int32_t last = LastTicket(s_.items.GetItemListPrice(player.bet), startingTicket);
  player.tickets = {startingTicket, last};
  startingTicket = last + 1;
  data_.jackpotPlayers.push_back(std::move(player));
  s_.players.RemoveItems(_bet, nickname);
  UpdateInfo();
  if (requestMissionProgress) requestMissionProgress(core::MissionType::Jackpot, nickname, "Play");
  // A stake is taken whole, so the pot may pass the mark: 45 items plus 20 make 65, and the draw
  // starts.
  if (data_.jackpotBank.size() >= kPotSize) routines_.Start(Draw());
}

// Both ends of a range belong to its player: with ranges 1-251 and 252-352, ticket 300 gives
// position 1. Needs at least one participant.
size_t JackpotBehaviour::OwnerOf(int32_t ticket) const {
  for (size_t i = 0; i < data_.jackpotPlayers.size(); ++i) {
    const auto& t = data_.jackpotPlayers[i].tickets;
    if (ticket >= t[0] && ticket <= t[1]) return i;
  }
  return data_.jackpotPlayers.size() - 1;  // not reached: the ranges cover 1..M
}

platform::Routine JackpotBehaviour::Draw() {
  isStarted = false;
  BetButton.visible = false;
  DetermineRoll.visible = true;
  int32_t highest = 1;
  for (const auto& p : data_.jackpotPlayers) highest = std::max(highest, p.tickets[1]);
  // The result is settled here, before the roll; the strip only presents it.
  winningTicket_ = s_.ctx.random.Int(1, highest);
  const size_t winner = OwnerOf(winningTicket_);

  stripTiles.clear();
  for (size_t i = 0; i < kStripTiles; ++i) {
    // Filler tiles are drawn by ticket too, so players with larger stakes turn up more often on
    // the strip.
    const size_t shown = i == kWinnerTile ? winner : OwnerOf(s_.ctx.random.Int(1, highest));
    const std::string& name = data_.jackpotPlayers[shown].nickname;
    JackpotAvatarTile tile;
    tile.avatar.sprite = AvatarSprite(s_, s_.players.ReturnPlayerAvatar(name));
    tile.text.text = name;
    stripTiles.push_back(std::move(tile));
  }
  const float x = static_cast<float>(s_.ctx.random.Int(-4420, -4331));
  co_await platform::Play(s_.ctx.scheduler, platform::MoveTo(DetermineRollContent, {x, 0}, 7.0));

  // A quit during the roll has already given every stake back; then there is nothing to hand over.
  if (!data_.jackpotPlayers.empty() && winner < data_.jackpotPlayers.size()) {
    const std::string owner = data_.jackpotPlayers[winner].nickname;  // renames during the roll follow
    const float pot = s_.items.GetItemListPrice(data_.jackpotBank);
    const float own = s_.items.GetItemListPrice(data_.jackpotPlayers[winner].bet);
    // Copied so that the list handed to AddItems is separate from the bank, which is cleared
    // further down.
    const core::ItemList bank = data_.jackpotBank;
    s_.players.AddItems(bank, owner);
    ++drawsDone;
    LastWinnerAvatar.sprite = AvatarSprite(s_, s_.players.ReturnPlayerAvatar(owner));
    LastWinnerName.text = owner;
    // A winner with 30 in a pot of 120 reads as a 25.00% chance. A worthless pot shows 100%, which
    // also avoids dividing by zero.
    LastWinnerWinInfo.text =
        platform::Format("Won {0:0.00}$ with {1:0.00}% chance", pot, pot > 0 ? own / pot * 100 : 100.0f);
    // With the screen open the player has watched the roll, so only a hidden screen leads to a
    // notification, and only for a local player who took part.
    if (!JackpotPanel.visible) {
      const std::string& local = s_.LocalNickname();
      bool localTookPart = false;
      for (const auto& p : data_.jackpotPlayers) localTookPart = localTookPart || p.nickname == local;
      if (owner == local) {
        s_.ctx.events.onNotificationCall(core::IconType::Jackpot, "Jackpot:You won the round!");
      } else if (localTookPart) {
        s_.ctx.events.onNotificationCall(core::IconType::Jackpot, "Jackpot:You lost the round.");
      }
    }
    data_.jackpotBank.clear();
    data_.jackpotPlayers.clear();
  }
  // The pot stays closed for these three seconds, while the finished strip is still on display.
  co_await platform::Seconds{3};

  // UpdateInfo only hides the button and shows the info text for a local participant; undoing that
  // for the next pot is up to this reset.
  BetButton.visible = true;
  BetInfoText.visible = false;
  DetermineRoll.visible = false;
  stripTiles.clear();
  DetermineRollContent.position = {0, 0};
  winningTicket_ = 0;
  // The next pot's ranges must begin at 1 again, since the winning ticket is drawn from 1 upwards.
  startingTicket = 1;
  isStarted = true;
  UpdateInfo();
}

void JackpotBehaviour::UpdateInfo() {
  const float pot = s_.items.GetItemListPrice(data_.jackpotBank);
  BankInfoText.text = platform::Format("{0}/50\n{1:0.00}$", data_.jackpotBank.size(), pot);
  // Stops the fill still running from an earlier stake, so two tweens do not pull the slider to
  // different targets. 30 items fill it to 0.6.
  tweens_.KillAll();
  tweens_.Start(platform::FillTo(JackpotSlider, static_cast<float>(data_.jackpotBank.size()) / kPotSize, 1.0));
  for (const auto& p : data_.jackpotPlayers) {
    if (p.nickname != s_.LocalNickname()) continue;
    const float own = s_.items.GetItemListPrice(p.bet);
    BetButton.visible = false;
    BetInfoText.visible = true;
    BetInfoText.text = platform::Format("You placed {0} items worth {1:0.00}$\nWinning chance: {2:0.00}%", p.bet.size(),
                                        own, pot > 0 ? own / pot * 100 : 0.0f);
  }
  // The lists are built for a shown screen only; a hidden one builds them when it is shown. The
  // stakes are kept dearest first either way, as their rows show them.
  listsStale_ = true;
  if (JackpotPanel.visible) {
    RefreshLists();
  } else {
    for (auto& p : data_.jackpotPlayers) items::SortByPrice(s_.ctx.database, p.bet);
  }
}

void JackpotBehaviour::RefreshLists() {
  // Repeated calls cost nothing until UpdateInfo marks the lists as changed.
  if (!listsStale_) return;
  listsStale_ = false;
  PlayersContent.Clear();
  BetsContent.Clear();
  const float pot = s_.items.GetItemListPrice(data_.jackpotBank);
  std::vector<float> shares;
  shares.reserve(data_.jackpotPlayers.size());
  for (const auto& p : data_.jackpotPlayers)
    shares.push_back(pot > 0 ? s_.items.GetItemListPrice(p.bet) / pot * 100 : 0.0f);
  for (size_t i = 0; i < data_.jackpotPlayers.size(); ++i) {
    auto& tile = BetsContent.Add();
    tile.bet = i;
    RefreshBetTile(tile);
    tile.Nickname.text = platform::Format("{0} ({1:0.00}%)", data_.jackpotPlayers[i].nickname, shares[i]);
  }
  // Sorting positions instead of players leaves the participants in entry order, which the tickets
  // and the bet rows follow. Shares of 20, 50 and 30 give the order 1, 2, 0, and equal shares keep
  // their entry order.
  std::vector<size_t> byShare(shares.size());
  for (size_t i = 0; i < byShare.size(); ++i) byShare[i] = i;
  std::stable_sort(byShare.begin(), byShare.end(), [&](size_t a, size_t b) { return shares[a] > shares[b]; });
  for (const size_t i : byShare) {
    auto& tile = PlayersContent.Add();
    tile.avatar.sprite = AvatarSprite(s_, s_.players.ReturnPlayerAvatar(data_.jackpotPlayers[i].nickname));
    tile.text.text = platform::Format("{0:0.00}%", shares[i]);
  }
}

// Needs tile.bet set beforehand. The nickname is filled in by RefreshLists, which knows the share
// shown beside it.
void JackpotBehaviour::RefreshBetTile(JackpotBetBehaviour& tile) {
  if (tile.bet >= data_.jackpotPlayers.size()) return;
  auto& p = data_.jackpotPlayers[tile.bet];
  tile.Avatar.sprite = AvatarSprite(s_, s_.players.ReturnPlayerAvatar(p.nickname));
  tile.Tickets.text = platform::Format("#{0} - #{1}", p.tickets[0], p.tickets[1]);
  tile.betItemsContent = MakeBetItemTiles(s_, p.bet);
}

}  // namespace games
