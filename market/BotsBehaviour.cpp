/*
 * Plays one simulated player's part in the market. MarketInteractions waits, then has MarketAction
 * pick a round of listing or a round of buying. CatchUpCount turns time spent away into a number
 * of such rounds. All of them draw from the one random source in the shared context, so the order
 * of the draws is part of the behaviour.
 */
#include "market/BotsBehaviour.h"

#include <algorithm>

#include "market/PlayersInstructor.h"
#include "platform/Format.h"

namespace market {

BotsBehaviour::BotsBehaviour(PlayersInstructor& players, core::Data profile)
    : botData(std::move(profile)), routines(players.ctx.scheduler), players_(players) {}

void BotsBehaviour::SellItems() {
  ++marketActions;
  auto& rnd = players_.ctx.random;
  auto& items = players_.items;
  // Candidates are fixed before any is listed, in inventory order.
  core::ItemList candidates;
  for (const auto& item : botData.items) {
    if (items.CheckItemInternalAccess(*item) && !item->HasStat(core::StatOptions::Equipped))
      candidates.push_back(item);
  }
  for (const auto& item : candidates) {
    // This gate ends the whole round, so the third candidate is reached and listed with chance 1/4
    // * 1/4 * 1/4, or 1/64.
    if (rnd.Value() < 0.75f) return;
    const float p = items.GetItemPrice(*item);
    const int a = rnd.Int(-10, 9);
    const bool listed = players_.marketplace.SellItem(item, p + p * static_cast<float>(a) / 100.0f, botData.nickname);
    // The item leaves the bot whether or not the market took it.
    players_.RemoveItem(item, botData.nickname);
    if (!listed) players_.ctx.itemFlow.Left(item, "listing refused");
  }
}

void BotsBehaviour::BuyItems() {
  ++marketActions;
  auto& rnd = players_.ctx.random;
  auto& lots = players_.marketplace.MarketItems;
  for (size_t i = 0; i < lots.Size(); ++i) {
    if (rnd.Value() < 0.75f) return;
    // The loop's test has just shown that the list is not empty, so the upper bound is at least 0
    // even after purchases shrink it.
    const size_t k = static_cast<size_t>(rnd.Int(0, static_cast<int>(lots.Size()) - 1));
    const core::ItemLot* cheapest = lots.CheapestOf(lots.At(k).sellingItem->id);
    if (!cheapest || cheapest->Seller == botData.nickname) continue;
    const core::ItemLot lot = *cheapest;  // the list changes when it is bought
    const float r = rnd.Value();
    // An item worth 50 and asked at 100 gives 0.5, so about half the draws buy it.
    if (r <= players_.items.GetItemPrice(*lot.sellingItem) / lot.Price) players_.marketplace.BuyItem(lot, botData.nickname);
  }
}

void BotsBehaviour::MarketAction() {
  if (players_.ctx.random.Int(1, 2) == 2)
    BuyItems();
  else
    SellItems();
}

platform::Routine BotsBehaviour::MarketInteractions() {
  for (;;) {
    co_await platform::Seconds{players_.ctx.random.Float(60.0f, 240.0f)};
    MarketAction();
  }
}

int BotsBehaviour::CatchUpCount() {
  const double away = players_.ctx.Now().SecondsSince(botData.lastOnline);
  const float every = players_.ctx.random.Float(60.0f, 240.0f);
  const double n = platform::RoundHalfEven(away / static_cast<double>(every), 0);
  // Clamped before the cast: a clock set back gives 0, and a very long absence cannot overflow the
  // int.
  return static_cast<int>(std::clamp(n, 0.0, 5000.0));
}

}  // namespace market
