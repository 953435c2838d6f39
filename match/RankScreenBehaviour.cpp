/*
 * Plays the timed reveal after a match: the private rank, an experience bar that fills with
 * ticking sounds, then, in Competitive, the skill group. The constructor hooks Start and Reset
 * into the flow's callbacks and the destructor unhooks them. Start launches the coroutine Run,
 * which sets public fields and start times; GainedBar, EarnedOpacity and EarnedOffset turn those
 * times into values for a given moment. Start and Reset both stop the routine group first, so two
 * runs never overlap.
 */
#include "match/RankScreenBehaviour.h"

#include <algorithm>

#include "platform/Format.h"

namespace match {

RankScreenBehaviour::RankScreenBehaviour(core::GameContext& ctx, market::PlayersInstructor& players,
                                         MatchmakingBehaviour& flow)
    : ctx_(ctx), players_(players), flow_(flow), routines_(ctx.scheduler) {
  flow_.showRankScreen = [this](int experience, int skillChange) { Start(experience, skillChange); };
  flow_.onExitFromMatch = [this] { Reset(); };
}

RankScreenBehaviour::~RankScreenBehaviour() {
  routines_.StopAll();
  // The callbacks capture this, so they are emptied here; a later call through them would reach a
  // destroyed object.
  flow_.showRankScreen = nullptr;
  flow_.onExitFromMatch = nullptr;
}

void RankScreenBehaviour::Start(int earnedExperience, int skillChange) {
  routines_.StopAll();
  running_ = true;
  // Its own final scoreboard takes the live one's place until the match is left.
  flow_.statsOpen = false;
  flow_.statsButtonEnabled = false;
  routines_.Start(Run(earnedExperience, skillChange));
}

void RankScreenBehaviour::Reset() {
  routines_.StopAll();
  running_ = false;
  currentText = "0 Current XP";
  earnedText = "0 Earned XP";
  rankName.clear();
  currentBar = 0;
  gainedFrom = gainedTo = 0;
  // -1 marks an animation that has not begun. With gainedFrom at 0 as well, the next fill starts
  // from an empty bar.
  fillStartedAt = earnedShownAt = -1;
  rankPanel = privateRankPanel = earnedPanel = rankUpPanel = skillGroupPanel = false;
}

float RankScreenBehaviour::GainedBar(double now) const {
  if (fillStartedAt < 0) return gainedFrom;
  // Linear and held at the end: going from 0 to 2000, 0.25 s after the start gives 500.
  const double f = std::clamp((now - fillStartedAt) / kFillSeconds, 0.0, 1.0);
  return gainedFrom + static_cast<float>(f) * (gainedTo - gainedFrom);
}

float RankScreenBehaviour::EarnedOpacity(double now) const {
  if (earnedShownAt < 0) return 0;
  return static_cast<float>(std::clamp((now - earnedShownAt) / kEarnedFade, 0.0, 1.0));
}

float RankScreenBehaviour::EarnedOffset(double now) const {
  if (earnedShownAt < 0) return static_cast<float>(kEarnedFrom);
  const double f = std::clamp((now - earnedShownAt) / kEarnedSlide, 0.0, 1.0);
  return static_cast<float>(kEarnedFrom * (1 - f));
}

platform::Routine RankScreenBehaviour::Run(int earned, int skillChange) {
  const auto& db = ctx_.database;
  core::Data& profile = players_.localProfile;
  co_await platform::Seconds{3.0};

  rankPanel = privateRankPanel = true;
  const int level = profile.rank[1];
  rankPicture = {db.privateRanks.Folder(), std::to_string(level)};
  rankName = PrivateRankName(db, level);
  // The profile already holds this match's experience, so it is taken off again: 1200 with 500
  // earned shows 700. After a level-up that emptied the count the result would be negative, and 0
  // is shown.
  const int before = std::max(0, profile.rank[0] - earned);
  currentBar = static_cast<float>(before);
  currentText = platform::Format("{0} Current XP", before);
  co_await platform::Seconds{1.0};

  if (earned > 0) {
    // A level gained by this match: the player panel has emptied the level's experience already
    // (it is below what was earned), or will on its next refresh.
    const bool emptied = profile.rank[0] < earned;
    const bool pending = profile.rank[0] >= kLevelExperience && level < kTopLevel;
    earnedPanel = true;
    earnedText = platform::Format("{0} Earned XP", earned);
    earnedShownAt = ctx_.scheduler.Now();
    gainedFrom = GainedBar(earnedShownAt);
    // Both kinds of level-up fill the bar to its maximum. With 500 earned, a count of 0 is emptied
    // and goes to 4000; a count of 4300 below level 40 is pending and is capped at 4000.
    gainedTo = emptied ? static_cast<float>(kLevelExperience)
                       : static_cast<float>(std::min(profile.rank[0], kLevelExperience));
    fillStartedAt = ctx_.scheduler.Now();
    flow_.PlaySound("XP1");
    while (true) {
      const double done = std::clamp((ctx_.scheduler.Now() - fillStartedAt) / kFillSeconds, 0.0, 1.0);
      if (done >= 1.0) break;
      // The ticks slow down as the bar fills; never a wait of nothing, or the clock would not
      // move, and none past the fill's end.
      const double left = (1.0 - done) * kFillSeconds;
      // At half fill the wait is 0.5 / 10 = 0.05 s; at 0.98 it would be 0.098 s, but only 0.02 s
      // is left.
      co_await platform::Seconds{std::min(std::max(done / 10.0, 1.0 / 60.0), left)};
      flow_.PlaySound("XPScroll");
    }
    if (emptied || pending) {
      // An emptied count means rank[1] was raised already; a pending one still has the old level,
      // hence the + 1.
      const int reached = emptied ? level : level + 1;
      rankUpPanel = true;
      rankUpPicture = {db.privateRanks.Folder(), std::to_string(reached)};
      rankUpName = PrivateRankName(db, reached);
    }
  }

  flow_.StartDropPresentation();
  if (flow_.selectedType != MatchType::competitive) co_return;

  co_await platform::Seconds{3.0};
  privateRankPanel = false;
  rankUpPanel = false;
  skillGroupPanel = true;
  skillTitle = "Current Skill Group";
  const SkillGroupShown shown = ShowSkillGroup(db, profile);
  skillPicture = shown.picture;
  skillName = shown.name;
  if (IsRanked(profile)) {
    // skillXP includes the change, so subtracting it gives the group before the match. Both values
    // are clamped to the groups shown, so movement beyond the first or last group is neither
    // promotion nor demotion.
    const int was = ShownSkillGroup(db, SkillGroupOf(profile.skillXP - skillChange));
    const int now = ShownSkillGroup(db, SkillGroupOf(profile.skillXP));
    if (now > was) {
      skillTitle = "You have promoted to";
      flow_.PlaySound("skillgroupUp");
    } else if (now < was) {
      skillTitle = "You have demoted to";
      flow_.PlaySound("skillgroupDown");
    }
  }
  winsText = platform::Format("Competitive Wins: {0}", profile.competitiveWins);
}

}  // namespace match
