/*
 * Builds a searchable, sortable, paged table of items that carry a wear stat. Showing the screen,
 * or changing a toggle or the search text, runs ApplyFilters, which collects matches from player
 * profiles and market lots into allItems, sorts them and returns to the first page. UpdateList
 * then draws one page of allItems into itemContent through FillRow, and the page buttons move
 * currentPage and redraw without filtering again. Entries point into live profiles and items, so
 * the list is a snapshot that is rebuilt rather than patched.
 */
#include "inventory/ItemDBBehaviour.h"

#include <algorithm>

#include "inventory/ItemBehaviour.h"
#include "platform/Format.h"

namespace inventory {

namespace {

// The view points into the item's own stat string, so it is valid only while that string is
// unchanged. The FloatDBItem that stores it also holds the item pointer. A missing stat or a stat
// without text gives an empty view.
std::string_view WearText(const core::Item& item) {
  const auto* s = item.FindStat(core::StatOptions::Wear);
  if (!s) return {};
  return s->statCapacity ? std::string_view(*s->statCapacity) : std::string_view();
}

// The match is exact, spaces and capitals included; any other text adds no tag.
const char* ConditionTag(const std::string& condition) {
  if (condition == "Factory New") return " (FN)";
  if (condition == "Minimal Wear") return " (MW)";
  if (condition == "Field Tested") return " (FT)";
  if (condition == "Well Worn") return " (WW)";
  if (condition == "Battle Scarred") return " (BS)";
  return "";
}

}  // namespace

ItemDBBehaviour::ItemDBBehaviour(const core::Database& db, const items::ItemsManager& items,
                                 market::PlayersInstructor& players, const market::Marketplace& marketplace)
    : db_(db), items_(items), players_(players), marketplace_(marketplace) {
  // Set silently and before the handlers are subscribed, so the types start switched on without a
  // filter run during construction.
  for (auto& t : typeToggles) t.SetIsOnWithoutNotify(true);
  floatToggles[0].label = "Lowest wear first";
  floatToggles[1].label = "Highest wear first";
  typeToggles[0].label = "Weapons";
  typeToggles[1].label = "Knives";
  typeToggles[2].label = "Gloves";
  // The handlers capture this, so the object must stay at one address; the header deletes copying.
  for (auto& t : floatToggles) t.onValueChanged.Subscribe([this](bool) { ApplyFilters(); });
  for (auto& t : typeToggles) t.onValueChanged.Subscribe([this](bool) { ApplyFilters(); });
  nameSort.placeholder = "Search by name";
  nameSort.onValueChanged.Subscribe([this](const std::string&) { ApplyFilters(); });
  NextPage.label = ">";
  PrevPage.label = "<";
  NextPage.onClick = [this] { NextPageList(); };
  PrevPage.onClick = [this] { PrevPageList(); };
}

void ItemDBBehaviour::SetShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  if (shown) {
    ApplyFilters();
    return;
  }
  // Hiding drops the rows together with the item pointers, owner pointers and wear views they
  // hold; showing again collects them afresh.
  itemContent.clear();
  allItems.clear();
}

bool ItemDBBehaviour::KeepsType(const core::Item& item) const {
  switch (items_.GetItemType(item)) {
    case core::ItemType::Weapon:
      return typeToggles[0].IsOn();
    case core::ItemType::Knife:
      return typeToggles[1].IsOn();
    case core::ItemType::Gloves:
      return typeToggles[2].IsOn();
    // Types without a toggle pass whatever the toggles say.
    default:
      return true;
  }
}

