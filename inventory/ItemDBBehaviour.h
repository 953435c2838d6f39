#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Data.h"
#include "core/Database.h"
#include "items/ItemsManager.h"
#include "market/Marketplace.h"
#include "market/PlayersInstructor.h"
#include "platform/ui/Widgets.h"

namespace inventory {

// One row of the float database: the item itself, shared, not copied.
struct FloatDBItem {
  const core::Data* owner = nullptr;  // the owner's profile; the seller's for a listed item
  core::ItemPtr item;
  bool inMarket = false;
  std::string_view wear;  // the item's Wear text, kept for sorting
};

// One drawn row of the current page.
struct FloatRow {
  core::ItemPtr item;
  bool inMarket = false;
  platform::ui::Panel background;
  platform::ui::Image Avatar;
  platform::ui::Text Nickname;
  platform::ui::Text ItemName;
  platform::ui::Image ItemRarity;
  platform::ui::Text ItemRarityText;
  platform::ui::Text ItemFloat;
};

// A searchable, paged table of every item with a wear value: every player's and every lot's.
// It reads and changes nothing.
class ItemDBBehaviour {
 public:
  ItemDBBehaviour(const core::Database& db, const items::ItemsManager& items, market::PlayersInstructor& players,
                  const market::Marketplace& marketplace);
  ItemDBBehaviour(const ItemDBBehaviour&) = delete;
  ItemDBBehaviour& operator=(const ItemDBBehaviour&) = delete;

  std::vector<FloatRow> itemContent;
  platform::ui::TextInput nameSort;
  std::array<platform::ui::Toggle, 2> floatToggles;  // ascending, descending
  std::array<platform::ui::Toggle, 3> typeToggles;   // weapons, knives, gloves
  int32_t maxPageGen = 10;
  int32_t currentPage = 0;
  platform::ui::Text PageText;
  platform::ui::Text ItemsCountText;
  platform::ui::Button NextPage, PrevPage;
  std::vector<FloatDBItem> allItems;

  // Opens the marketplace at a listed item's lot.
  std::function<void(const core::ItemPtr&)> openListing;

  void SetShown(bool shown);
  bool Shown() const { return shown_; }
  void ApplyFilters();
  void UpdateList();
  void NextPageList();
  void PrevPageList();
  // A click on a row of the page: a listed item opens its lot.
  void OpenRow(size_t row);

 private:
  bool KeepsType(const core::Item& item) const;
  void FillRow(FloatRow& row, const FloatDBItem& entry) const;

  const core::Database& db_;
  const items::ItemsManager& items_;
  market::PlayersInstructor& players_;
  const market::Marketplace& marketplace_;
  bool shown_ = false;
};

}  // namespace inventory
