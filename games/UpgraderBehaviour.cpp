/*
 * Stakes one item against a dearer one, with a winning chance equal to the ratio of their prices.
 * SelectToUpgrade() sets the stake, UpdateInfo() derives target and chance from it and the
 * multiplier, and UpgradeItem() books the outcome through Settle() before Animation() displays it.
 * Bots take the same gamble through BotUpgrade(), without the panel. While upgrading_ is set, the
 * tiles belong to the animation and the entry points that would change the stake return early.
 */
#include "games/UpgraderBehaviour.h"

#include "platform/Format.h"

namespace games {
namespace {

const platform::Color kRed{1, 0, 0, 1};
const platform::Color kGreen{0, 1, 0, 1};
const platform::Color kBarBlue{0.39215687f, 0.7058824f, 1, 1};
// Resting places of the two slots; the animation slides both to 0 and back.
constexpr float kStakeX = -250, kTargetX = 250;

}  // namespace

UpgraderBehaviour::UpgraderBehaviour(GameServices services, inventory::ItemViewServices views)
    : selectedItem(views),
      upgradedItem(views),
      s_(services),
      tweens_(services.ctx.scheduler),
      routines_(services.ctx.scheduler) {
  panel.visible = false;
  selectedItem.AllowOptions = false;
  upgradedItem.AllowOptions = false;
  selectedSlot.position = {kStakeX, 0};
  upgradedSlot.position = {kTargetX, 0};
  multiplierSlider.minValue = kMinMultiplier;
  multiplierSlider.maxValue = kMaxMultiplier;
  // Slider, field and multiplier_ start out equal, and UpdateInfo() keeps the three in step
  // afterwards.
  multiplierSlider.SetValueWithoutNotify(2);
  multiplier_ = 2;
  multiplierField.numeric = true;
  multiplierField.characterLimit = 8;
  multiplierField.SetTextWithoutNotify("2.00");
  multiplierSlider.onValueChanged.Subscribe([this](float) { UpdateInfo(true); });
  multiplierField.onEndEdit.Subscribe([this](const std::string&) { UpdateInfo(false); });
  progressSlider.fillAmount = 0;
  progressSlider.color = kBarBlue;
  resultImage.visible = false;
  UpgradeButton.label = "Upgrade";
  UpgradeButton.onClick = [this] { UpgradeItem(); };
  SelectButton.label = "Select a Item";
  SelectButton.onClick = [this] {
    if (openInteraction && !upgrading_) openInteraction("Upgrading:1");
  };
  upgradeChance.text = "0.00%";
  selectedPrice.text = upgradedPrice.text = "$0.00";
  selectedItem.UpdateInfo();
  upgradedItem.UpdateInfo();
  SetControls(false);
}

// Drops the chosen stake, which is still in the inventory at this point. UpgradeItem() also uses
// this as a reset when the stake turns out to be gone.
void UpgraderBehaviour::OnShown() {
  if (upgrading_) return;
  selectedItem.item = nullptr;
  selectedItem.UpdateInfo();
  UpdateInfo(false);
}

// Selecting does not take the item out of the inventory; UpgradeItem() does, after checking
// ownership again.
void UpgraderBehaviour::SelectToUpgrade(const core::ItemPtr& _item) {
  if (upgrading_ || !_item) return;
  selectedItem.item = _item;
  selectedItem.AllowOptions = false;
  selectedItem.UpdateInfo();
  UpdateInfo(false);
}

void UpgraderBehaviour::SetControls(bool enabled) {
  UpgradeButton.interactable = enabled;
  multiplierField.interactable = enabled;
  multiplierSlider.interactable = enabled;
}

// isSlider names the control that was changed. The other one is written without notification, so
// the two handlers do not set each other off.
void UpgraderBehaviour::UpdateInfo(bool isSlider) {
  if (isSlider) {
    multiplier_ = multiplierSlider.Value();
    multiplierField.SetTextWithoutNotify(platform::Format("{0:0.00}", multiplier_));
  } else {
    const std::string& text = multiplierField.Value();
    // Reads up to an "x", so the "1.25x" written below parses again as 1.25. Without an "x" the
    // whole text is used.
    const auto typed = platform::ParseTypedNumber(std::string_view(text).substr(0, text.find('x')));
    if (!typed) return;  // not a number: everything stays as it was
    float m = *typed;
    // Out-of-range input is pulled to the nearer limit. The field texts are literals, so a change
    // to the limits has to be made in them too.
    if (m > kMaxMultiplier) {
      multiplierField.SetTextWithoutNotify("10.00");
      m = kMaxMultiplier;
    }
    if (m < kMinMultiplier) {
      multiplierField.SetTextWithoutNotify("1.25x");
      m = kMinMultiplier;
    }
    multiplier_ = m;
    multiplierSlider.SetValueWithoutNotify(m);
  }
  noTargetText.text.clear();
  if (!selectedItem.item) {
    // Both tiles read "No Item": no prices from the last upgrade under them.
    SetControls(false);
    if (upgradedItem.item) {
      upgradedItem.item = nullptr;
      upgradedItem.UpdateInfo();
    }
    selectedPrice.text = upgradedPrice.text = "$0.00";
    upgradeChance.text = "0.00%";
    return;
  }
  SetControls(true);
  const float stake = s_.items.GetItemPrice(*selectedItem.item);
  auto target = s_.items.GenerateItemByPrice(multiplier_ * stake);
  // The generator gives its best price up to m times the stake: when that is no more than the
  // stake, no item lies between them and there is nothing to upgrade to.
  if (target && !(s_.items.GetItemPrice(**target) > stake)) {
    target.reset();
    noTargetText.text = platform::Format("No item is worth more than ${0:0.00} up to x{1:0.00}", stake, multiplier_);
    if (multiplier_ < kMaxMultiplier) noTargetText.text += ": raise the multiplier";
  } else if (!target) {
    noTargetText.text = platform::Format("No item is worth about x{0:0.00} of ${1:0.00}", multiplier_, stake);
  }
  upgradedItem.item = target ? *target : nullptr;
  upgradedItem.UpdateInfo();
  selectedPrice.text = platform::Format("${0:0.00}", stake);
  if (!target) {
    upgradedPrice.text = "$0.00";
    upgradeChance.text = "0.00%";
    // The field and the slider stay usable, so another multiplier can be tried.
    UpgradeButton.interactable = false;
    return;
  }
  const float targetPrice = s_.items.GetItemPrice(**target);
  upgradedPrice.text = platform::Format("${0:0.00}", targetPrice);
  // Based on the target's real price, not on the multiplier: a $5 stake at x2 that finds a $9.50
  // item has 5 / 9.5 = 52.63%, not 50%.
  upgradeChance.text = platform::Format("{0:0.00}%", stake / targetPrice * 100);
}

// Shared by the player and the bots. The caller must already have removed the stake; this books it
// as gone whatever the outcome and hands over the target on a win. The chance is computed from the
// prices again, not read from the label.
bool UpgraderBehaviour::Settle(const core::ItemPtr& stake, const core::ItemPtr& target, const std::string& nickname) {
  const float chance = s_.items.GetItemPrice(*stake) / s_.items.GetItemPrice(*target) * 100;
  const bool won = IsWin(chance, s_.ctx.random.Float(0, 100));
  s_.ctx.itemFlow.Left(stake, "upgrade stake");
  ++upgradesDone;
  upgradesWon += won;
  if (won) {
    s_.players.AddItem(target, nickname);
    s_.ctx.itemFlow.Entered(target, "upgrade won");
  }
  return won;
}

void UpgraderBehaviour::UpgradeItem() {
  if (upgrading_ || !selectedItem.item || !upgradedItem.item || !UpgradeButton.interactable) return;
  const std::string nickname = s_.LocalNickname();
  const core::ItemPtr stake = selectedItem.item;
  const core::ItemPtr target = upgradedItem.item;
  if (!s_.OwnsAll({stake}, nickname)) {
    OnShown();  // the stake has left the inventory meanwhile
    return;
  }
  // Locked before the calls into other objects, so OnShown() or SelectToUpgrade() reached from one
  // of them would return early.
  SetControls(false);
  upgrading_ = true;
  s_.players.RemoveItem(stake, nickname);
  if (requestMissionProgress) requestMissionProgress(core::MissionType::Upgrader, nickname, "Upgrade");
  // The outcome is drawn and the prize handed over before the animation starts, so the animation
  // merely displays a settled result.
  const bool won = Settle(stake, target, nickname);
  routines_.Start(Animation({&s_.players.ReturnProfile(nickname), stake, target, !won}));
}

platform::Routine UpgraderBehaviour::Animation(Upgrade result) {
  tweens_.Start(platform::MoveX(selectedSlot, 0, 1));
  tweens_.Start(platform::Fade(selectedSlot, 0, 1));
  tweens_.Start(platform::MoveX(upgradedSlot, 0, 1));
  tweens_.Start(platform::Fade(upgradedSlot, 0, 1));
  tweens_.Start(platform::Fade(upgradeChance, 0, 1));
  tweens_.Start(platform::FillTo(progressSlider, 1, 3));
  // Outlasts the 3-second fill, so the verdict appears once the bar is full.
  co_await platform::Seconds{3.5};

  const platform::Color shade = result.isLose ? kRed : kGreen;
  tweens_.Start(platform::ColorTo(progressSlider.color, shade, 1));
  resultImage.sprite = {s_.ctx.database.otherGUI.Folder(), result.isLose ? "Cancel" : "Success"};
  resultImage.color = shade;
  // Scaled to nothing before it becomes visible, so the icon grows in instead of flashing at full
  // size.
  resultImage.scale = {0, 0};
  resultImage.visible = true;
  tweens_.Start(platform::ScaleTo(resultImage, {1, 1}, 1));
  co_await platform::Seconds{2};

  tweens_.Start(platform::ColorTo(progressSlider.color, kBarBlue, 1));
  platform::Sequence bar;
  bar.Append(platform::FillTo(progressSlider, 0, 1.5));
  tweens_.Start(std::move(bar));
  // The steps run one after another: the icon shrinks, is hidden, and then the chance label fades
  // back in. The label's text is reset below while it is still faded out.
  platform::Sequence icon;
  icon.Append(platform::ScaleTo(resultImage, {0, 0}, 1));
  icon.AppendCallback([this] { resultImage.visible = false; });
  icon.Append(platform::Fade(upgradeChance, 1, 1));
  tweens_.Start(std::move(icon));
  upgradeChance.text = "0.00%";
  tweens_.Start(platform::MoveX(selectedSlot, kStakeX, 1));
  tweens_.Start(platform::Fade(selectedSlot, 1, 1));
  tweens_.Start(platform::MoveX(upgradedSlot, kTargetX, 1));
  tweens_.Start(platform::Fade(upgradedSlot, 1, 1));
  selectedItem.item = nullptr;
  upgradedItem.item = nullptr;
  selectedItem.UpdateInfo();
  upgradedItem.UpdateInfo();
  // The closing tweens are not awaited, so a new stake can be chosen while they play. With both
  // tiles empty, the controls stay locked until then.
  upgrading_ = false;
  UpdateInfo(false);
  // Added at the end, so the history list does not give the result away during the animation.
  upgradesHistory.push_back(std::move(result));
  UpdateHistory();
}

// The bot counterpart of UpdateInfo() and UpgradeItem(): it finds a target, takes the stake and
// settles in one call. The multiplier is used as passed, without the panel's limits, and each
// early return leaves the stake with the bot.
void UpgraderBehaviour::BotUpgrade(const core::ItemPtr& stake, float multiplier, core::Data& profile) {
  if (!stake || !s_.OwnsAll({stake}, profile.nickname)) return;
  const float price = s_.items.GetItemPrice(*stake);
  const auto target = s_.items.GenerateItemByPrice(price * multiplier);
  if (!target || !(s_.items.GetItemPrice(**target) > price)) return;  // nothing worth more: kept
  s_.players.RemoveItem(stake, profile.nickname);
  const bool won = Settle(stake, *target, profile.nickname);
  if (requestMissionProgress) requestMissionProgress(core::MissionType::Upgrader, profile.nickname, "Upgrade");
  // The entry keeps the profile's address, so the profile has to outlive its place in the history.
  upgradesHistory.push_back({&profile, stake, *target, !won});
  UpdateHistory();
}

void UpgraderBehaviour::UpdateHistory() {
  UpgradeHistoryContent.Clear();
  // Removing one entry is enough because this runs after each single addition. The oldest is at
  // the front.
  if (upgradesHistory.size() > kHistorySize) upgradesHistory.erase(upgradesHistory.begin());
  const auto& gui = s_.ctx.database.otherGUI.Folder();
  for (const auto& u : upgradesHistory) {
    auto& row = UpgradeHistoryContent.Add();
    row.profile = u.profile;
    row.isLose = u.isLose;
    row.Avatar.sprite = AvatarSprite(s_, u.profile ? u.profile->avatarID : 0);
    row.Nickname.text = u.profile ? u.profile->nickname : std::string();
    const auto stake = s_.items.GetItemImage(*u.selectedItem);
    const auto target = s_.items.GetItemImage(*u.upgradedItem);
    row.SelectedItem.sprite = {stake.set, stake.name};
    row.UpgradedItem.sprite = {target.set, target.name};
    row.background.sprite = {gui, u.isLose ? "lastbetLose" : "lastbetWon"};
    row.ResultImage.sprite = {gui, u.isLose ? "Cancel" : "Success"};
    row.ResultImage.color = u.isLose ? kRed : kGreen;
  }
}

}  // namespace games
