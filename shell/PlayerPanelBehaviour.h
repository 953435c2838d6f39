#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/GameContext.h"
#include "inventory/ItemBehaviour.h"
#include "market/PlayersInstructor.h"
#include "platform/ui/Widgets.h"

namespace shell {

// The local player's own panel: avatar, nickname, private rank with its bar, skill group, medals;
// it levels the profile up and offers the service medal at the top rank.
class PlayerPanelBehaviour {
 public:
  static constexpr int32_t kServiceMedalId = 1703;
  static constexpr int32_t kLevelExperience = 4000;
  static constexpr int32_t kTopLevel = 40;

  PlayerPanelBehaviour(core::GameContext& ctx, const items::ItemsManager& items, market::PlayersInstructor& players,
                       core::Data& profile)
      : ctx_(ctx), items_(items), players_(players), profile_(profile) {
    GetServiceButton.label = "Get Service Medal";
    GetServiceButton.onClick = [this] { GetServiceMedal(); };
    RankSlider.maxValue = kLevelExperience;
  }

  void UpdateInfo();
  void GetServiceMedal();

  platform::ui::Image Avatar;
  platform::ui::Text Name, Rank, SkillGroup;
  platform::ui::Image RankImage, SkillGroupImage;
  platform::ui::Slider RankSlider;
  std::vector<platform::ui::Image> MedalsContent;
  platform::ui::Button GetServiceButton;

 private:
  core::GameContext& ctx_;
  const items::ItemsManager& items_;
  market::PlayersInstructor& players_;
  core::Data& profile_;
};

// Every registered player in a drop-down, and the chosen one's avatar, money and items.
class PlayersInspectorBehaviour {
 public:
  PlayersInspectorBehaviour(inventory::ItemViewServices services, market::PlayersInstructor& players);
  ~PlayersInspectorBehaviour();
  PlayersInspectorBehaviour(const PlayersInspectorBehaviour&) = delete;
  PlayersInspectorBehaviour& operator=(const PlayersInspectorBehaviour&) = delete;

  // One option per registered player, sorted by nickname; the chosen player stays chosen. Run on
  // the first frame and again whenever the local player joins or renames himself.
  void Fill();
  void UpdateInfo();
  // Told each frame whether its pane is in view. Money and items move while it is away, so coming
  // into view shows the chosen player as they are now (the first time, the first option).
  void SetShown(bool shown);

  platform::ui::Dropdown playerList;
  platform::ui::Image PlayerAvatar;
  platform::ui::Text PlayerName, PlayerBalance;
  platform::ui::ScrollList<inventory::ItemBehaviour> ItemsContent;

 private:
  void RenameOption(const std::string& oldName, const std::string& newName);

  inventory::ItemViewServices services_;
  market::PlayersInstructor& players_;
  platform::Event<const std::string&, const std::string&>::Token renameToken_ = 0;
  bool shown_ = false;
};

}  // namespace shell
