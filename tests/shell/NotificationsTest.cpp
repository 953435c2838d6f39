/*
 * Raises notification events on a game context with a manual clock and looks at the pop-ups the
 * service adds to notifyContent. The description carries title and body in one string, split at
 * colons, and the icon kind picks the sprite. Later tests step the clock through the slide of a
 * pop-up and the fade of an activity line up to their removal. The service has to be started
 * before it takes events.
 */
#include <gtest/gtest.h>

#include "core/GameContext.h"
#include "shell/NotificationsBehaviour.h"

namespace {

using core::IconType;

struct NotificationsFixture : ::testing::Test {
  core::GameContext ctx{[] {
    core::GameOptions o;
    o.manualClock = true;
    o.seeded = true;
    return o;
  }()};
  shell::NotificationsBehaviour service{ctx};

  NotificationsFixture() {
    // A picture must be in its set for a pop-up to appear, so the fixture registers the ones the
    // table expects.
    for (const char* n : {"CoinsIcon", "JackpotIcon", "CrashIcon", "AdIcon", "Success"}) ctx.database.otherGUI.Add(n);
    ctx.database.allCollection.Add("The Sunspire");
    service.Start();
  }
  void Raise(IconType icon, const std::string& d) { ctx.events.onNotificationCall(icon, d); }
};

TEST_F(NotificationsFixture, ShowsTitleBodyAndTheIconOfItsKind) {
  struct Case {
    IconType icon;
    std::string description;
    std::string title, body, folder, sprite;
  };
  // Text before the first colon is the title, and text up to the next one is the body. A mission
  // turns Sunspire into the title "Operation Sunspire" and the emblem "The Sunspire"; kind 42 has
  // no icon of its own and gets Success.
  const Case cases[] = {
      {IconType::Coins, "Marketplace:Item successfully listed on the Marketplace", "Marketplace",
       "Item successfully listed on the Marketplace", "OtherGUI/", "CoinsIcon"},
      {IconType::Jackpot, "Jackpot:You won the round!", "Jackpot", "You won the round!", "OtherGUI/", "JackpotIcon"},
      {IconType::Crash, "Crash:Cashed out", "Crash", "Cashed out", "OtherGUI/", "CrashIcon"},
      {IconType::Ad, "30 Dollars:Check your Balance!", "30 Dollars", "Check your Balance!", "OtherGUI/", "AdIcon"},
      {IconType::Success, "Daily Reward:Check your Inventory!", "Daily Reward", "Check your Inventory!", "OtherGUI/",
       "Success"},
      {static_cast<IconType>(42), "Odd:kind", "Odd", "kind", "OtherGUI/", "Success"},
      {IconType::Mission, "Sunspire:Mission Complete", "Operation Sunspire", "Mission Complete", "Collections/",
       "The Sunspire"},
      // An item name with a colon cuts the body at it.
      {IconType::Coins, "Marketplace:You sold Tag: Ripper for $1.99", "Marketplace", "You sold Tag", "OtherGUI/",
       "CoinsIcon"},
  };
  for (const auto& c : cases) {
    service.notifyContent.Clear();
    Raise(c.icon, c.description);
    ASSERT_EQ(service.notifyContent.Count(), 1u) << c.description;
    const auto& p = service.notifyContent[0];
    EXPECT_EQ(p.MainText.text, c.title);
    EXPECT_EQ(p.AdditionalText.text, c.body);
    EXPECT_EQ(p.Icon.sprite, (platform::ui::SpriteRef{c.folder, c.sprite})) << c.description;
  }
}

TEST_F(NotificationsFixture, ShowsNothingItCannotBuild) {
  const std::pair<IconType, std::string> cases[] = {
      {IconType::Coins, "no colon here"},
      {IconType::Mission, "Unknown Op:Mission Complete"},  // no emblem "The Unknown Op"
  };
  for (const auto& [icon, d] : cases) Raise(icon, d);
  // An empty set replaces the filled one, so well-formed text still finds no picture.
  ctx.database.otherGUI = platform::SpriteSet("OtherGUI/");
  Raise(IconType::Coins, "Marketplace:listed");  // icon picture missing
  EXPECT_TRUE(service.notifyContent.Empty());
}

TEST_F(NotificationsFixture, RaisedBeforeTheServiceStartsIsDiscarded) {
  // The fixture's own service is already running; it is late, not yet started, that misses the
  // first event.
  shell::NotificationsBehaviour late(ctx);
  Raise(IconType::Success, "Early:bird");
  EXPECT_TRUE(late.notifyContent.Empty());
  late.Start();
  Raise(IconType::Success, "Late:bird");
  EXPECT_EQ(late.notifyContent.Count(), 1u);
}

TEST_F(NotificationsFixture, PopUpsSlideAndEachLeavesThreeAndAHalfSecondsAfterItsCreation) {
  Raise(IconType::Jackpot, "Jackpot:You won the round!");
  Raise(IconType::Jackpot, "Jackpot:You lost the round.");
  ASSERT_EQ(service.notifyContent.Count(), 2u);
  // The pointer is used again after a third pop-up is added, so the list must not move its
  // elements.
  auto* first = &service.notifyContent[0];
  ctx.Advance(0.5);
  EXPECT_LT(first->root.position.x, -400) << "out-cubic covers most of the way early";
  EXPECT_EQ(service.notifyContent[1].root.position.x, first->root.position.x) << "both animate together";
  ctx.Advance(0.5);
  EXPECT_FLOAT_EQ(first->root.position.x, -500);
  ctx.Advance(1.5);
  EXPECT_FLOAT_EQ(first->root.position.x, -500);
  Raise(IconType::Coins, "Marketplace:third");  // created at 2.5 s
  // This step ends at 3.0 s, halfway through the slide out that runs from 2.5 to 3.5 s.
  ctx.Advance(0.5);
  EXPECT_NEAR(first->root.position.x, -375, 2) << "in-cubic: an eighth of the 1000 units at half time";
  ctx.Advance(0.49);
  EXPECT_EQ(service.notifyContent.Count(), 3u);
  // At 3.51 s the first two pop-ups, due at 3.5 s, are gone; the third, created at 2.5 s, lasts
  // until 6.0 s.
  ctx.Advance(0.02);
  ASSERT_EQ(service.notifyContent.Count(), 1u);
  EXPECT_EQ(service.notifyContent[0].AdditionalText.text, "third");
  ctx.Advance(2.48);
  EXPECT_EQ(service.notifyContent.Count(), 1u);
  ctx.Advance(0.02);
  EXPECT_TRUE(service.notifyContent.Empty());
  EXPECT_EQ(ctx.scheduler.RunningCount(), 0u);
}

// The line fades in until 0.5 s, stays full until 5.0 s and fades out until 6.0 s; the last two
// steps check 5.99 and 6.01 s.
TEST_F(NotificationsFixture, ActivityLineFadesInHoldsAndLeavesAfterSixSeconds) {
  shell::ActivityFeed feed(ctx.scheduler);
  auto& line = feed.Add("Bot opened a case");
  EXPECT_FLOAT_EQ(line.line.opacity, 0);
  ctx.Advance(0.25);
  EXPECT_NEAR(line.line.opacity, 0.5f, 0.02f);
  ctx.Advance(0.25);
  EXPECT_FLOAT_EQ(line.line.opacity, 1);
  ctx.Advance(4.5);
  EXPECT_FLOAT_EQ(line.line.opacity, 1);
  ctx.Advance(0.5);
  EXPECT_NEAR(line.line.opacity, 0.5f, 0.02f);
  ctx.Advance(0.49);
  EXPECT_EQ(feed.lines.Count(), 1u);
  ctx.Advance(0.02);
  EXPECT_TRUE(feed.lines.Empty());
}

}  // namespace
