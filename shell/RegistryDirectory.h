#pragma once
#include "market/PlayersInstructor.h"
#include "shell/PlayerDirectory.h"

namespace shell {

// The profile form's view of the player registry.
class RegistryDirectory final : public PlayerDirectory {
 public:
  explicit RegistryDirectory(market::PlayersInstructor& players) : players_(players) {}
  bool HasPlayer(const std::string& nickname) const override { return players_.ReturnPlayer(nickname); }
  std::optional<int> ReturnPlayerAvatar(const std::string& nickname) const override {
    if (!players_.ReturnPlayer(nickname)) return std::nullopt;
    return players_.ReturnPlayerAvatar(nickname);
  }
  void RenameEntry(const std::string& oldName, const std::string& newName) override {
    const auto& list = players_.playerList();
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].nickname == oldName) {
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
