/*
 * Compares the real bots' trading and nickname code with slow, plain versions of the same rules.
 * Both sides start from equal random generators, so they must draw the same numbers in the same
 * order; one extra or missing draw soon makes the results differ. Items exist twice, and a serial
 * number ties each real item to its copy, which lets lots and inventories be compared one by one
 * after every step. A change to the real rules or to their draws has to be made in the plain
 * version too.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <unordered_map>

#include "MarketFixture.h"

namespace market {
namespace {

using core::StatOptions;

// The bots' two market actions written plainly from their rules, over a copy of the world: lists
// scanned in order, every draw in the order the rules give. A seeded run of the real bots must end
// in the same market, the same inventories and the same money.
class PlainBotMarket {
 public:
  struct Lot {
    int serial;
    float price;
    std::string seller;
  };
  struct Owned {
    int serial;
    bool equipped;
  };

  // The generator is taken by value: this market advances its own copy, while the real bots
  // advance the one in the context.
  PlainBotMarket(const core::Database& db, items::ItemsManager& items, platform::Random random)
      : db_(db), items_(items), random_(random) {}

  void AddItem(int serial, core::ItemPtr copy) { items[serial] = std::move(copy); }

  void MarketAction(const std::string& bot) {
    if (random_.Int(1, 2) == 2)
      BuyItems(bot);
    else
      SellItems(bot);
  }

  void SellItems(const std::string& bot) {
    // The serials are collected first because the loop below erases from the inventory it would
    // otherwise be walking through.
    std::vector<int> candidates;
    for (const Owned& o : inventories[bot]) {
      if (db_.FindItem(items[o.serial]->id)->internalAccess && !o.equipped) candidates.push_back(o.serial);
    }
    for (const int serial : candidates) {
      // A low draw ends the whole action instead of skipping one item, so the first candidate is
      // reached in a quarter of the calls and the second in a sixteenth.
      if (random_.Value() < 0.75f) return;
      const float p = Price(serial);
      const int a = random_.Int(-10, 9);
      // The asking price lies between 10 percent below the value and 9 percent above: a value of
      // 10 gives 9.00 to 10.90. Prices are later compared exactly, so the order of this arithmetic
      // matters.
      const float price = p + p * static_cast<float>(a) / 100.0f;
      if (db_.FindItem(items[serial]->id)->isSellable) lots.push_back({serial, price, bot});
      auto& mine = inventories[bot];
      for (auto it = mine.begin(); it != mine.end(); ++it) {
        if (it->serial == serial) {
          mine.erase(it);
          break;
        }
      }
    }
  }

  void BuyItems(const std::string& bot) {
    // The size is read again on each turn, so a purchase, which removes a lot, also shortens the
    // loop.
    for (size_t i = 0; i < lots.size(); ++i) {
      if (random_.Value() < 0.75f) return;
      const size_t k = static_cast<size_t>(random_.Int(0, static_cast<int>(lots.size()) - 1));
      const int32_t id = items[lots[k].serial]->id;
      // The size serves as the mark for none found yet. The lot drawn above matches its own id, so
      // one is found in the end, and the strict comparison keeps the earliest of equally cheap
      // lots.
      size_t cheapest = lots.size();
      for (size_t j = 0; j < lots.size(); ++j) {
        if (items[lots[j].serial]->id != id) continue;
        if (cheapest == lots.size() || lots[j].price < lots[cheapest].price) cheapest = j;
      }
      // This has to come before the next draw: when the cheapest lot is the bot's own, no third
      // number is used up.
      if (lots[cheapest].seller == bot) continue;
      const float r = random_.Value();
      // The chance of buying is value divided by price: a lot at 1.6 times its value is taken in
      // about 62 percent of cases, one at 8 times in about 12.
      if (r <= Price(lots[cheapest].serial) / lots[cheapest].price) Buy(cheapest, bot);
    }
  }

  std::vector<Lot> lots;
  std::map<std::string, std::vector<Owned>> inventories;
  std::map<std::string, float> dollars;
  std::unordered_map<int, core::ItemPtr> items;

 private:
  float Price(int serial) { return items_.GetItemPrice(*items[serial]); }

  void Buy(size_t at, const std::string& buyer) {
    // A copy, because the erase below would leave a reference pointing at another lot.
    const Lot lot = lots[at];
    if (lot.price > 20000.0f) return;  // a bot's means
    lots.erase(lots.begin() + static_cast<std::ptrdiff_t>(at));
    inventories[buyer].push_back({lot.serial, false});
    // Only the seller's money changes; the buyer's stays as it is. A seller without an entry, such
    // as the player who has left, gets nothing, and the check keeps the map from creating one.
    if (dollars.contains(lot.seller)) dollars[lot.seller] += lot.price;
  }

  const core::Database& db_;
  items::ItemsManager& items_;
  platform::Random random_;
};

struct BotsMarketTest : MarketFixture {
  // Keyed by the address of the real item, which works because trading passes the shared pointer
  // along without copying the item. Items of an earlier seed may be freed and their addresses used
  // again; assigning the serial anew replaces the old entry.
  std::unordered_map<const core::Item*, int> serials;
  int next = 0;

  // The same item in both worlds.
  core::ItemPtr Both(PlainBotMarket& plain, int32_t id, const std::string& wear = "") {
    auto item = core::MakeItem(id);
    if (!wear.empty()) {
      item->AddStat(StatOptions::Wear, wear + ":17");
      item->AddStat(StatOptions::Condition, "Field Tested");
    }
    serials[item.get()] = next;
    // The copy is made after the wear is set, so both worlds price the item alike.
    plain.AddItem(next++, std::make_shared<core::Item>(*item));
    return item;
  }
  std::vector<PlainBotMarket::Lot> FastLots() {
    std::vector<PlainBotMarket::Lot> out;
    marketplace.MarketItems.ForEach([&](const core::ItemLot& lot) {
      out.push_back({serials.at(lot.sellingItem.get()), lot.Price, lot.Seller});
    });
    return out;
  }
  std::vector<int> FastInventory(PlayersInstructor& registry, const std::string& name) {
    std::vector<int> out;
    for (const auto& item : registry.ReturnPlayerItems(name)) out.push_back(serials.at(item.get()));
    return out;
  }
};

TEST_F(BotsMarketTest, SeededBotsTradeAsThePlainRulesDo) {
  const std::vector<std::string> bots{"Bot0", "Bot1", "Bot2", "Bot3"};
  for (const uint64_t seed : {5u, 6u, 7u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    marketplace.MarketItems.Clear();
    ctx.random = platform::Random(seed);
    local = core::Data::Create(ctx.Now());
    PlayersInstructor registry{ctx, items, local, marketplace};
    local.nickname = "Me";
    local.dollars = 100;
    registry.botsCount = 0;
    std::vector<core::Data> saved;
    for (const auto& name : bots) {
      auto d = core::Data::Create(ctx.Now());
      d.nickname = name;
      d.dollars = 50;
      saved.push_back(std::move(d));
    }
    registry.CreatePopulation(std::move(saved));
    // Copies the generator only now, after the population has been created, so draws made there
    // don't matter. From here to the first step nothing may draw from ctx.random, or the two
    // sequences drift apart.
    PlainBotMarket plain(ctx.database, items, ctx.random);

    // Inventories: weapons with wear, stickers, keys, an equipped weapon the bot keeps, and an
    // item outside the economy it never lists.
    const int32_t kinds[] = {200, 201, 202, 500, 101, 203, 100, 501};
    for (size_t b = 0; b < bots.size(); ++b) {
      auto& mine = registry.ReturnPlayerItems(bots[b]);
      plain.dollars[bots[b]] = 50;
      for (int n = 0; n < 14; ++n) {
        const int32_t id = kinds[(b * 3 + static_cast<size_t>(n)) % 8];
        // Gives two decimals from 0.21 for the first item of the first bot to 0.76 for the last
        // item of the last one.
        const std::string wear = id >= 200 && id < 300 ? "0." + std::to_string(21 + n * 4 + static_cast<int>(b)) : "";
        auto item = Both(plain, id, wear);
        const bool equipped = n % 5 == 2;
        // Only the real item gets the stat; the plain market keeps the same fact as a flag beside
        // the serial.
        if (equipped) item->AddStat(StatOptions::Equipped, "CT");
        mine.push_back(item);
        plain.inventories[bots[b]].push_back({serials[item.get()], equipped});
      }
      auto outside = Both(plain, 102);
      mine.push_back(outside);
      plain.inventories[bots[b]].push_back({serials[outside.get()], false});
    }
    plain.dollars["Me"] = 100;

    // Lots below, at and far above their value, ties of one price, a lot no bot can afford, and
    // lots of the player, of the bots and of a player who has left.
    const char* sellers[] = {"Me", "Bot0", "Bot1", "Bot2", "Bot3", "Gone"};
    const float factors[] = {0.5f, 1.0f, 1.0f, 1.6f, 3.0f, 8.0f};
    for (int n = 0; n < 36; ++n) {
      const int32_t id = kinds[n % 5];
      const std::string wear = id >= 200 && id < 300 ? "0.3" + std::to_string(n % 7) : "";
      auto item = Both(plain, id, wear);
      // Five lots in a row share a factor. Lots 8 and 13 are both id 500 at factor 1, which makes
      // a tie. The last lot, at 25000, lies above the 20000 a bot will pay.
      const float price = n == 35 ? 25000.0f : items.GetItemPrice(*item) * factors[(n / 5) % 6];
      const std::string seller = sellers[n % 6];
      ASSERT_TRUE(marketplace.SellItem(item, price, seller));
      plain.lots.push_back({serials[item.get()], price, seller});
    }
    ASSERT_EQ(FastLots().size(), plain.lots.size());

    size_t purchases = 0, listings = 0;
    for (int step = 0; step < 600; ++step) {
      const std::string& name = bots[static_cast<size_t>(step) % bots.size()];
      const size_t before = marketplace.soldCount, listedBefore = marketplace.listedCount;
      registry.Find(name)->_botData->MarketAction();
      plain.MarketAction(name);
      purchases += marketplace.soldCount - before;
      listings += marketplace.listedCount - listedBefore;
      const auto fast = FastLots();
      // Comparing after every step makes a failure point at the first step where the two worlds
      // part, before later draws hide the cause.
      ASSERT_EQ(fast.size(), plain.lots.size()) << "step " << step;
      for (size_t i = 0; i < fast.size(); ++i) {
        ASSERT_EQ(fast[i].serial, plain.lots[i].serial) << "step " << step << ", lot " << i;
        ASSERT_EQ(fast[i].price, plain.lots[i].price) << "step " << step << ", lot " << i;
        ASSERT_EQ(fast[i].seller, plain.lots[i].seller) << "step " << step << ", lot " << i;
      }
    }
    // Guards against an empty success: if hardly anything were traded, the two worlds would agree
    // without testing much.
    EXPECT_GT(purchases, 20u);
    EXPECT_GT(listings, 20u);
    for (const auto& name : bots) {
      std::vector<int> expected;
      for (const auto& o : plain.inventories[name]) expected.push_back(o.serial);
      EXPECT_EQ(FastInventory(registry, name), expected) << name;
      EXPECT_FLOAT_EQ(registry.ReturnProfile(name).dollars, plain.dollars[name]) << name;
    }
    EXPECT_FLOAT_EQ(local.dollars, plain.dollars["Me"]);
  }
}

// GenerateNickname written plainly, over the same draws.
std::string PlainNickname(platform::Random& rnd, const std::set<std::string>& taken) {
  static const char* consonants[] = {"w", "r", "t", "p", "s", "d", "f", "g", "h", "j",
                                     "k", "l", "z", "x", "c", "v", "b", "n", "m"};
  static const char* vowels[] = {"e", "u", "i", "o", "a"};
  static const char* signs[] = {"_", "$", "-", "#", "!"};
  std::string name;
  for (;;) {
    // This one draw decides both signs: up to 0.1 puts the sign in front and at the end, from
    // there to 0.2 only at the end. The sign itself is drawn even when it isn't used, to keep the
    // draws in step.
    const float u = rnd.Value();
    const std::string sign = signs[rnd.Int(0, 1)];
    if (u <= 0.1f) name += sign;
    for (int i = 0;; ++i) {
      // The limit is drawn anew for each letter. The first four letters always pass, since 3 is
      // below the smallest limit, and a fifteenth never does, so there are 4 to 14 letters.
      if (!(i < rnd.Int(4, 14))) break;
      if (i == 0) {
        name += static_cast<char>(consonants[rnd.Int(0, 18)][0] - 'a' + 'A');
      } else if (i % 2 == 1) {
        name += vowels[rnd.Int(0, 4)];
      } else {
        const float w = rnd.Value();
        // Only the chosen branch draws its index, so each letter here uses exactly two numbers.
        name += w <= 0.15f ? vowels[rnd.Int(0, 4)] : consonants[rnd.Int(0, 18)];
      }
    }
    if (u <= 0.2f) name += sign;
    if (rnd.Value() <= 0.1f) name += std::to_string(rnd.Int(0, 998));
    if (!taken.contains(name)) return name;
  }
}

TEST_F(BotsMarketTest, NicknamesFollowThePlainRules) {
  Populate(2);
  const std::set<std::string> taken{"Me", "Bot0", "Bot1"};  // the registry's names
  // Copied after Populate, so the replay starts from the state that the first GenerateNickname
  // call sees.
  platform::Random replay = ctx.random;
  size_t signs = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string fast = players.GenerateNickname();
    ASSERT_EQ(fast, PlainNickname(replay, taken)) << "name " << i;
    if (fast.front() != '_' && fast.front() != '$') continue;
    ++signs;
    // Cuts off the number at the end, which follows the closing sign: _Wexa_42 becomes _Wexa_.
    const std::string letters = fast.substr(0, fast.find_last_not_of("0123456789") + 1);
    EXPECT_EQ(letters.back(), fast.front()) << fast << ": a sign in front comes again at the end";
  }
  // A sign in front is expected in about a tenth of the 3000 names, so around 300; 200 leaves room
  // for chance.
  EXPECT_GT(signs, 200u);
}

}  // namespace
}  // namespace market
