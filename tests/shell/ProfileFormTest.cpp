/*
 * Exercises the profile form over a real player registry and market, then the volume slider, the
 * menu groups and the warning panel. Build shows the form on a first launch and hides it when a
 * nickname exists; ChangeSettings opens it again with the current values. Submit trims the typed
 * name and checks it against the registry, then creates or renames the local profile or shows a
 * hint. A rename has to reach the registry, the player's lots and bets, and the screens that show
 * the name. Two tests repeat this in a whole game with its own data folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/CatalogLoader.h"
#include "game/Game.h"
#include "market/BotsBehaviour.h"
#include "shell/AuthBehaviour.h"
#include "shell/Menus.h"
#include "shell/RegistryDirectory.h"

namespace {

// The form over the real registry: the local player "Mira" (or nobody yet) and the bots "Ana" and
// "Brisk", with a lot of each on the market.
struct ProfileFormFixture : ::testing::Test {
  static core::GameOptions Options() {
    core::GameOptions o;
    o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/items";
    o.manualClock = true;
    o.seeded = true;
    o.seed = 7;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
    return o;
  }
  core::GameContext ctx{Options()};
  // Runs in declaration order, after ctx and before items, players and the rest, so they work on a
  // filled database. The four avatars get the ids 0 to 3.
  bool loaded = [this] {
    EXPECT_EQ(core::LoadCatalog(ctx.resources, ctx.database), std::nullopt);
    for (int i = 0; i < 4; ++i) ctx.database.allAvatars.Add(std::to_string(i));
    return true;
  }();
  items::ItemsManager items{ctx.database, ctx.random};
  core::Data local = core::Data::Create(ctx.Now());
  market::Marketplace marketplace{ctx.database};
  market::PlayersInstructor players{ctx, items, local, marketplace};
  shell::RegistryDirectory directory{players};
  platform::AudioMixer mixer;
  // Declared before audio, which works on this very variable; the slider test reads the stored
  // volume here.
  float volume = 0.5f;
  platform::AudioPlayer audio{ctx.database.sounds, ctx.resources, mixer, volume};
  int panelRefreshes = 0;
  // Built late, by Make, since Build decides from the nickname whether the form shows, and
  // Populate has to set that first.
  std::unique_ptr<shell::AuthBehaviour> form;

  // `nickname` empty: a first launch.
  void Populate(const std::string& nickname) {
    local.nickname = nickname;
    local.avatarID = 1;
    // Set before CreatePopulation so that Ana and Brisk are the only bots.
    players.botsCount = 0;
    std::vector<core::Data> bots;
    for (const char* name : {"Ana", "Brisk"}) {
      auto d = core::Data::Create(ctx.Now());
      d.nickname = name;
      d.avatarID = 3;
      bots.push_back(std::move(d));
    }
    players.CreatePopulation(std::move(bots));
    // Ana's lot is at index 0 and the player's at index 1; on a first launch there is only Ana's.
    marketplace.SellItem(core::MakeItem(500), 0.1f, "Ana");
    if (!nickname.empty()) marketplace.SellItem(core::MakeItem(501), 0.4f, nickname);
  }
  shell::AuthBehaviour& Make() {
    // The form gets pointers to the name and avatar inside local, so local has to outlive it and
    // stay in place.
    form = std::make_unique<shell::AuthBehaviour>(
        ctx.database, shell::LocalProfileRef{&local.nickname, &local.avatarID}, directory, audio);
    form->refreshPlayerPanel = [this] { ++panelRefreshes; };
    form->Build();
    return *form;
  }
  std::vector<std::string> Sellers() const {
    std::vector<std::string> out;
    marketplace.MarketItems.ForEach([&](const core::ItemLot& lot) { out.push_back(lot.Seller); });
    return out;
  }
  // Counts entries instead of finding one, so a second player under the same name would show up as
  // 2.
  size_t EntriesNamed(const std::string& name) const {
    size_t n = 0;
    for (const auto& p : players.playerList()) n += p.nickname == name ? 1 : 0;
    return n;
  }
};

// Goes through the refusals in turn on one form: nothing typed, spaces, a bot's name. Each leaves
// the nickname empty, the form open and the panel not refreshed, until Mira is accepted.
TEST_F(ProfileFormFixture, FirstLaunchNeedsAFreeNameThenCreatesTheProfile) {
  Populate("");
  auto& f = Make();
  ASSERT_EQ(f.avatarList.Count(), 4u);
  EXPECT_EQ(f.avatarList[3].avatarID, 3);
  EXPECT_EQ(f.avatarList[3].tile.image.sprite, (platform::ui::SpriteRef{"Avatars/", "3"}));
  EXPECT_TRUE(f.form.visible);

  f.Submit();
  EXPECT_TRUE(f.form.visible);
  EXPECT_EQ(f.nicknameHint.text, shell::AuthBehaviour::kNicknameMissing);
  EXPECT_TRUE(local.nickname.empty());
  EXPECT_EQ(panelRefreshes, 0);
  f.nicknameField.SetText("   ");  // spaces make no name
  f.Submit();
  EXPECT_TRUE(f.form.visible);
  EXPECT_EQ(f.nicknameHint.text, shell::AuthBehaviour::kNicknameMissing);
  EXPECT_TRUE(local.nickname.empty());

  f.SelectAvatar(1);
  EXPECT_EQ(f.avatarList[0].tile.image.color, shell::AuthBehaviour::kUnselected);
  EXPECT_EQ(f.avatarList[1].tile.image.color, shell::AuthBehaviour::kSelected);
  // Picking tile 2 after tile 1 has to put 1 back to the unselected colour, or two tiles would
  // look chosen.
  f.SelectAvatar(2);
  EXPECT_EQ(f.avatarList[1].tile.image.color, shell::AuthBehaviour::kUnselected);

  // A bot's name: refused, so no second "Ana" would take the bot's sales and purchases.
  f.nicknameField.SetText("Ana");
  EXPECT_FALSE(f.nicknameHint.visible) << "typing clears the earlier refusal";
  f.Submit();
  EXPECT_TRUE(f.form.visible);
  EXPECT_TRUE(f.nicknameHint.visible);
  EXPECT_EQ(f.nicknameHint.text, "That nickname is taken");
  EXPECT_TRUE(local.nickname.empty());
  // The bot keeps its single entry, and ReturnPlayer, true for the local player's name, stays
  // false for Ana.
  EXPECT_EQ(EntriesNamed("Ana"), 1u);
  EXPECT_FALSE(players.ReturnPlayer("Ana"));
  EXPECT_EQ(panelRefreshes, 0);

  f.nicknameField.SetText("Mira");
  EXPECT_FALSE(f.nicknameHint.visible);
  f.Submit();
  EXPECT_EQ(local.nickname, "Mira");
  EXPECT_EQ(local.avatarID, 2);
  ASSERT_NE(players.Find("Mira"), nullptr);
  EXPECT_TRUE(players.ReturnPlayer("Mira"));
  EXPECT_FALSE(f.form.visible);
  EXPECT_FALSE(f.nicknameHint.visible);
  EXPECT_EQ(panelRefreshes, 1);
}

TEST_F(ProfileFormFixture, AnExistingProfileHidesTheFormAtOnce) {
  Populate("Mira");
  // Populate gave a nickname, so Build finds a profile and hides the form without a Submit.
  EXPECT_FALSE(Make().form.visible);
}

TEST_F(ProfileFormFixture, SettingsRenameRules) {
  struct Case {
    std::string typed;
    std::string nicknameAfter;
    int32_t avatarAfter;
    const char* hint;  // null: the form closes
  };
  // There are three outcomes. A free or unchanged name closes the form with avatar 2 saved; a
  // taken name keeps Mira and the open form but still saves avatar 2; a blank name saves nothing.
  // Typed "Ana " is trimmed to Ana and so counts as taken, while " Quill  " becomes Quill.
  const Case cases[] = {
      {"Mira", "Mira", 2, nullptr},                               // unchanged: only the avatar
      {"Ana", "Mira", 2, shell::AuthBehaviour::kNicknameTaken},   // a bot's: no rename, avatar still
      {"Brisk", "Mira", 2, shell::AuthBehaviour::kNicknameTaken},  // not only the first bot counts
      {"Quill", "Quill", 2, nullptr},                             // a free name
      {"", "Mira", 1, shell::AuthBehaviour::kNicknameMissing},    // empty: refused, the profile stays
      {"   ", "Mira", 1, shell::AuthBehaviour::kNicknameMissing},  // only spaces: no name either
      {"Ana ", "Mira", 2, shell::AuthBehaviour::kNicknameTaken},  // a bot's name with a space after it
      {" Quill  ", "Quill", 2, nullptr},                          // a free name, without its spaces
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    // A fresh registry per row.
    marketplace.MarketItems.Clear();
    // Reset first, as the row before may have left the player renamed to Quill or with avatar 2.
    local = core::Data::Create(ctx.Now());
    market::PlayersInstructor fresh{ctx, items, local, marketplace};
    shell::RegistryDirectory freshDirectory{fresh};
    local.nickname = "Mira";
    local.avatarID = 1;
    fresh.botsCount = 0;
    std::vector<core::Data> bots;
    for (const char* name : {"Ana", "Brisk"}) {
      auto d = core::Data::Create(ctx.Now());
      d.nickname = name;
      bots.push_back(std::move(d));
    }
    fresh.CreatePopulation(std::move(bots));
    // One lot for each side, so a rename can be seen to change the player's seller name and leave
    // Ana's.
    marketplace.SellItem(core::MakeItem(500), 0.1f, "Ana");
    marketplace.SellItem(core::MakeItem(501), 0.4f, "Mira");

    shell::AuthBehaviour f(ctx.database, shell::LocalProfileRef{&local.nickname, &local.avatarID}, freshDirectory,
                           audio);
    int refreshes = 0;
    f.refreshPlayerPanel = [&] { ++refreshes; };
    f.Build();
    f.ChangeSettings();
    EXPECT_TRUE(f.form.visible);
    EXPECT_FLOAT_EQ(f.form.background.a, 150.0f / 255.0f);
    EXPECT_EQ(f.nicknameField.Value(), "Mira");
    EXPECT_EQ(f.selectedAvatar, 1) << "shows the registered avatar";
    // Avatar 2 is picked in each row, so the avatar afterwards tells whether Submit got as far as
    // saving it.
    f.SelectAvatar(2);
    f.nicknameField.SetText(c.typed);
    f.Submit();

    EXPECT_EQ(local.nickname, c.nicknameAfter);
    EXPECT_EQ(local.avatarID, c.avatarAfter);
    EXPECT_EQ(f.form.visible, c.hint != nullptr);
    EXPECT_EQ(f.nicknameHint.visible, c.hint != nullptr);
    if (c.hint) {
      EXPECT_EQ(f.nicknameHint.text, c.hint);
    }
    // A taken name still gives one refresh, as the avatar was saved; a blank one gives none.
    EXPECT_EQ(refreshes, c.avatarAfter == 2 ? 1 : 0) << "the panel shows a changed avatar";
    // One entry per name, and the local one is the player's.
    ASSERT_NE(fresh.Find(c.nicknameAfter), nullptr);
    EXPECT_TRUE(fresh.ReturnPlayer(c.nicknameAfter));
    EXPECT_FALSE(fresh.ReturnPlayer("Ana"));
    EXPECT_FALSE(fresh.ReturnPlayer("Brisk"));
    // Ana, Brisk and the player: a rename changes the entry instead of adding one.
    EXPECT_EQ(fresh.playerList().size(), 3u);
    const bool renamed = c.nicknameAfter != "Mira";
    // After a rename the old name has to be gone, or Mira would still lead to a player.
    EXPECT_EQ(fresh.Find("Mira") != nullptr, !renamed);
    // The player's lot follows the name; the bot's stays the bot's.
    std::vector<std::string> sellers;
    marketplace.MarketItems.ForEach([&](const core::ItemLot& lot) { sellers.push_back(lot.Seller); });
    EXPECT_EQ(sellers, (std::vector<std::string>{"Ana", c.nicknameAfter}));
    if (c.hint) {
      f.nicknameField.SetText(c.typed + "x");
      EXPECT_FALSE(f.nicknameHint.visible) << "the refusal clears once the name changes";
    }
  }
}

TEST_F(ProfileFormFixture, ARenamedPlayerStillBuysAndSellsUnderTheNewName) {
  Populate("Mira");
  local.dollars = 100;
  auto& f = Make();
  f.ChangeSettings();
  f.nicknameField.SetText("Quill");
  f.Submit();
  ASSERT_EQ(local.nickname, "Quill");
  EXPECT_EQ(Sellers(), (std::vector<std::string>{"Ana", "Quill"}));

  // A bot buys the player's lot: the player is paid.
  const core::ItemLot mine = marketplace.MarketItems.At(1);
  ASSERT_TRUE(marketplace.BuyItem(mine, "Brisk"));
  // The lot's full 0.4 is added to the 100. It was put up by Mira, and the money still arrives
  // after the rename to Quill.
  EXPECT_FLOAT_EQ(local.dollars, 100.4f);
  EXPECT_EQ(players.ReturnPlayerItems("Brisk").size(), 1u);
  // The player buys the bot's lot: it arrives in the player's inventory, not a bot's.
  const core::ItemLot theirs = marketplace.MarketItems.At(0);
  ASSERT_TRUE(marketplace.BuyItem(theirs, "Quill"));
  ASSERT_EQ(local.items.size(), 1u);
  EXPECT_EQ(local.items[0], theirs.sellingItem);
}

// The whole game: a rename in Settings reaches the market, the bets and the players inspector.
TEST(ProfileFormGameTest, RenameInSettingsReachesEveryScreen) {
  core::GameOptions o;
  o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/catalog";
  // The process id keeps test processes that run side by side out of each other's data.
  o.dataDir = std::string(GAME_TEST_BINARY_DIR) + "/profile-form-data-" + std::to_string(::getpid());
  o.manualClock = true;
  o.seeded = true;
  o.seed = 4;
  o.startNow = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
  o.newProfileNickname = "Mira";
  {
    // The inner scope ends the game before its data folder is removed below.
    game::Game g(o);
    ASSERT_EQ(g.Start(), std::nullopt);
    g.Frame();
    auto& auth = g.shell->auth;
    auto& inspector = g.shell->playersInspector;
    // Taken from the end of the list and then checked, as the player's own name would not be
    // refused.
    const std::string bot = g.players.playerList().back().nickname;
    ASSERT_FALSE(g.players.ReturnPlayer(bot));
    // Appended last, so the check after the rename finds it at Size() - 1.
    g.marketplace.MarketItems.Append({core::MakeItem(g.ctx.database.dbItems.front().id), 1.0f, "Mira"});
    g.gameState.currentMatch.betsList.push_back({});
    g.gameState.currentMatch.betsList.back().nickName = "Mira";
    // Looks the name up in the current options, since a rename can move it; -1 means it is not
    // listed.
    auto at = [&](const std::string& name) {
      for (size_t i = 0; i < inspector.playerList.options.size(); ++i)
        if (inspector.playerList.options[i].text == name) return static_cast<int>(i);
      return -1;
    };
    ASSERT_GE(at("Mira"), 0);
    inspector.playerList.SetValueWithoutNotify(at("Mira"));
    // SetValueWithoutNotify runs no callback, so the details are refreshed by hand.
    inspector.UpdateInfo();
    ASSERT_EQ(inspector.PlayerName.text, "Mira");

    // A bot's name first: refused, the avatar applies.
    auth.ChangeSettings();
    auth.SelectAvatar(2);
    auth.nicknameField.SetText(bot);
    auth.Submit();
    EXPECT_EQ(g.playerData.nickname, "Mira");
    EXPECT_EQ(g.playerData.avatarID, 2);
    EXPECT_EQ(auth.nicknameHint.text, "That nickname is taken");
    // The form stays open after the refusal, so the next name can be typed without calling
    // ChangeSettings again.
    EXPECT_TRUE(auth.form.visible);

    auth.nicknameField.SetText("Quill");
    auth.Submit();
    EXPECT_FALSE(auth.form.visible);
    EXPECT_EQ(g.playerData.nickname, "Quill");
    EXPECT_EQ(g.marketplace.MarketItems.At(g.marketplace.MarketItems.Size() - 1).Seller, "Quill");
    EXPECT_EQ(g.gameState.currentMatch.betsList.back().nickName, "Quill");
    EXPECT_EQ(g.shell->playerPanel.Name.text, "Quill");
    EXPECT_EQ(at("Mira"), -1);
    ASSERT_GE(at("Quill"), 0);
    EXPECT_EQ(inspector.playerList.Value(), at("Quill")) << "the chosen player stays chosen";
    inspector.UpdateInfo();
    EXPECT_EQ(inspector.PlayerName.text, "Quill");
    // Choosing another player and back does not ask the registry for the old name.
    inspector.playerList.SetValue(at("Quill") == 0 ? 1 : 0);
    // The line above chose another entry, 1 if Quill is at 0 and 0 otherwise, so this is a real
    // change back.
    inspector.playerList.SetValue(at("Quill"));
    EXPECT_EQ(inspector.PlayerName.text, "Quill");
    g.Advance(600);  // the bots keep trading under their own names
    EXPECT_TRUE(g.players.ReturnPlayer("Quill"));
  }
  std::error_code ec;
  // The error_code overload reports a failure instead of throwing, so a failed clean-up does not
  // fail the test.
  std::filesystem::remove_all(o.dataDir, ec);
}

// The whole game at first launch: a bot's name is refused, a free one joins the registry and the
// players inspector.
TEST(ProfileFormGameTest, FirstLaunchJoinsUnderAFreeName) {
  // newProfileNickname is left unset here, so the game starts with no profile and the form is
  // open.
  core::GameOptions o;
  o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/catalog";
  o.dataDir = std::string(GAME_TEST_BINARY_DIR) + "/profile-first-data-" + std::to_string(::getpid());
  o.manualClock = true;
  o.seeded = true;
  o.seed = 6;
  o.startNow = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
  {
    game::Game g(o);
    ASSERT_EQ(g.Start(), std::nullopt);
    g.Frame();
    auto& auth = g.shell->auth;
    ASSERT_TRUE(auth.form.visible);
    // Counted before joining: the player without a name has no entry yet, so a refusal must keep
    // this number and a success add one.
    const size_t entries = g.players.playerList().size();
    const std::string bot = g.players.playerList().front().nickname;
    auto listed = [&](const std::string& name) {
      size_t n = 0;
      for (const auto& option : g.shell->playersInspector.playerList.options) n += option.text == name ? 1 : 0;
      return n;
    };

    auth.nicknameField.SetText(bot);
    auth.Submit();
    EXPECT_TRUE(auth.form.visible);
    EXPECT_EQ(auth.nicknameHint.text, "That nickname is taken");
    EXPECT_TRUE(g.playerData.nickname.empty());
    EXPECT_EQ(g.players.playerList().size(), entries);
    EXPECT_EQ(listed(bot), 1u);

    auth.nicknameField.SetText("Mira");
    auth.Submit();
    EXPECT_FALSE(auth.form.visible);
    EXPECT_EQ(g.players.playerList().size(), entries + 1);
    EXPECT_TRUE(g.players.ReturnPlayer("Mira"));
    // The list on screen must gain the new player at once, with no Frame call in between.
    EXPECT_EQ(listed("Mira"), 1u);
  }
  std::error_code ec;
  std::filesystem::remove_all(o.dataDir, ec);
}

TEST_F(ProfileFormFixture, VolumeSliderStoresTheVolumeAndShowsWholePercent) {
  Populate("Mira");
  auto& f = Make();
  // OnShow brings the stored 0.5 into the slider and the text.
  f.OnShow();
  EXPECT_FLOAT_EQ(f.volumeSlider.Value(), 0.5f);
  EXPECT_EQ(f.volumeText.text, "Sound Volume: 50%");
  // The percentage is rounded, not cut: 0.555 is 55.5 and shows as 56, while 0.123 is 12.3 and
  // shows as 12.
  const std::pair<float, const char*> cases[] = {{0.555f, "Sound Volume: 56%"}, {0, "Sound Volume: 0%"},
                                                 {1, "Sound Volume: 100%"}, {0.123f, "Sound Volume: 12%"}};
  for (const auto& [v, text] : cases) {
    f.volumeSlider.SetValue(v);
    EXPECT_EQ(f.volumeText.text, text);
    EXPECT_FLOAT_EQ(volume, v);
    EXPECT_FLOAT_EQ(mixer.Volume(), v);
  }
}

TEST(MenusTest, OnePanelOfAGroupShowsAtATime) {
  shell::MainMenuBehaviour main;
  int shopRefreshes = 0;
  // Counts the shop hook, which runs on entering ShopPanel but not for InventoryPanel or an
  // unknown name.
  main.hooks.updateShopKeys = [&] { ++shopRefreshes; };
  main.EnterToMenu("ShopPanel");
  EXPECT_EQ(main.menus.Current(), "ShopPanel");
  EXPECT_EQ(shopRefreshes, 1);
  main.EnterToMenu("InventoryPanel");
  EXPECT_TRUE(main.menus.IsShown("InventoryPanel"));
  EXPECT_FALSE(main.menus.IsShown("ShopPanel"));
  main.EnterToMenu("NoSuchPanel");
  // An unknown name hides the panel shown before and leaves no current one.
  EXPECT_EQ(main.menus.Current(), "");
  EXPECT_EQ(shopRefreshes, 1);

  shell::CasinoMenuBehaviour casino;
  int relayouts = 0;
  casino.hooks.relayoutJackpotBets = [&] { ++relayouts; };
  casino.EnterTheMenu("JackpotPanel");
  EXPECT_EQ(relayouts, 1);
  EXPECT_EQ(casino.menus.Current(), "JackpotPanel");

  main.EnterServicesMenu();
  EXPECT_TRUE(main.servicesMenu.visible);
  // Works on main's own servicesMenu, so closing it here hides the element that main showed.
  shell::ServicesMenuBehaviour services(main.servicesMenu);
  services.EnterTheMenu("SettingsPanel");
  EXPECT_EQ(services.menus.Current(), "SettingsPanel");
  services.CloseServices();
  EXPECT_FALSE(main.servicesMenu.visible);
}

TEST(WarningTest, ShowsAndHides) {
  shell::WarningBehaviour w;
  EXPECT_FALSE(w.panel.visible);
  w.InteractMessage(true);
  EXPECT_TRUE(w.panel.visible);
  // The button's own handler hides the panel; the test does not call InteractMessage(false).
  w.continueButton.Click();
  EXPECT_FALSE(w.panel.visible);
}

}  // namespace
