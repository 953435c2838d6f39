#pragma once
#include "market/PlayersInstructor.h"
#include "shell/PlayerDirectory.h"

namespace shell {

// The profile form's view of the player registry.
class RegistryDirectory final : public PlayerDirectory {
 public:
  explicit RegistryDirectory(market::PlayersInstructor& players) : players_(players) {}
  // Any entry counts, bot or local: a name is one player's alone.
  bool HasPlayer(const std::string& nickname) const override { return players_.Find(nickname) != nullptr; }
  std::optional<int> ReturnPlayerAvatar(const std::string& nickname) const override {
    if (!HasPlayer(nickname)) return std::nullopt;
    return players_.ReturnPlayerAvatar(nickname);
  }
  // Only the local player renames himself; a bot of the same name (there is none after the
  // duplicate repair) keeps its own.
  void RenameEntry(const std::string& oldName, const std::string& newName) override {
    const auto& list = players_.playerList();
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].isPlayer && list[i].nickname == oldName) {
        players_.RenameEntry(i, newName);
        return;
      }
    }
  }
  void ForceChangeNickname(const std::string& oldName, const std::string& newName) override {
    players_.ForceChangeNickname(oldName, newName);
  }
  void AddLocalPlayer(const std::string&) override { players_.AddLocalPlayer(); }

 private:
  market::PlayersInstructor& players_;
};

}  // namespace shell
