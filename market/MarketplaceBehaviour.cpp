/*
 * Runs the marketplace screen: it filters the lots for sale, groups them by kind, orders the
 * groups and shows them a page at a time. Tapping a group copies its lots into CurrentListing,
 * which feeds a second, price-sorted pager and the price chart; closing it rebuilds the group
 * page. Tiles hold copies of lots, so a view reflects the market as it was when last built.
 * Purchases and cancels come back from the tiles through BuyItem and RemoveTile.
 */
#include "market/MarketplaceBehaviour.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "market/MarketKind.h"
#include "platform/Format.h"

namespace market {

using core::StatOptions;

namespace {

// What SameMarketKind compares for a lot whose item has a Condition: two such lots are of one kind
// exactly when these are equal. The texts point into the lots' items, which outlive the grouping.
struct KindKey {
  int32_t id;
  // Empty when the Condition stat carries no text, which is a different kind from one whose text
  // is an empty string.
  std::optional<std::string_view> condition;
  bool statTrak;
  bool souvenir;
  bool operator==(const KindKey&) const = default;
};

struct KindKeyHash {
  size_t operator()(const KindKey& k) const {
    size_t h = std::hash<int32_t>()(k.id);
    h = h * 1000003u ^ (k.condition ? std::hash<std::string_view>()(*k.condition) : 0x9e3779b9u);
    // The shift by two bits leaves room for the marks: StatTrak adds 2, Souvenir adds 1, so the
    // four combinations never share a value for the same id and text.
    return h * 4u + (k.statTrak ? 2u : 0u) + (k.souvenir ? 1u : 0u);
  }
};

// The condition must be the item's own stat, not a temporary, because the key keeps a view of its
// text.
KindKey KeyOf(const core::Item& item, const core::ItemStats& condition) {
  std::optional<std::string_view> text;
  if (condition.statCapacity) text = std::string_view(*condition.statCapacity);
  return {item.id, text, item.HasStat(StatOptions::StatTrak), item.HasStat(StatOptions::Souvenir)};
}

// The lots must not be empty, since front() is read first. FilteredGroups meets this by putting a
// lot into each group as soon as it makes it.
float LowestPrice(const std::vector<core::ItemLot>& lots) {
  float low = lots.front().Price;
  for (const auto& l : lots) low = std::min(low, l.Price);
  return low;
}

float HighestPrice(const std::vector<core::ItemLot>& lots) {
  float high = lots.front().Price;
  for (const auto& l : lots) high = std::max(high, l.Price);
  return high;
}

}  // namespace

MarketplaceBehaviour::MarketplaceBehaviour(core::GameContext& ctx, const items::ItemsManager& items,
                                           Marketplace& marketplace, core::Data& profile)
    : ctx_(ctx), items_(items), marketplace_(marketplace), profile_(profile) {
  MarketPanel.name = "MarketPanel";
  ListingInspectionPanel.name = "ListingInspectionPanel";
  ListingInspectionPanel.visible = false;
  PlayerListingsPanel.name = "PlayerListingsPanel";
  PlayerListingsPanel.visible = false;
  priceHistory.visible = false;
  PriceNotFoundText.visible = false;
  PriceNotFoundText.text = "Not enough sales yet to show a price history";
  auto make = [this] { return std::make_unique<ItemLotBehaviour>(*this); };
  lotsContent.SetTemplate(make);
  listingContent.SetTemplate(make);
  PlayerListingsContent.SetTemplate(make);

  for (size_t i = 0; i < rarityToggles.size(); ++i) {
    // The toggle index is the rarity's enum value, and PassesFilters looks the toggle up the same
    // way.
    rarityToggles[i].label = std::string(core::EnumName(static_cast<core::ItemRarity>(i)));
    rarityToggles[i].SetIsOnWithoutNotify(true);
  }
  static constexpr std::array<const char*, 5> kTypeLabels{"Weapons", "Knives", "Gloves", "Containers",
                                                          "Stickers"};
  for (size_t i = 0; i < typeToggles.size(); ++i) {
    // These labels must stay in the order of kFilteredTypes, because PassesFilters pairs the two
    // by index.
    typeToggles[i].label = kTypeLabels[i];
    typeToggles[i].SetIsOnWithoutNotify(true);
  }
  // Toggle 0 orders the kinds by their dearest lot, cheapest kind first; toggle 1 by their cheapest
  // lot, dearest kind first.
  static constexpr std::array<const char*, 4> kSortLabels{"Top price, low to high", "Lowest price, high to low",
                                                          "StatTrak™ only", "Souvenir only"};
  for (size_t i = 0; i < sortToggles.size(); ++i) sortToggles[i].label = kSortLabels[i];
  // Subscribed after the toggles got their starting values, so building the screen runs no
  // filtering. The first list is built by OnShow.
  for (auto& t : rarityToggles) t.onValueChanged.Subscribe([this](bool) { ApplyFilters(); });
  for (auto& t : sortToggles) t.onValueChanged.Subscribe([this](bool) { ApplyFilters(); });
  for (auto& t : typeToggles) t.onValueChanged.Subscribe([this](bool) { ApplyFilters(); });
  nameSort.placeholder = "Search by name";
  nameSort.onValueChanged.Subscribe([this](const std::string&) { ApplyFilters(); });

  NextPageLs.label = NextPageL.label = ">";
  PrevPageLs.label = PrevPageL.label = "<";
  NextPageLs.visible = PrevPageLs.visible = NextPageL.visible = PrevPageL.visible = false;
  // "Listings" names the pager of groups and "Listing" the pager inside an opened group. The
  // paging methods compare these exact strings and ignore others.
  NextPageLs.onClick = [this] { NextPageListings("Listings"); };
  PrevPageLs.onClick = [this] { PrevPageListings("Listings"); };
  NextPageL.onClick = [this] { NextPageListings("Listing"); };
  PrevPageL.onClick = [this] { PrevPageListings("Listing"); };
  closeListingButton.label = "Back";
  closeListingButton.onClick = [this] { CloseListing(); };
  playerListingsButton.label = "My listings";
  playerListingsButton.onClick = [this] { ShowPlayerListingsPanel(); };
  PageTextLs.text = PageTextL.text = "Page: 1";
}

void MarketplaceBehaviour::SetShown(bool shown) {
  // A repeated call with the same state does nothing, so it neither rebuilds the list nor throws
  // the user back to the first page.
  if (shown == shown_) return;
  shown_ = shown;
  if (shown)
    OnShow();
  else
    OnHide();
}

void MarketplaceBehaviour::OnShow() {
  Avatar.sprite = {ctx_.database.allAvatars.Folder(), std::to_string(profile_.avatarID)};
  Nickname.text = profile_.nickname;
  playerBalance.text = platform::Format("Wallet balance ${0:0.00}", profile_.dollars);
  currentPageLs = 0;
  UpdateListings();
}

void MarketplaceBehaviour::OnHide() { lotsContent.Clear(); }

bool MarketplaceBehaviour::BuyItem(const core::ItemLot& lot, const std::string& buyer) {
  if (!marketplace_.BuyItem(lot, buyer)) return false;
  playerBalance.text = platform::Format("Wallet balance ${0:0.00}", profile_.dollars);
  return true;
}

// Looks for the item object itself, not for an equal price or seller. ItemLotBehaviour uses this
// after a refused purchase to tell a lot that is still for sale from one that is gone.
bool MarketplaceBehaviour::Listed(const core::ItemLot& lot) const {
  return lot.sellingItem && marketplace_.MarketItems.FindByItem(lot.sellingItem.get()) != nullptr;
}

void MarketplaceBehaviour::ApplyFilters() {
  // A narrower filter may leave fewer groups than the current offset, so paging starts over.
  currentPageLs = 0;
  UpdateListings();
}

bool MarketplaceBehaviour::PassesFilters(const core::Item& item, const core::DBItem& entry) const {
  if (sortToggles[kOnlyStatTrak].IsOn() && !item.HasStat(StatOptions::StatTrak)) return false;
  if (sortToggles[kOnlySouvenir].IsOn() && !item.HasStat(StatOptions::Souvenir)) return false;
  const auto rarity = static_cast<size_t>(entry.itemRarity);
  // A rarity without a toggle is let through, and so is an item type missing from kFilteredTypes
  // below.
  if (rarity < rarityToggles.size() && !rarityToggles[rarity].IsOn()) return false;
  for (size_t i = 0; i < kFilteredTypes.size(); ++i)
    if (entry.itemType == kFilteredTypes[i] && !typeToggles[i].IsOn()) return false;
  const std::string& text = nameSort.Value();
  // The search is case-sensitive and matches any part of the name, built with the same flags as
  // the tile titles, so users search the text they see.
  if (!text.empty() && items_.GetItemName(item, false, true, false).find(text) == std::string::npos)
    return false;
  return true;
}

std::vector<ItemListing> MarketplaceBehaviour::FilteredGroups() const {
  std::vector<ItemListing> groups;
  // The first group of each kind and of each id, so that placing a lot costs no scan of the groups.
  std::unordered_map<KindKey, size_t, KindKeyHash> byKind;
  std::unordered_map<int32_t, size_t> byId;
  marketplace_.MarketItems.ForEach([&](const core::ItemLot& lot) {
    if (!lot.sellingItem) return;
    const core::Item& item = *lot.sellingItem;
    if (!PassesFilters(item, items_.EntryOf(item))) return;
    // An index equal to groups.size() means "no group yet" and is also the index a new group will
    // get, so byKind can store it before the group exists.
    size_t group = groups.size();
    if (const auto* condition = item.FindStat(StatOptions::Condition)) {
      // Only a group whose first lot has a Condition can be of this lot's kind.
      const KindKey key = KeyOf(item, *condition);
      if (const auto it = byKind.find(key); it != byKind.end()) {
        group = it->second;
      } else {
        byKind.emplace(key, groups.size());
      }
    } else if (const auto it = byId.find(item.id); it != byId.end()) {
      group = it->second;
    }
    if (group == groups.size()) {
      groups.push_back({item.id, {}});
      byId.emplace(item.id, group);  // keeps the first group of the id
    }
    groups[group].itemListing.push_back(lot);
  });

  // When both price toggles are on, this one wins.
  if (sortToggles[kHighestPriceUp].IsOn()) {
    std::vector<std::pair<float, size_t>> keys;
    keys.reserve(groups.size());
    // Each key is computed once per group rather than in every comparison. Groups priced {5, 20}
    // and {8, 9} get keys 20 and 9, so the second comes first.
    for (size_t i = 0; i < groups.size(); ++i) keys.push_back({HighestPrice(groups[i].itemListing), i});
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ItemListing> sorted;
    sorted.reserve(groups.size());
    // Each index occurs once in keys, so no group is moved from twice. The stable sort keeps
    // groups with equal keys in listing order.
    for (const auto& [_, i] : keys) sorted.push_back(std::move(groups[i]));
    groups = std::move(sorted);
  } else if (sortToggles[kLowestPriceDown].IsOn()) {
    std::vector<std::pair<float, size_t>> keys;
    keys.reserve(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) keys.push_back({LowestPrice(groups[i].itemListing), i});
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<ItemListing> sorted;
    sorted.reserve(groups.size());
    for (const auto& [_, i] : keys) sorted.push_back(std::move(groups[i]));
    groups = std::move(sorted);
  }
  return groups;
}

void MarketplaceBehaviour::UpdateListings() {
  // currentPageLs is the number of groups skipped, not a page number: an offset of 2 * kPageSize
  // shows "Page: 3".
  PageTextLs.text = platform::Format("Page: {0}", currentPageLs / kPageSize + 1);
  lotsContent.Clear();
  std::vector<ItemListing> groups = FilteredGroups();
  const int count = static_cast<int>(groups.size());
  // The button shows only if at least one group lies beyond this page.
  NextPageLs.visible = count >= currentPageLs + kPageSize + 1;
  for (int g = std::max(0, currentPageLs); g < count && g < currentPageLs + kPageSize; ++g) {
    auto lots = std::make_shared<const std::vector<core::ItemLot>>(
        std::move(groups[static_cast<size_t>(g)].itemListing));
    auto& tile = lotsContent.Add();
    // Item and Listing must be set before UpdateInfo, which reads both, and Item has to be taken
    // before lots is moved away.
    tile.Item = lots->front();
    tile.Listing = std::move(lots);
    tile.UpdateInfo(true);
  }
  if (currentPageLs == 0) PrevPageLs.visible = false;
}

void MarketplaceBehaviour::NextPageListings(const std::string& lotType) {
  if (lotType == "Listings") {
    currentPageLs += kPageSize;
    // UpdateListings only ever hides this button, so moving forward has to show it.
    PrevPageLs.visible = true;
    UpdateListings();
  } else if (lotType == "Listing") {
    currentPageL += kPageSize;
    PrevPageL.visible = true;
    UpdateListing();
  }
}

void MarketplaceBehaviour::PrevPageListings(const std::string& lotType) {
  if (lotType == "Listings") {
    currentPageLs -= kPageSize;
    UpdateListings();
  } else if (lotType == "Listing") {
    currentPageL -= kPageSize;
    UpdateListing();
  }
}

void MarketplaceBehaviour::OpenListing() {
  ListingInspectionPanel.visible = true;
  MarketPanel.visible = false;
  UpdateListing();
}

void MarketplaceBehaviour::UpdateListing() {
  listingContent.Clear();
  std::vector<core::ItemLot> sorted = CurrentListing;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const core::ItemLot& a, const core::ItemLot& b) { return a.Price < b.Price; });
  // Kept in sorted order because the tiles below are picked by index, and the chart takes its item
  // from the front, the cheapest lot. Sorting again on a page change alters nothing, as the sort
  // is stable.
  CurrentListing = sorted;
  const int count = static_cast<int>(CurrentListing.size());
  PageTextL.text = platform::Format("Page: {0}", currentPageL / kPageSize + 1);
  ListingCount.text = platform::Format("Listing: {0}", count);
  NextPageL.visible = count >= currentPageL + kPageSize + 1;
  auto shared = std::make_shared<const std::vector<core::ItemLot>>(std::move(sorted));
  for (int k = std::max(0, currentPageL); k < count && k < currentPageL + kPageSize; ++k) {
    const core::ItemLot& lot = CurrentListing[static_cast<size_t>(k)];
    auto& tile = listingContent.Add();
    tile.Item = lot;
    // All tiles of the page share one vector. Tap ignores it here, because the buying face is
    // showing.
    tile.Listing = shared;
    tile.UpdateInfo(false);
    if (lot.sellingItem) {
      const auto image = items_.GetItemImage(*lot.sellingItem);
      // Each lot of the page overwrites the heading, so the last one with an item decides it. The
      // lots come from one group, so they share a catalog id.
      ListingItemImage.sprite = {image.set, image.name};
      ListingItemName.text = items_.GetItemName(*lot.sellingItem, false, true, false);
    }
  }
  if (currentPageL == 0) PrevPageL.visible = false;

  const core::PriceLastBuy* history = nullptr;
  if (!CurrentListing.empty() && CurrentListing.front().sellingItem)
    history = marketplace_.priceHistoryList.Find(*CurrentListing.front().sellingItem);
  // One price makes no line, so the chart needs at least two; otherwise the text takes its place.
  if (!history || history->prices.size() < 2) {
    PriceNotFoundText.visible = true;
    priceHistory.visible = false;
    return;
  }
  PriceNotFoundText.visible = false;
  priceHistory.Clear();
  priceHistory.visible = true;
  // The x value is the position in the history, not a time: prices 3 and 4 become the points (0,
  // 3) and (1, 4).
  for (size_t i = 0; i < history->prices.size(); ++i)
    priceHistory.AddPoint({static_cast<float>(i), history->prices[i]});
}

