#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Data.h"
#include "core/GameContext.h"
#include "core/Item.h"
#include "inventory/ItemBehaviour.h"
#include "inventory/StickerBehaviour.h"
#include "items/ItemsManager.h"
#include "market/Marketplace.h"
#include "market/PlayersInstructor.h"
#include "platform/ui/Widgets.h"

namespace inventory {

// The panel's mode; stored as a 32-bit integer like every enumeration.
enum class ActionType : int32_t {
  Buying = 0,
  Selling = 1,
  Applying = 2,
  Scraping = 3,
  Renaming = 4,
  Unnaming = 5,
  Converting = 6,
};

// What converting an operation coin needs to know of one entry of the operations catalog.
struct OperationCoinRule {
  std::string Name;
  int32_t medalID = 0;
  size_t medalTiers = 0;  // entries in the operation's `medals`
};

// The modal panel that performs one action on one item: buying with a quantity, listing on the
// market at a typed price, applying or scraping a sticker, adding or removing a name tag, and
// converting a service medal or an operation coin into money.
class ItemActionsBehaviour {
 public:
  ItemActionsBehaviour(core::GameContext& ctx, items::ItemsManager& items, market::PlayersInstructor& players,
                       market::Marketplace& marketplace, core::Data& profile, ItemViewServices services);
  ItemActionsBehaviour(const ItemActionsBehaviour&) = delete;
  ItemActionsBehaviour& operator=(const ItemActionsBehaviour&) = delete;

  core::ItemPtr Item;
  ItemBehaviour ItemObject;
  platform::ui::Panel ItemObjectPanel;  // shows or hides ItemObject
  platform::ui::Panel panel;            // the whole modal panel
  platform::ui::Text ReminderText;
  platform::ui::Button BuyButton;
  platform::ui::Text purposeText;
  platform::ui::Text playerBalance;
  platform::ui::Text buybtnText;
  platform::ui::Text QTYText;
  platform::ui::Panel QTYSlider;
  platform::ui::Button nextQTYButton, prevQTYButton;
  bool isLimited = false;
  platform::ui::Text ListingText;
  platform::ui::Text PlaceHolder;
  platform::ui::TextInput PriceInput;
  platform::ui::Button sellButton;
  core::ItemPtr selectedSticker;
  platform::ui::ScrollList<StickerBehaviour> StickerDisplay;
  platform::ui::Text StickerText;
  platform::ui::Button stickerButton;
  platform::ui::TextInput RenameInput;
  platform::ui::Button renameButton;
  platform::ui::Button convertButton;
  platform::ui::Button closeButton;
  platform::ui::Panel BuyingPanel, SellingPanel, StickerPanel, RenamePanel, ConvertPanel;
  int32_t quantity = 1;
  float price = 0;
  std::vector<std::string> scratchSounds;

  // Plays a clip of the sound set by name (a missing clip plays nothing).
  std::function<void(const std::string&)> playSound;
  // The running operation's name, and the operations catalog, for operation coins.
  std::function<std::string()> ongoingOperationName;
  std::function<std::vector<OperationCoinRule>()> operationsList;
  // The operations screen's UpdateInfo, after a pass is bought.
  std::function<void()> updateOperations;
  // Each unit bought, with what was charged for it.
  std::function<void(const core::Item&, float paid)> onBought;

  void OpenActionsMenu(const core::ItemPtr& item, ActionType purpose);
  void BuyItem();
  void SellItem();
  void ApplySticker();
  void RenameItem();
  void ConvertItem();
  void NextQTY();
  void PrevQTY();
  void SelectSticker(const core::ItemPtr& sticker);
  void CloseMenu();

  // The money a medal or coin converts into; nothing for the coin of the running operation, which
  // cannot be converted yet. An item with neither stat is worth 0.
  std::optional<float> ConversionValue(const core::Item& item) const;

  // The reminder shown when the typed sale price is not a number.
  static constexpr const char* kPriceNotANumber = "Type the price as a number, like 12.50";
  static constexpr const char* kPriceBelowACent = "The lowest price is $0.01";
  // Why a confirm changed nothing although its input was there.
  static constexpr const char* kNotSellable = "This item cannot be sold on the Marketplace";
  static constexpr const char* kStickerGone = "You no longer have that sticker";
  static constexpr const char* kNoStickerSlot = "This item has no free sticker slot";
  static constexpr const char* kNameTagGone = "You have no Name Tag left";
  static constexpr const char* kNameTooLong = "A name can have at most 64 characters";
  static constexpr size_t kNameTagLimit = 64;
  static constexpr size_t kStickerSlots = 4;

 private:
  void ShowItem(const core::ItemPtr& item);
  void RefreshBuyButton();
  void AddStickerChoice(const core::ItemPtr& sticker);
  void Play(const std::string& clip) const;
  // Takes the first owned item of that id, used up by `rule`.
  bool RemoveFirstOwned(int32_t id, std::string_view rule);
  bool OwnsId(int32_t id) const;
  // Whether the player still holds the panel's item object; when not, the panel closes, since
  // there is nothing left to act on.
  bool StillOwned();
  void ApplySelectedSticker();
  void ScrapeSelectedSticker();
  const std::string& Local() const { return profile_.nickname; }

  core::GameContext& ctx_;
  items::ItemsManager& items_;
  market::PlayersInstructor& players_;
  market::Marketplace& marketplace_;
  core::Data& profile_;
  ItemViewServices services_;
};

}  // namespace inventory