void ItemDBBehaviour::ApplyFilters() {
  allItems.clear();
  const std::string& search = nameSort.Value();
  // Filtering before the stable sort keeps the order that sorting first and filtering after gives.
  auto consider = [&](const core::Data* owner, const core::ItemPtr& item, bool inMarket) {
    // The test is for the stat, not its text: an item whose Wear stat has no text is still listed,
    // with an empty wear.
    const auto* wear = item->FindStat(core::StatOptions::Wear);
    if (!wear || !KeepsType(*item)) return;
    // The search is case-sensitive and runs on the name FillRow shows before it adds the condition
    // tag, so "(FN)" finds nothing through the tag.
    if (!search.empty() && items_.GetItemName(*item, false, true, false).find(search) == std::string::npos) return;
    allItems.push_back({owner, item, inMarket, WearText(*item)});
  };
  for (const auto& entry : players_.playerList()) {
    // The entries keep this address, so the profile must stay in place until the list is rebuilt
    // or cleared.
    const core::Data* owner = &players_.ReturnProfile(entry.nickname);
    for (const auto& item : owner->items) consider(owner, item, false);
  }
  marketplace_.MarketItems.ForEach([&](const core::ItemLot& lot) {
    // A seller the registry does not know (a lot of a damaged save) has no row to show.
    if (lot.sellingItem && players_.Find(lot.Seller))
      consider(&players_.ReturnProfile(lot.Seller), lot.sellingItem, true);
  });
  // Wear is compared as text, character by character: "0.07" comes before "0.15" because '0' <
  // '1'. If both toggles are on, lowest first wins; with neither, profile items come first and
  // market lots after them.
  if (floatToggles[0].IsOn()) {
    std::stable_sort(allItems.begin(), allItems.end(),
                     [](const FloatDBItem& a, const FloatDBItem& b) { return a.wear < b.wear; });
  } else if (floatToggles[1].IsOn()) {
    std::stable_sort(allItems.begin(), allItems.end(),
                     [](const FloatDBItem& a, const FloatDBItem& b) { return a.wear > b.wear; });
  }
  // The new list may be shorter than the old position, so paging starts over.
  currentPage = 0;
  UpdateList();
}

// currentPage is the index of the page's first item, not a page number. With 25 items and 10 per
// page, index 20 shows "Page: 3" with items 20 to 24, and NextPage is hidden because 25 > 30 is
// false.
void ItemDBBehaviour::UpdateList() {
  PageText.text = platform::Format("Page: {0}", currentPage / maxPageGen + 1);
  ItemsCountText.text = platform::Format("Items: {0}", allItems.size());
  itemContent.clear();
  const size_t first = static_cast<size_t>(std::max(currentPage, 0));
  // Each new row is filled before the next emplace_back, which may reallocate the vector and
  // invalidate the reference.
  for (size_t i = first; i < first + static_cast<size_t>(maxPageGen) && i < allItems.size(); ++i)
    FillRow(itemContent.emplace_back(), allItems[i]);
  NextPage.visible = allItems.size() > first + static_cast<size_t>(maxPageGen);
  if (currentPage == 0) PrevPage.visible = false;
}

void ItemDBBehaviour::FillRow(FloatRow& row, const FloatDBItem& entry) const {
  const core::Item& item = *entry.item;
  row.item = entry.item;
  row.inMarket = entry.inMarket;
  row.Avatar.sprite = {db_.allAvatars.Folder(), std::to_string(entry.owner->avatarID)};
  row.Nickname.text = entry.owner->nickname;
  std::string name = items_.GetItemName(item, false, true, false);
  // Vanilla items are named without a condition tag.
  if (items_.EntryOf(item).itemSkin != "Vanilla") name += ConditionTag(item.StatText(core::StatOptions::Condition));
  row.ItemName.text = name;
  const std::string rarity(core::EnumName(items_.GetItemRarity(item)));
  row.ItemRarity.sprite = {db_.allRarities.Folder(), rarity + "Tab"};
  row.ItemRarityText.text = rarity;
  const std::string_view wear = entry.wear;
  // Shows the part before the colon, "0.07" of "0.07:45"; without a colon find gives npos and the
  // whole text is kept.
  row.ItemFloat.text = std::string(wear.substr(0, wear.find(':')));
  if (entry.inMarket) row.background.background = {0.23529412f, 0.5882353f, 0.39215687f, 1};
}

void ItemDBBehaviour::NextPageList() {
  currentPage += maxPageGen;
  // UpdateList hides PrevPage but does not show it, so moving forward has to. Nothing here checks
  // the end of the list: the hidden NextPage button is what stops paging there.
  PrevPage.visible = true;
  UpdateList();
}

void ItemDBBehaviour::PrevPageList() {
  currentPage = std::max(0, currentPage - maxPageGen);
  UpdateList();
}

void ItemDBBehaviour::OpenRow(size_t row) {
  // The index counts rows of the drawn page, not entries of allItems. Rows that are not market
  // lots ignore the click.
  if (row >= itemContent.size() || !itemContent[row].inMarket || !openListing) return;
  openListing(itemContent[row].item);
}

}  // namespace inventory