void MarketplaceBehaviour::CloseListing() {
  listingContent.Clear();
  CurrentListing.clear();
  MarketPanel.visible = true;
  ListingInspectionPanel.visible = false;
  // Without this the next group opened would start at the page reached in this one.
  currentPageL = 0;
  priceHistory.Clear();
  priceHistory.visible = false;
  PriceNotFoundText.visible = false;
  currentPageLs = 0;
  // The group tiles still hold the lots as they were before any purchase made in the listing, so
  // they are built anew.
  UpdateListings();
}

void MarketplaceBehaviour::ShowPlayerListingsPanel() {
  // Flipped first, so the test below sees the new state: the same button opens and closes the
  // panel.
  PlayerListingsPanel.visible = !PlayerListingsPanel.visible;
  if (!PlayerListingsPanel.visible) {
    PlayerListingsContent.Clear();
    // The page behind was built before any cancel made here: without a rebuild it would still
    // offer the cancelled lots.
    UpdateListings();
    return;
  }
  PlayerListingsContent.Clear();
  int mine = 0;
  marketplace_.MarketItems.ForEach([&](const core::ItemLot& lot) {
    // Ownership is decided by the seller's name matching the current nickname. These tiles get no
    // Listing, since they stand for single lots.
    if (lot.Seller != profile_.nickname) return;
    auto& tile = PlayerListingsContent.Add();
    tile.Item = lot;
    tile.UpdateInfo(false);
    ++mine;
  });
  PlayerListingsText.text = platform::Format("My sell listings ({0}):", mine);
}

void MarketplaceBehaviour::RemoveTile(const ItemLotBehaviour* tile) {
  // The tile sits in one of three containers, so the search stops at the first that held it. The
  // pointer must not be followed once Remove has succeeded.
  if (lotsContent.Remove(tile)) return;
  if (listingContent.Remove(tile)) return;
  // The heading counts the lots still shown, so a cancel takes one off it.
  if (PlayerListingsContent.Remove(tile))
    PlayerListingsText.text =
        platform::Format("My sell listings ({0}):", static_cast<int64_t>(PlayerListingsContent.Count()));
}

}  // namespace market
