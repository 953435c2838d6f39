/*
 * Shows short-lived pop-ups and feed lines that remove themselves. A raised notification reaches
 * ShowNotification, which splits its text, checks that the picture exists, adds a tile and starts
 * its slide. ActivityFeed does the same with fading lines. In both, the last step of the animation
 * removes the tile from the list that owns it.
 */
#include "shell/NotificationsBehaviour.h"

namespace shell {
namespace {

// Always gives at least one piece: "Title:Body" gives two, "Title" gives one, and empty text gives
// one empty piece.
std::vector<std::string> SplitAtColons(const std::string& text) {
  std::vector<std::string> pieces;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(':', from);
    pieces.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return pieces;
    from = at + 1;
  }
}

}  // namespace

void NotificationBehaviour::Animate(NotificationsBehaviour& owner) {
  // Both targets are worked out from the resting place: from 0 the pop-up slides to -500, then to
  // +500, in 1 + 1.5 + 1 = 3.5 seconds, which is kLifetime.
  const float start = root.position.x;
  platform::Sequence seq;
  // The callback destroys this pop-up together with its tweener, so it has to be the last step.
  seq.Append(platform::MoveX(root, start - kTravel, 1.0).SetEase(platform::Ease::OutCubic))
      .AppendInterval(1.5)
      .Append(platform::MoveX(root, start + kTravel, 1.0).SetEase(platform::Ease::InCubic))
      .AppendCallback([&owner, this] { owner.Remove(this); });
  tweens_.Start(std::move(seq));
}

NotificationsBehaviour::NotificationsBehaviour(core::GameContext& ctx) : ctx_(ctx) {
  notifyContent.SetTemplate([this] { return std::make_unique<NotificationBehaviour>(ctx_.scheduler); });
}

NotificationsBehaviour::~NotificationsBehaviour() {
  // The handler captures this, so it must not outlive the service.
  if (subscribed_) ctx_.events.onNotificationCall.Unsubscribe(token_);
}

void NotificationsBehaviour::Start() {
  // A second subscription would show everything twice and overwrite the token needed to undo the
  // first.
  if (subscribed_) return;
  token_ = ctx_.events.onNotificationCall.Subscribe(
      [this](core::IconType icon, std::string description) { ShowNotification(icon, description); });
  subscribed_ = true;
}

platform::ui::SpriteRef NotificationsBehaviour::IconSprite(core::IconType icon, const std::string& operationName) {
  switch (icon) {
    case core::IconType::Mission:
      return {"Collections/", "The " + operationName};
    case core::IconType::Coins:
      return {"OtherGUI/", "CoinsIcon"};
    case core::IconType::Jackpot:
      return {"OtherGUI/", "JackpotIcon"};
    case core::IconType::Crash:
      return {"OtherGUI/", "CrashIcon"};
    case core::IconType::Ad:
      return {"OtherGUI/", "AdIcon"};
    default:
      return {"OtherGUI/", "Success"};
  }
}

void NotificationsBehaviour::ShowNotification(core::IconType icon, const std::string& description) {
  const auto pieces = SplitAtColons(description);
  if (pieces.size() < 2) return;
  const bool mission = icon == core::IconType::Mission;
  const auto sprite = IconSprite(icon, pieces[0]);
  // Must be the set that matches the folder IconSprite chose. Checking before Add keeps a tile
  // without a picture out of the list.
  const auto& set = mission ? ctx_.database.allCollection : ctx_.database.otherGUI;
  if (!set.Contains(sprite.name)) return;

  auto& popup = notifyContent.Add();
  popup.createdAt = ctx_.scheduler.Now();
  popup.MainText.text = mission ? "Operation " + pieces[0] : pieces[0];
  popup.AdditionalText.text = pieces[1];
  popup.Icon.sprite = sprite;
  popup.Animate(*this);
}

void ActivityLine::Show(std::function<void()> removeMe) {
  // A repeated Show starts over from transparent, without the earlier run's removal still pending.
  tweens_.KillAll();
  line.opacity = 0;
  platform::Sequence seq;
  seq.Append(platform::Fade(line, 1, 0.5).SetEase(platform::Ease::Linear))
      .AppendInterval(4.5)  // five seconds from being shown
      .Append(platform::Fade(line, 0, 1.0).SetEase(platform::Ease::Linear))
      .AppendCallback(std::move(removeMe));
  tweens_.Start(std::move(seq));
}

ActivityFeed::ActivityFeed(platform::Scheduler& scheduler) : scheduler_(scheduler) {
  lines.SetTemplate([this] { return std::make_unique<ActivityLine>(scheduler_); });
}

ActivityLine& ActivityFeed::Add(std::string text, platform::Color color) {
  auto& l = lines.Add();
  l.line.text = std::move(text);
  l.line.color = color;
  // The raw pointer stays good while the list grows, because the list holds the lines through
  // unique_ptr and only those pointers move.
  l.Show([this, p = &l] { lines.Remove(p); });
  return l;
}

}  // namespace shell
