// The game's own content in assets/, loaded as the game loads it, against every rule the game
// relies on. Each test collects all the faults it finds, so one run shows everything an edit broke.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/CatalogLoader.h"
#include "core/Database.h"
#include "items/CatalogIndex.h"
#include "items/ItemsManager.h"
#include "items/WearTiers.h"
#include "operations/OperationData.h"
#include "platform/Random.h"
#include "tools/ContainerOdds.h"

namespace {

using content::ContainerKind;
using core::DBItem;
using core::DBStatOptions;
using core::ItemRarity;
using core::ItemType;
using core::Team;
using core::WeaponType;
using ::testing::IsEmpty;

// When error is not empty, the other members hold only what was loaded before the failure.
struct Content {
  core::Database db;
  std::vector<operations::OperationData> operations;
  nlohmann::json teams, maps;
  std::string error;
};

// Stops at the first part that fails and leaves its message in error; an empty error means the
// catalog, operations, teams and maps were all read.
Content Load() {
  Content c;
  const platform::Resources resources(GAME_ASSETS_DIR);
  if (auto error = core::LoadCatalog(resources, c.db)) {
    c.error = *error;
    return c;
  }
  if (auto error = operations::LoadOperations(resources, c.operations)) {
    c.error = *error;
    return c;
  }
  // The first pair is spelled out so that the list's element type can be deduced; the second is
  // converted to it.
  for (auto [name, out] : {std::pair{"teams", &c.teams}, {"maps", &c.maps}}) {
    // A failed read puts its message in c.error, which is why returning c is enough to report it.
    auto array = core::ReadJsonArray(resources, name, c.error);
    if (!array) return c;
    *out = std::move(*array);
  }
  return c;
}

// Loaded once: the content is read-only and every test only looks at it.
const Content& Assets() {
  // Built on the first call and kept for the rest of the run. A failed load is kept too, so later
  // tests report the same error instead of trying again.
  static const Content content = Load();
  return content;
}

// Labels an entry in a fault message: id 25 with name A and finish B gives 25 "A | B", while a
// Vanilla finish is dropped and gives 25 "A".
std::string Describe(const DBItem& e) {
  return std::to_string(e.id) + " \"" + e.itemName + (e.itemSkin == "Vanilla" ? "" : " | " + e.itemSkin) +
         "\"";
}

constexpr std::string_view kAllSouvenirs = "All Souvenirs";

// Compares the value of every stat, whichever option it belongs to, so an entry can name a
// collection through something other than its Collection stat.
bool NamesValue(const DBItem& e, std::string_view value) {
  for (const auto& s : e.dbitemStats)
    if (s.statCapacity == value) return true;
  return false;
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Returns pointers into db.dbItems in catalog order; they stay valid because the loaded content is
// held as const for the whole run.
std::vector<const DBItem*> OfType(const core::Database& db, ItemType type) {
  std::vector<const DBItem*> out;
  for (const auto& e : db.dbItems)
    if (e.itemType == type) out.push_back(&e);
  return out;
}

// Returns all exact matches rather than the first, so that callers can insist on exactly one.
std::vector<const DBItem*> Named(const core::Database& db, const std::string& name) {
  std::vector<const DBItem*> out;
  for (const auto& e : db.dbItems)
    if (e.itemName == name) out.push_back(&e);
  return out;
}

class ContentTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running. The members below are built earlier,
  // with the fixture object, so the index exists even when loading failed and may then cover a
  // partial catalog.
  void SetUp() override { ASSERT_EQ(Assets().error, "") << "the content does not load"; }
  const core::Database& db = Assets().db;
  // The generators' view of the catalog: what each collection opens into.
  items::CatalogIndex index{Assets().db};
};

TEST_F(ContentTest, EveryEntryIsWellFormed) {
  // Ordered from best to worst; the positions in this list are what the gap check below compares.
  static const std::vector<std::string> kTiers{"Factory New", "Minimal Wear", "Field Tested", "Well Worn",
                                               "Battle Scarred"};
  std::vector<std::string> faults;
  std::set<int32_t> ids;
  for (const auto& e : db.dbItems) {
    const std::string who = Describe(e);
    // A second entry of an id would be shadowed by the first for every look-up.
    if (!ids.insert(e.id).second) faults.push_back(who + ": id used twice");
    if (e.id == 0) faults.push_back(who + ": id 0 means no item");
    if (e.itemName.empty()) faults.push_back(who + ": no name");
    // An empty finish would add an empty finish line to two-line names.
    if (e.itemSkin.empty()) faults.push_back(who + ": no finish; write \"Vanilla\"");
    // The cast to an unsigned type turns a negative value into a huge one, so a single comparison
    // catches values on both sides of the enum.
    if (static_cast<size_t>(e.itemRarity) >= core::EnumCount<ItemRarity>())
      faults.push_back(who + ": bad rarity");
    if (static_cast<size_t>(e.itemType) >= core::EnumCount<ItemType>()) faults.push_back(who + ": bad type");
    // The finite check is needed because a NaN price is not less than 0.03 and would pass the
    // comparison alone.
    if (!std::isfinite(e.price) || e.price < 0.03f) faults.push_back(who + ": price below $0.03");

    const auto* priceList = e.FindStat(DBStatOptions::PriceList);
    // The remaining checks read the price list, so an entry without one is reported and left here.
    if (!priceList) {
      faults.push_back(who + ": no PriceList");
      continue;
    }
    // The three types that may carry wear. For them a finish other than Vanilla must list its
    // tiers, and for the other types tiers are a fault.
    const bool worn =
        e.itemType == ItemType::Weapon || e.itemType == ItemType::Knife || e.itemType == ItemType::Gloves;
    if (!items::PriceListHasWear(priceList->statCapacity)) {
      if (priceList->statCapacity != "Regular") faults.push_back(who + ": write \"Regular\" alone");
      if (worn && e.itemSkin != "Vanilla") faults.push_back(who + ": a finish without wear");
      if (items::PatternOf(e.itemSkin) != items::PatternKind::None)
        faults.push_back(who + ": a pattern never priced");
      continue;
    }
    if (!worn) faults.push_back(who + ": wear on an item that has none");
    // Tiers from the best to the worst without a gap, so the first and last bound the range.
    size_t next = 0;
    bool first = true;
    size_t start = 0;
    // Splits the list at each ";". For "Minimal Wear;Field Tested" the first tier ends at 12 and
    // the second starts at 13; no further ";" is found, so its end is clamped to the length, 25.
    // Start then becomes 26 and the loop ends. The <= lets a trailing ";" produce an empty last
    // tier, which is reported as no tier.
    while (start <= priceList->statCapacity.size()) {
      const size_t end = std::min(priceList->statCapacity.find(';', start), priceList->statCapacity.size());
      const std::string tier = priceList->statCapacity.substr(start, end - start);
      start = end + 1;
      const auto at = std::find(kTiers.begin(), kTiers.end(), tier);
      if (at == kTiers.end()) {
        faults.push_back(who + ": \"" + tier + "\" is no wear tier");
        break;
      }
      // This local hides the fixture's index for the rest of the loop body.
      const size_t index = static_cast<size_t>(at - kTiers.begin());
      // The first tier may be any of the five; after it, each must be the next in kTiers. Minimal
      // Wear, at 1, followed by Well Worn, at 3, is a gap because 2 was expected.
      if (!first && index != next) faults.push_back(who + ": wear tiers out of order or with a gap");
      first = false;
      // Continues from the tier just read, not from the expected one, so a single gap gives a
      // single fault.
      next = index + 1;
    }
  }
  EXPECT_THAT(faults, IsEmpty());
}

TEST_F(ContentTest, IdsStayInTheRangesOfTheirKind) {
  struct Range {
    const char* kind;
    int32_t low, high;
  };
  // Picks the allowed ids by type, and for containers, utilities and medals by a finer
  // distinction. A range of 0 to -1 holds no id, so an entry that gets it is reported whatever its
  // id.
  auto rangeOf = [&](const DBItem& e) -> Range {
    switch (e.itemType) {
      case ItemType::Weapon:
        return {"weapon finishes", 20, 999};
      case ItemType::Container:
        // Tested before the kinds, because this package has an id of its own just past the 1051 to
        // 1068 of the other souvenir packages.
        if (e.StatText(DBStatOptions::Collection) == kAllSouvenirs)
          return {"the All Souvenirs package", 1069, 1069};
        switch (content::DropsOf(index, e).kind) {
          case ContainerKind::Case:
            return {"cases", 1001, 1049};
          case ContainerKind::Souvenir:
            return {"souvenir packages", 1051, 1068};
          case ContainerKind::Capsule:
            return {"capsules", 1071, 1099};
          case ContainerKind::None:
            break;
        }
        return {"containers of no kind", 0, -1};
      case ItemType::Key:
        return {"keys", 1101, 1149};
      case ItemType::Knife:
        return {"knives", 1200, 1499};
      case ItemType::Gloves:
        return {"gloves", 1500, 1599};
      case ItemType::Utility:
        // Any utility not called Name Tag is held to the range of passes; NamesTheGameLooksUpExist
        // checks that it really is named as one.
        return e.itemName == "Name Tag" ? Range{"the name tag", 1600, 1600} : Range{"passes", 1611, 1649};
      case ItemType::Medal:
        // Only the id itself marks the service medal, so a medal with any other id has to fit the
        // operation coins.
        return e.id == 1703 ? Range{"the service medal", 1703, 1703} : Range{"operation coins", 1711, 1749};
      case ItemType::Sticker:
        return {"stickers", 2000, 2999};
    }
    // Reached when the type is none of the listed values, which EveryEntryIsWellFormed reports as
    // a bad type.
    return {"unknown types", 0, -1};
  };
  std::vector<std::string> faults;
  for (const auto& e : db.dbItems) {
    const Range r = rangeOf(e);
    // Both bounds belong to the range.
    if (e.id < r.low || e.id > r.high)
      faults.push_back(Describe(e) + ": outside the range of " + r.kind + " (" + std::to_string(r.low) + "-" +
                       std::to_string(r.high) + ")");
  }
  // A case's key shares its last two digits, so either is found from the other.
  for (const auto* c : OfType(db, ItemType::Container)) {
    const DBItem* key = content::KeyOf(db, *c);
    // Case 1001 must have key 1101, which maps the cases' 1001 to 1049 exactly onto the keys' 1101
    // to 1149. A container without a key is passed over here.
    if (key && key->id != c->id + 100) faults.push_back(Describe(*c) + ": its key is not id + 100");
  }
  EXPECT_THAT(faults, IsEmpty());
}

TEST_F(ContentTest, NamesTheGameLooksUpExist) {
  std::vector<std::string> faults;
  // The name tag is the first utility named exactly so; the service medal is found by id.
  const auto tags = Named(db, "Name Tag");
  // The size is tested first, so tags[0] is read only when there is exactly one match. The same
  // order guards the look-ups of keys, passes, coins and cases in later tests.
  if (tags.size() != 1 || tags[0]->itemType != ItemType::Utility)
    faults.push_back("one Utility \"Name Tag\"");
  // The same id as kServiceMedalId in the player panel, so the two must change together.
  const DBItem* medal = db.FindItem(1703);
  if (!medal || medal->itemType != ItemType::Medal) faults.push_back("the service medal 1703 is a Medal");
  // Passes are recognised by part of their name here; OperationsHaveTheirPassCoinAndCase checks
  // the full name and the id.
  for (const auto* u : OfType(db, ItemType::Utility))
    if (u->itemName != "Name Tag" && !Contains(u->itemName, "Access Pass"))
      faults.push_back(Describe(*u) + ": a utility is the name tag or a pass");
  // Only the tournament stickers go on souvenirs, and there must be some.
  size_t tournament = 0;
  for (const auto& e : db.dbItems) {
    // Sticker entries with the stat are counted and others with it are faults, so one pass checks
    // both that the stat is used rightly and that it is used at all.
    if (!e.HasStat(DBStatOptions::Tournament)) continue;
    if (e.itemType == ItemType::Sticker)
      ++tournament;
    else
      faults.push_back(Describe(e) + ": Tournament on something not a sticker");
  }
  if (tournament == 0) faults.push_back("no tournament sticker for souvenirs");
  // Buy menu and loadout match catalog weapons to the match's weapons by name.
  std::set<std::string> weapons;
  // Weapon names are matched exactly, so a difference in spelling or case leaves a catalog finish
  // without a weapon.
  for (const auto& w : db.weaponList) weapons.insert(w.weaponName);
  for (const auto* e : OfType(db, ItemType::Weapon))
    if (!weapons.count(e->itemName)) faults.push_back(Describe(*e) + ": no such weapon in weaponList");
  EXPECT_THAT(faults, IsEmpty());
}

// Walks the containers once, checking what each opens into according to its kind, and then walks
// the keys to make sure that none is left without a container.
TEST_F(ContentTest, EveryContainerOpens) {
  std::vector<std::string> faults;
  std::set<std::string> collections;
  for (const auto* c : OfType(db, ItemType::Container)) {
    const std::string who = Describe(*c);
    const std::string& collection = c->StatText(DBStatOptions::Collection);
    if (collection.empty()) {
      faults.push_back(who + ": no Collection");
      // Without a collection there is nothing to look up, so the checks on drops are skipped.
      continue;
    }
    // Only the first container of a collection decides what opening gives.
    if (!collections.insert(collection).second)
      faults.push_back(who + ": shares its collection with another");
    const items::CollectionDrops& drops = content::DropsOf(index, *c);
    const auto kind = drops.kind;
    const bool needsKey = c->HasStat(DBStatOptions::KeyNeeded);
    // Adds one fault for each listed rarity that has no entries in this container's drops, so
    // several gaps are reported together.
    auto needBands = [&](std::initializer_list<ItemRarity> rarities) {
      for (const auto r : rarities)
        if (content::OfRarity(drops, r).empty())
          faults.push_back(who + ": nothing of rarity " + std::string(core::EnumName(r)) + " to draw");
    };
    switch (kind) {
      case ContainerKind::Case: {
        // The pool is read from the first entry naming the collection: the case must come first.
        const DBItem* first = nullptr;
        // Keeps the first entry with a stat of that value. Comparing it with c works by address,
        // since both point into db.dbItems.
        for (const auto& e : db.dbItems)
          if (!first && NamesValue(e, collection)) first = &e;
        if (first != c) faults.push_back(who + ": listed after an item of its collection");
        // A case needs something to draw in all four of these bands, and its rare special items
        // are checked separately below.
        needBands({ItemRarity::Milspec, ItemRarity::Restricted, ItemRarity::Classified, ItemRarity::Covert});
        if (drops.specialItems.empty()) faults.push_back(who + ": its knife pool is empty");
        if (!Contains(c->itemName, "Case")) faults.push_back(who + ": a case's name says Case (roll sound)");
        if (!needsKey) faults.push_back(who + ": a case needs a key");
        break;
      }
      case ContainerKind::Souvenir: {
        // The required rarities come from the souvenir odds for these drops instead of a fixed
        // list, so a change of the bands changes this check with it.
        for (const auto& band : content::SouvenirBands(drops)) needBands({band.rarity});
        // A case drop without a name skips containers named Souvenir; packages must be skipped.
        if (!Contains(c->itemName, "Souvenir") || !Contains(c->itemName, "Package"))
          faults.push_back(who + ": a package's name says Souvenir and Package");
        // Here internalAccess must be off, while DropPoolHoldsEveryRarityAndContainers demands it
        // for containers that drop. A souvenir package therefore cannot carry the Drop stat
        // without a fault.
        if (c->internalAccess) faults.push_back(who + ": a souvenir package is outside the ordinary economy");
        break;
      }
      case ContainerKind::Capsule: {
        // Classified stickers are the one band a capsule cannot do without; the two lower bands
        // are optional, but only as a pair.
        needBands({ItemRarity::Classified});
        const bool milspec = !content::OfRarity(drops, ItemRarity::Milspec).empty();
        const bool restricted = !content::OfRarity(drops, ItemRarity::Restricted).empty();
        // Unequal flags mean that exactly one of the two bands has stickers; both or neither is
        // accepted.
        if (milspec != restricted) faults.push_back(who + ": Mil-Spec and Restricted stickers come together");
        if (!Contains(c->itemName, "Capsule")) faults.push_back(who + ": a capsule's name says Capsule");
        break;
      }
      case ContainerKind::None:
        faults.push_back(who + ": opens into nothing (no weapon or sticker of \"" + collection + "\")");
        break;
    }
    if (needsKey) {
      // Applies to any container that states a key, not just to cases: the text must match the
      // name of exactly one entry, and that entry must be a Key.
      const auto keys = Named(db, c->StatText(DBStatOptions::KeyNeeded));
      if (keys.size() != 1 || keys[0]->itemType != ItemType::Key)
        faults.push_back(who + ": its key is not one Key entry");
    } else if (kind == ContainerKind::Case) {
      faults.push_back(who + ": no KeyNeeded");
    }
  }
  // Every key is shown in the shop with the picture of the container that needs it.
  for (const auto* k : OfType(db, ItemType::Key)) {
    // The reverse of the check above: a key whose name no container states is reported.
    bool used = false;
    for (const auto* c : OfType(db, ItemType::Container))
      used = used || c->StatText(DBStatOptions::KeyNeeded) == k->itemName;
    if (!used) faults.push_back(Describe(*k) + ": no container needs this key");
  }
  // Looked up by collection through the index, so it is the container's Collection value that
  // counts and not its item name.
  const DBItem* all = index.Collection(kAllSouvenirs).container;
  if (!all) faults.push_back("no \"All Souvenirs\" package");
  EXPECT_THAT(faults, IsEmpty());
}

TEST_F(ContentTest, KnivesAndGlovesBelongToAPoolOfACase) {
  // Both sets are filled from the whole catalog before anything is checked, so the place of a case
  // relative to its knives does not matter in this test.
  std::set<std::string> pools, collections;
  for (const auto* c : OfType(db, ItemType::Container)) {
    collections.insert(c->StatText(DBStatOptions::Collection));
    // The pool stat is optional here; EveryContainerOpens is where a case with an empty pool is
    // reported.
    if (const auto* pool = c->FindStat(DBStatOptions::KnifeCollection)) pools.insert(pool->statCapacity);
  }
  std::vector<std::string> faults;
  // A pool and a collection with the same text would make one value stand for two different groups
  // of entries.
  for (const auto& pool : pools)
    if (collections.count(pool)) faults.push_back("\"" + pool + "\" is both a pool and a collection");
  for (const auto& e : db.dbItems) {
    if (e.itemType != ItemType::Knife && e.itemType != ItemType::Gloves) continue;
    // For knives and gloves the Collection stat has to name a pool, that is, some container's
    // KnifeCollection value.
    if (!pools.count(e.StatText(DBStatOptions::Collection)))
      faults.push_back(Describe(e) + ": in no case's pool");
    // A Covert rare special item never enters a trade-up.
    if (e.itemRarity != ItemRarity::Covert) faults.push_back(Describe(e) + ": knives and gloves are Covert");
  }
  EXPECT_THAT(faults, IsEmpty());
}

TEST_F(ContentTest, TradeUpsGiveWeaponsOnly) {
  // The output pool is every entry of any type naming the collection one rarity up: a container or
  // sticker there would come out of a trade-up.
  std::vector<std::string> faults;
  // Only collections that contain a weapon matter, since a value outside this set cannot match the
  // scan below.
  std::set<std::string> collections;
  for (const auto* w : OfType(db, ItemType::Weapon))
    collections.insert(w->StatText(DBStatOptions::Collection));
  for (const auto& e : db.dbItems) {
    if (e.itemType == ItemType::Weapon) continue;
    // Each stat value is tried, not just Collection, because an entry can name a collection
    // through another option as well.
    for (const auto& s : e.dbitemStats) {
      if (!collections.count(s.statCapacity) || e.itemRarity == ItemRarity::Consumer) continue;
      // Looks for a weapon of that collection exactly one rarity below the entry. A weapon of
      // rarity value 2 makes an entry of value 3 a fault, while one of value 4 is not. The break
      // keeps this to one fault for a value, however many weapons match.
      for (const auto* w : OfType(db, ItemType::Weapon))
        if (w->StatText(DBStatOptions::Collection) == s.statCapacity &&
            static_cast<int>(w->itemRarity) + 1 == static_cast<int>(e.itemRarity)) {
          faults.push_back(Describe(e) + ": would come out of trade-ups of " + s.statCapacity);
          break;
        }
    }
  }
  EXPECT_THAT(faults, IsEmpty());
}

TEST_F(ContentTest, DropPoolHoldsEveryRarityAndContainers) {
  std::vector<std::string> faults;
  std::set<ItemRarity> rarities;
  size_t containers = 0;
  for (const auto& e : db.dbItems) {
    if (!e.HasStat(DBStatOptions::Drop)) continue;
    if (e.itemType == ItemType::Weapon) {
      // Only weapons fill this set, so a container of some rarity cannot stand in for a missing
      // weapon of that rarity.
      rarities.insert(e.itemRarity);
      // An operation reward shows its collection's emblem.
      if (e.StatText(DBStatOptions::Collection).empty())
        faults.push_back(Describe(e) + ": drops without a collection");
    } else if (e.itemType == ItemType::Container) {
      ++containers;
      if (!e.internalAccess)
        faults.push_back(Describe(e) + ": a dropped container is of the ordinary economy");
    }
  }
  // Runs over the enum by number, so a rarity added to it is demanded here without a change to the
  // test.
  for (size_t r = 0; r < core::EnumCount<ItemRarity>(); ++r)
    if (!rarities.count(static_cast<ItemRarity>(r)))
      faults.push_back(std::string("no dropped weapon of rarity ") +
                       std::string(core::EnumName(static_cast<ItemRarity>(r))));
  if (containers == 0) faults.push_back("no dropped container");
  EXPECT_THAT(faults, IsEmpty());
}

TEST_F(ContentTest, OperationsHaveTheirPassCoinAndCase) {
  std::vector<std::string> faults;
  std::set<std::string> names;
  for (const auto& op : Assets().operations) {
    const std::string& name = op.Name;
    const std::string who = "operation \"" + name + "\"";
    // An empty name is reported without being inserted; for other names a failed insert is what
    // reveals the duplicate.
    if (name.empty() || !names.insert(name).second) faults.push_back(who + ": no name or a name used twice");
    // The operation's name must produce its items' names: an operation called X needs "Operation X
    // Access Pass" and "Operation X Coin". The id is compared too, so name and id have to lead to
    // the same entry.
    const auto passes = Named(db, "Operation " + name + " Access Pass");
    if (passes.size() != 1 || passes[0]->itemType != ItemType::Utility || passes[0]->id != op.passID)
      faults.push_back(who + ": one Utility named as its pass, with id passID");
    const auto coins = Named(db, "Operation " + name + " Coin");
    if (coins.size() != 1 || coins[0]->itemType != ItemType::Medal || coins[0]->id != op.medalID)
      faults.push_back(who + ": one Medal named as its coin, with id medalID");
    // The text "Null" marks an operation without a case and skips the check; any other value has
    // to name one container that the index treats as a case.
    if (op.caseName != "Null") {
      const auto cases = Named(db, op.caseName);
      if (cases.size() != 1 || cases[0]->itemType != ItemType::Container ||
          content::DropsOf(index, *cases[0]).kind != ContainerKind::Case)
        faults.push_back(who + ": caseName names no single case");
    }
    // Levels climb with the completed missions: Bronze, Silver, Gold and, with four, Platinum.
    std::vector<std::string> order;
    // Collects the levels in the order op.medals yields them.
    for (const auto& [count, level] : op.medals) {
      if (count < 0) faults.push_back(who + ": a negative mission count");
      order.push_back(level);
    }
    const std::vector<std::string> three{"Bronze", "Silver", "Gold"},
        four{"Bronze", "Silver", "Gold", "Platinum"};
    // Comparing whole lists catches a missing, repeated, misspelled or swapped level in one step.
    if (order != three && order != four)
      faults.push_back(who + ": coin levels are Bronze, Silver, Gold (, Platinum)");
  }
  EXPECT_THAT(faults, IsEmpty());
}

TEST_F(ContentTest, WeaponsServeBothSidesInEveryGroup) {
  std::vector<std::string> faults;
  std::set<std::string> names;
  for (const auto& w : db.weaponList) {
    const std::string who = "weapon \"" + w.weaponName + "\"";
    // The first weapon of a name is the one every look-up finds.
    if (w.weaponName.empty() || !names.insert(w.weaponName).second)
      faults.push_back(who + ": no name or twice");
    if (w.side != Team::CT && w.side != Team::T && w.side != Team::All)
      faults.push_back(who + ": side is CT, T or All");
    // The fire interval divides by the fire rate.
    if (w.fireRate <= 0 || w.damage <= 0) faults.push_back(who + ": damage and fire rate above 0");
    if (w.cost < 0 || w.reward < 0) faults.push_back(who + ": negative cost or reward");
    if (static_cast<size_t>(w.weaponType) >= core::EnumCount<WeaponType>())
      faults.push_back(who + ": bad type");
  }
  // Returns the first weapon of that name, or null, so callers test the pointer before reading
  // side or type.
  auto find = [&](const std::string& name) -> const core::Weapon* {
    for (const auto& w : db.weaponList)
      if (w.weaponName == name) return &w;
    return nullptr;
  };
  // Every life starts with the side's pistol.
  const auto* quill = find("Quill SP");
  const auto* rusk = find("Rusk 18");
  // These two pistols need a side of their own: Team::All is refused here although it is a valid
  // side for other weapons.
  if (!quill || quill->side != Team::CT || quill->weaponType != WeaponType::Pistol)
    faults.push_back("\"Quill SP\" is the CT pistol");
  if (!rusk || rusk->side != Team::T || rusk->weaponType != WeaponType::Pistol)
    faults.push_back("\"Rusk 18\" is the T pistol");
  // Each group of the buy menu offers something to either side.
  for (const Team side : {Team::CT, Team::T})
    for (size_t t = 0; t < core::EnumCount<WeaponType>(); ++t) {
      // A weapon for Team::All counts for both sides, so a group made only of such weapons passes
      // twice. The outer loops run over the enum, so a new weapon type is checked as soon as it is
      // added.
      bool any = false;
      for (const auto& w : db.weaponList)
        any = any || (static_cast<size_t>(w.weaponType) == t && (w.side == side || w.side == Team::All));
      if (!any)
        faults.push_back("no " + std::string(core::EnumName(static_cast<WeaponType>(t))) + " for " +
                         std::string(core::EnumName(side)));
    }
  EXPECT_THAT(faults, IsEmpty());
}

TEST_F(ContentTest, NoNameIsAManufacturersModel) {
  // Names an existing product carries; every name of ours is our own.
  const std::vector<std::string> refused{"USP-S", "Glock-18"};
  std::vector<std::string> faults;
  // The search is for a part of the text, so a refused name is also found inside a longer one, in
  // the item's name as well as its finish.
  for (const auto& e : db.dbItems)
    for (const auto& name : refused)
      if (Contains(e.itemName, name) || Contains(e.itemSkin, name)) faults.push_back(Describe(e) + ": " + name);
  for (const auto& w : db.weaponList)
    for (const auto& name : refused)
      if (Contains(w.weaponName, name)) faults.push_back("weapon \"" + w.weaponName + "\": " + name);
  // Mission keys, team and map names and whatever else the resources hold.
  size_t files = 0;
  // Searches the raw text of the JSON files, so keys, values and files that the loader does not
  // read are covered alike.
  for (const auto& f : std::filesystem::recursive_directory_iterator(GAME_ASSETS_DIR)) {
    if (!f.is_regular_file() || f.path().extension() != ".json") continue;
    ++files;
    std::ifstream in(f.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const auto& name : refused)
      if (Contains(text, name)) faults.push_back(f.path().filename().string() + ": " + name);
  }
  // Guards against a pass without work: in a folder with hardly any JSON, the loop above would
  // find nothing to object to.
  EXPECT_GT(files, 3u);
  EXPECT_THAT(faults, IsEmpty());
}

TEST_F(ContentTest, RanksTeamsAndMaps) {
  std::vector<std::string> faults;
  // Holds a reference to the list in the catalog, so nothing is copied and the row is valid only
  // as long as the content.
  struct Ranks {
    const char* what;
    const std::vector<core::Rank>& list;
    size_t count;
  };
  // Level n is named by entry n - 1, and so is skill group n.
  for (const Ranks& r :
       {Ranks{"private ranks", db.privateRankNames, 40}, Ranks{"skill groups", db.skillGroupNames, 18}}) {
    // The 40 private ranks match kTopLevel in the player panel. The size is reported alone, and
    // the loop below still checks whatever entries there are.
    if (r.list.size() != r.count)
      faults.push_back(std::string(r.what) + ": " + std::to_string(r.list.size()));
    std::set<std::string> seen;
    for (size_t i = 0; i < r.list.size(); ++i) {
      // The entry at index 0 must have id 1, index 1 id 2 and so on, so a rank moved within the
      // list is caught even when its name is fine.
      if (r.list[i].id != static_cast<int32_t>(i + 1))
        faults.push_back(std::string(r.what) + ": ids run 1, 2, ...");
      if (r.list[i].name.empty() || !seen.insert(r.list[i].name).second)
        faults.push_back(std::string(r.what) + ": \"" + r.list[i].name + "\" empty or twice");
    }
  }
  // Team and map names are sprite names; a match needs two different teams.
  for (const auto& [what, list] : {std::pair{"teams", &Assets().teams}, {"maps", &Assets().maps}}) {
    // Gathers the valid names only; the size test at the end therefore counts distinct usable
    // names, not entries of the file.
    std::set<std::string> seen;
    // The test for a string comes first because asking a JSON value of another type for a string
    // throws, which would end the test instead of adding a fault.
    for (const auto& n : *list)
      if (!n.is_string() || n.get<std::string>().empty() || !seen.insert(n.get<std::string>()).second)
        faults.push_back(std::string(what) + ": " + n.dump() + " is no name or twice");
    if (seen.size() < 2) faults.push_back(std::string(what) + ": fewer than two");
  }
  EXPECT_THAT(faults, IsEmpty());
}

// Measures the content first, then compares the figures with one table of minimums, so a shortage
// appears by name together with the number found.
TEST_F(ContentTest, SizedLikeARealEconomy) {
  // A kind that has no container reads as 0 from the map, so it fails its minimum in the table
  // instead of needing a case of its own.
  std::map<ContainerKind, int> kinds;
  for (const auto* c : OfType(db, ItemType::Container)) ++kinds[content::DropsOf(index, *c).kind];
  // Finishes are kept as sets under the item's name, so two entries with the same name and finish
  // count once.
  std::map<std::string, std::set<std::string>> knives, gloves;
  std::set<std::string> knifeFinishes, weaponRanges;
  // The start values lie outside the expected prices, so the first entry replaces them; with an
  // empty catalog both price rows would fail.
  float cheapest = 1e9f, dearest = 0;
  for (const auto& e : db.dbItems) {
    if (e.itemType == ItemType::Knife)
      knives[e.itemName].insert(e.itemSkin), knifeFinishes.insert(e.itemSkin);
    if (e.itemType == ItemType::Gloves) gloves[e.itemName].insert(e.itemSkin);
    if (e.itemType == ItemType::Weapon) weaponRanges.insert(e.StatText(DBStatOptions::PriceList));
    cheapest = std::min(cheapest, e.price);
    dearest = std::max(dearest, e.price);
  }
  // Adds 1 for each name with at least three different finishes, since the comparison counts as 0
  // or 1.
  auto typesWithFinishes = [](const std::map<std::string, std::set<std::string>>& byType) {
    int n = 0;
    for (const auto& [name, finishes] : byType) n += finishes.size() >= 3;
    return n;
  };
  std::set<WeaponType> types;
  std::set<Team> sides;
  for (const auto& w : db.weaponList) types.insert(w.weaponType), sides.insert(w.side);
  size_t tournamentCapsules = 0;
  for (const auto* c : OfType(db, ItemType::Container)) {
    const items::CollectionDrops& drops = content::DropsOf(index, *c);
    if (drops.kind != ContainerKind::Capsule) continue;
    // One tournament sticker in any rarity is enough to count the capsule, and it counts once
    // however many it has.
    bool any = false;
    for (const auto& list : drops.byRarity)
      for (const auto* s : content::Entries(index, list)) any = any || s->HasStat(DBStatOptions::Tournament);
    tournamentCapsules += any;
  }
  size_t fourLevels = 0;
  for (const auto& op : Assets().operations) fourLevels += op.medals.size() == 4;

  // A row passes when have is not below atLeast. Counts are stored as double so that they share
  // the table with prices.
  struct Floor {
    const char* what;
    double have, atLeast;
  };
  // The cheapest price is negated to turn an upper limit into a minimum: 0.03 becomes -0.03, which
  // is above -0.05 and passes, while 0.10 becomes -0.10 and fails. With the lower limit of 0.03 in
  // EveryEntryIsWellFormed, the cheapest item is held to a narrow band.
  const std::vector<Floor> floors{
      {"cases", static_cast<double>(kinds[ContainerKind::Case]), 12},
      {"souvenir packages (with All Souvenirs)", static_cast<double>(kinds[ContainerKind::Souvenir]), 4},
      {"capsules with tournament stickers", static_cast<double>(tournamentCapsules), 3},
      {"knife types with 3+ finishes", static_cast<double>(typesWithFinishes(knives)), 6},
      {"glove types with 3+ finishes", static_cast<double>(typesWithFinishes(gloves)), 3},
      {"weapons", static_cast<double>(db.weaponList.size()), 30},
      {"weapon types", static_cast<double>(types.size()), 6},
      {"sides CT, T and All", static_cast<double>(sides.size()), 3},
      {"operations", static_cast<double>(Assets().operations.size()), 3},
      {"operations with four coin levels", static_cast<double>(fourLevels), 1},
      {"teams", static_cast<double>(Assets().teams.size()), 16},
      {"maps", static_cast<double>(Assets().maps.size()), 4},
      {"different weapon wear ranges", static_cast<double>(weaponRanges.size()), 4},
      {"dearest price", dearest, 1000},
      {"cheapest price, negated", -cheapest, -0.05},
  };
  std::vector<std::string> faults;
  for (const auto& f : floors)
    if (f.have < f.atLeast) faults.push_back(std::string(f.what) + ": " + std::to_string(f.have));
  // These finishes must occur on knives under exactly these names; the same finish on another kind
  // of item does not count.
  for (const char* finish : {"Fade", "Case Hardened", "Crimson Web", "Doppler", "Gamma Doppler"})
    if (!knifeFinishes.count(finish)) faults.push_back(std::string("no knife in ") + finish);
  EXPECT_THAT(faults, IsEmpty());
}

TEST_F(ContentTest, OpeningAContainerIsWorthLessThanItCosts) {
  std::vector<std::string> faults;
  for (const auto* c : OfType(db, ItemType::Container)) {
    // The value is worked out from the odds and not by drawing, so this check has no chance in it.
    // OpeningValuesAgreeWithRealOpenings ties the figure to the generator.
    const double value = content::ExpectedOpeningValue(index, *c);
    const double cost = content::OpeningCost(db, *c);
    // A value of 0 or less is a fault as well; it would otherwise pass as cheaper than the cost
    // although the container gives nothing of worth.
    if (value <= 0 || value >= cost)
      faults.push_back(Describe(*c) + ": worth " + std::to_string(value) + " against a cost of " +
                       std::to_string(cost));
  }
  EXPECT_THAT(faults, IsEmpty());
}

TEST_F(ContentTest, OpeningValuesAgreeWithRealOpenings) {
  // The values above are worked out from the odds; the generator itself must give the same on
  // average, or the check against cost would test the wrong economy.
  constexpr int kOpenings = 10000;
  // The fixed seed repeats the same draws on each run, so a failure can be reproduced. All
  // containers share this one sequence, so adding or moving a container changes the draws of those
  // after it.
  platform::Random random(20240601);
  items::ItemsManager manager(db, random);
  std::vector<std::string> faults;
  for (const auto* c : OfType(db, ItemType::Container)) {
    const std::string& collection = c->StatText(DBStatOptions::Collection);
    double sum = 0, squares = 0;
    int failures = 0;
    for (int i = 0; i < kOpenings; ++i) {
      // An empty result means that the opening gave nothing; otherwise the first star unwraps the
      // result and the second reaches the item.
      const auto drop = manager.GenerateCaseDrop(collection);
      if (!drop) {
        ++failures;
        continue;
      }
      const double price = manager.GetItemPrice(**drop);
      sum += price;
      squares += price * price;
    }
    // Failed openings still count in the divisor below, so they pull the mean down as openings
    // worth 0, besides being reported here.
    if (failures > 0)
      faults.push_back(Describe(*c) + ": " + std::to_string(failures) + " openings gave nothing");
    const double mean = sum / kOpenings;
    // The standard error of the mean: the variance, taken as the mean square less the squared
    // mean, divided by the number of openings, then the root. A variance of 2500 gives the root of
    // 0.25, which is 0.5. The max is needed because rounding can leave a variance near 0 slightly
    // negative, and the NaN root would make the comparison below false and hide a fault.
    const double error = std::sqrt(std::max(0.0, squares / kOpenings - mean * mean) / kOpenings);
    const double expected = content::ExpectedOpeningValue(index, *c);
    // The allowance has two parts: four standard errors for chance, and 1% of the expected value
    // for containers whose prices hardly vary. With an error of 0.5 and an expected value of 3,
    // the mean may be off by 2.03.
    if (std::fabs(mean - expected) > 4 * error + 0.01 * expected)
      faults.push_back(Describe(*c) + ": openings average " + std::to_string(mean) + ", the odds say " +
                       std::to_string(expected));
  }
  EXPECT_THAT(faults, IsEmpty());
}

TEST_F(ContentTest, RewardWindowsHaveItems) {
  // The daily rewards pick an item of the ordinary economy priced inside these windows.
  std::vector<std::string> faults;
  // These are the daily reward screen's default windows, shown there as "$10 - $25" and "$30 -
  // $60"; a change there has to be repeated here.
  for (const auto& [low, high] : {std::pair{10.0f, 25.0f}, {30.0f, 60.0f}}) {
    bool any = false;
    // Both ends of the window count, and the listed price is compared, without any adjustment for
    // wear.
    for (const auto& e : db.dbItems) any = any || (e.internalAccess && e.price >= low && e.price <= high);
    if (!any) faults.push_back("nothing priced " + std::to_string(low) + " to " + std::to_string(high));
  }
  EXPECT_THAT(faults, IsEmpty());
}

}  // namespace
