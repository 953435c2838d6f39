#include <gtest/gtest.h>

#include <map>

#include "shell/AuthBehaviour.h"
#include "shell/Menus.h"

namespace {

// A registry of a few players, recording what the form asks of it.
class FakeDirectory : public shell::PlayerDirectory {
 public:
  std::map<std::string, int> players;  // nickname -> avatar
  std::vector<std::pair<std::string, std::string>> forced;
  bool HasPlayer(const std::string& n) const override { return players.contains(n); }
  std::optional<int> ReturnPlayerAvatar(const std::string& n) const override {
    const auto it = players.find(n);
    return it == players.end() ? std::nullopt : std::optional<int>(it->second);
  }
  void RenameEntry(const std::string& o, const std::string& n) override {
    const auto node = players.extract(o);
    if (!node.empty()) players[n] = node.mapped();
  }
  void ForceChangeNickname(const std::string& o, const std::string& n) override { forced.emplace_back(o, n); }
  void AddLocalPlayer(const std::string& n) override { players[n] = -1; }
};

struct ProfileFormFixture : ::testing::Test {
  core::Database db;
  platform::Resources resources{"."};
  platform::AudioMixer mixer;
  float volume = 0.5f;
  platform::AudioPlayer audio{db.sounds, resources, mixer, volume};
  std::string nickname;
  int32_t avatarID = 0;
  FakeDirectory directory;
  int panelRefreshes = 0;
  std::unique_ptr<shell::AuthBehaviour> form;

  ProfileFormFixture() {
    for (int i = 0; i < 4; ++i) db.allAvatars.Add(std::to_string(i));
    directory.players["Bot Ana"] = 2;
  }
  shell::AuthBehaviour& Make() {
    form = std::make_unique<shell::AuthBehaviour>(db, shell::LocalProfileRef{&nickname, &avatarID}, directory, audio);
    form->refreshPlayerPanel = [this] { ++panelRefreshes; };
    form->Build();
    return *form;
  }
};

TEST_F(ProfileFormFixture, FirstLaunchNeedsANameThenCreatesTheProfile) {
  auto& f = Make();
  ASSERT_EQ(f.avatarList.Count(), 4u);
  EXPECT_EQ(f.avatarList[3].avatarID, 3);
  EXPECT_EQ(f.avatarList[3].tile.image.sprite, (platform::ui::SpriteRef{"Avatars/", "3"}));
  EXPECT_TRUE(f.form.visible);

  f.Submit();
  EXPECT_TRUE(f.form.visible);
  EXPECT_TRUE(nickname.empty());
  EXPECT_EQ(panelRefreshes, 0);

  f.SelectAvatar(1);
  EXPECT_EQ(f.avatarList[0].tile.image.color, shell::AuthBehaviour::kUnselected);
  EXPECT_EQ(f.avatarList[1].tile.image.color, shell::AuthBehaviour::kSelected);
  f.SelectAvatar(3);
  EXPECT_EQ(f.avatarList[1].tile.image.color, shell::AuthBehaviour::kUnselected);
  f.nicknameField.SetText("Mira");
  f.Submit();
  EXPECT_EQ(nickname, "Mira");
  EXPECT_EQ(avatarID, 3);
  EXPECT_TRUE(directory.HasPlayer("Mira"));
  EXPECT_FALSE(f.form.visible);
  EXPECT_EQ(panelRefreshes, 1);
}

TEST_F(ProfileFormFixture, AnExistingProfileHidesTheFormAtOnce) {
  nickname = "Mira";
  EXPECT_FALSE(Make().form.visible);
}

TEST_F(ProfileFormFixture, SettingsRenameRules) {
  struct Case {
    std::string typed;
    std::string nicknameAfter;
    bool forced;
    bool closes;
  };
  const Case cases[] = {
      {"Mira", "Mira", false, true},     // unchanged: only the avatar
      {"Bot Ana", "Mira", false, true},  // taken by a bot: no rename
      {"Nova", "Nova", true, true},      // a free name
      {"", "Mira", false, false},        // empty: refused, the profile stays
  };
  for (const auto& c : cases) {
    nickname = "Mira";
    avatarID = 0;
    directory.players = {{"Mira", 1}, {"Bot Ana", 2}};
    directory.forced.clear();
    auto& f = Make();
    f.ChangeSettings();
    EXPECT_TRUE(f.form.visible);
    EXPECT_FLOAT_EQ(f.form.background.a, 150.0f / 255.0f);
    EXPECT_EQ(f.nicknameField.Value(), "Mira");
    EXPECT_EQ(f.selectedAvatar, 1) << "shows the registered avatar";
    f.SelectAvatar(2);
    f.nicknameField.SetText(c.typed);
    f.Submit();
    EXPECT_EQ(nickname, c.nicknameAfter) << c.typed;
    EXPECT_EQ(directory.forced.size(), c.forced ? 1u : 0u) << c.typed;
    EXPECT_EQ(f.form.visible, !c.closes) << c.typed;
    EXPECT_EQ(avatarID, c.closes ? 2 : 0) << c.typed;
    if (c.forced) {
      EXPECT_EQ(directory.forced[0], (std::pair<std::string, std::string>{"Mira", "Nova"}));
      EXPECT_TRUE(directory.HasPlayer("Nova"));
      EXPECT_FALSE(directory.HasPlayer("Mira"));
    }
    EXPECT_EQ(f.nicknameHint.visible, !c.closes) << c.typed;
  }
}

TEST_F(ProfileFormFixture, VolumeSliderStoresTheVolumeAndShowsWholePercent) {
  auto& f = Make();
  f.OnShow();
  EXPECT_FLOAT_EQ(f.volumeSlider.Value(), 0.5f);
  EXPECT_EQ(f.volumeText.text, "Sound Volume: 50%");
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
  main.hooks.updateShopKeys = [&] { ++shopRefreshes; };
  main.EnterToMenu("ShopPanel");
  EXPECT_EQ(main.menus.Current(), "ShopPanel");
  EXPECT_EQ(shopRefreshes, 1);
  main.EnterToMenu("InventoryPanel");
  EXPECT_TRUE(main.menus.IsShown("InventoryPanel"));
  EXPECT_FALSE(main.menus.IsShown("ShopPanel"));
  main.EnterToMenu("NoSuchPanel");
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
  w.continueButton.Click();
  EXPECT_FALSE(w.panel.visible);
}

}  // namespace
