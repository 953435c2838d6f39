#pragma once
#include <string>

#include "core/GameContext.h"
#include "market/PlayersInstructor.h"
#include "match/MatchmakingBehaviour.h"
#include "match/SkillGroups.h"
#include "platform/Scheduler.h"
#include "platform/ui/Widgets.h"

namespace match {

// The screen after a match: the private rank with the experience before and the experience
// earned, then (Competitive) the skill group, promoted or demoted. It attaches itself to the
// flow: the flow's awards start it, and leaving the match resets it.
class RankScreenBehaviour {
 public:
  static constexpr int kLevelExperience = 4000;  // the bars' maximum
  static constexpr int kTopLevel = 40;
  static constexpr double kFillSeconds = 1.0;
  static constexpr double kEarnedFade = 0.25, kEarnedSlide = 0.5, kEarnedFrom = -60;

  RankScreenBehaviour(core::GameContext& ctx, market::PlayersInstructor& players, MatchmakingBehaviour& flow);
  ~RankScreenBehaviour();
  RankScreenBehaviour(const RankScreenBehaviour&) = delete;
  RankScreenBehaviour& operator=(const RankScreenBehaviour&) = delete;

  // The routine of the end of a match, with the local player's earned experience and skill change.
  void Start(int earnedExperience, int skillChange);
  // Leaving the match: texts back to zero, bars empty, every panel hidden.
  void Reset();
  // True from the start until the match is left.
  bool Running() const { return running_; }

  // The gained bar's value and the earned panel's opacity and offset at a scheduler time.
  float GainedBar(double now) const;
  float EarnedOpacity(double now) const;
  float EarnedOffset(double now) const;

  bool rankPanel = false, privateRankPanel = false, earnedPanel = false, rankUpPanel = false,
       skillGroupPanel = false;
  platform::ui::SpriteRef rankPicture;
  std::string rankName;
  float currentBar = 0;
  std::string currentText = "0 Current XP";
  std::string earnedText = "0 Earned XP";
  float gainedFrom = 0, gainedTo = 0;
  double fillStartedAt = -1, earnedShownAt = -1;
  // The level reached, shown by the rank-up panel.
  platform::ui::SpriteRef rankUpPicture;
  std::string rankUpName;
  std::string skillTitle;
  platform::ui::SpriteRef skillPicture;
  std::string skillName;
  std::string winsText;

 private:
  platform::Routine Run(int earned, int skillChange);

  core::GameContext& ctx_;
  market::PlayersInstructor& players_;
  MatchmakingBehaviour& flow_;
  platform::RoutineGroup routines_;
  bool running_ = false;
};

}  // namespace match
