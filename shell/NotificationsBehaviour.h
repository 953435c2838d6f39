#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Database.h"
#include "core/Enums.h"
#include "core/GameContext.h"
#include "platform/Tween.h"
#include "platform/ui/Widgets.h"

namespace shell {

class NotificationsBehaviour;

// One pop-up: an icon, a title and a body. It slides in, stays, slides out and removes itself.
class NotificationBehaviour {
 public:
  explicit NotificationBehaviour(platform::Scheduler& scheduler) : tweens_(scheduler) {}
  NotificationBehaviour(const NotificationBehaviour&) = delete;
  NotificationBehaviour& operator=(const NotificationBehaviour&) = delete;

  // Seconds from creation to removal.
  static constexpr double kLifetime = 3.5;
  static constexpr float kTravel = 500;

  platform::ui::Panel root;  // its position is the offset the slide animates
  platform::ui::Image Icon;
  platform::ui::Text MainText;
  platform::ui::Text AdditionalText;
  double createdAt = 0;

  // The slide: out-cubic to 500 left in 1 s, 1.5 s still, in-cubic to 500 right in 1 s, then gone.
  void Animate(NotificationsBehaviour& owner);

 private:
  platform::Tweener tweens_;  // last, so it stops before the widgets go
};

// The notification service: the one listener of the game's notification channel.
class NotificationsBehaviour {
 public:
  explicit NotificationsBehaviour(core::GameContext& ctx);
  ~NotificationsBehaviour();
  NotificationsBehaviour(const NotificationsBehaviour&) = delete;
  NotificationsBehaviour& operator=(const NotificationsBehaviour&) = delete;

  // The service's first frame: from now on raised notifications show; earlier ones had no listener.
  void Start();
  bool Started() const { return subscribed_; }

  // Makes one pop-up for "Title:Body"; a description without ":" or an icon that has no picture
  // shows nothing.
  void ShowNotification(core::IconType icon, const std::string& description);
  // Takes a pop-up off the screen (its animation does this when it ends).
  void Remove(const NotificationBehaviour* popup) { notifyContent.Remove(popup); }

  // The picture a notification of this kind shows; for a mission, the emblem of the operation.
  static platform::ui::SpriteRef IconSprite(core::IconType icon, const std::string& operationName);

  platform::ui::ScrollList<NotificationBehaviour> notifyContent;

 private:
  core::GameContext& ctx_;
  size_t token_ = 0;
  bool subscribed_ = false;
};

// A self-removing line of a feed: fades in over 0.5 s, shows until 5 s after it appeared, then
// fades out over 1 s and leaves the feed.
class ActivityLine {
 public:
  explicit ActivityLine(platform::Scheduler& scheduler) : tweens_(scheduler) {}
  platform::ui::Text line;
  static constexpr double kLifetime = 6.0;
  void Show(std::function<void()> removeMe);

 private:
  platform::Tweener tweens_;
};

// A feed of activity lines, newest last.
class ActivityFeed {
 public:
  explicit ActivityFeed(platform::Scheduler& scheduler);
  ActivityFeed(const ActivityFeed&) = delete;
  ActivityFeed& operator=(const ActivityFeed&) = delete;
  ActivityLine& Add(std::string text, platform::Color color = {1, 1, 1, 1});
  platform::ui::ScrollList<ActivityLine> lines;

 private:
  platform::Scheduler& scheduler_;
};

}  // namespace shell
