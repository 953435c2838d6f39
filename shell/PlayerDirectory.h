#pragma once
#include <optional>
#include <string>

namespace shell {

// What the profile form needs from the player registry, so the form does not depend on how the
// population is kept. The registry implements it; a game without bots uses LocalOnlyDirectory.
class PlayerDirectory {
 public:
  virtual ~PlayerDirectory() = default;
  virtual bool HasPlayer(const std::string& nickname) const = 0;
  // The avatar of a registered player; none when not registered.
  virtual std::optional<int> ReturnPlayerAvatar(const std::string& nickname) const = 0;
  // The registry entry named `oldName` takes `newName`.
  virtual void RenameEntry(const std::string& oldName, const std::string& newName) = 0;
  // Carries a rename into every other record that stores nicknames.
  virtual void ForceChangeNickname(const std::string& oldName, const std::string& newName) = 0;
  // A new entry for the local player (isPlayer = true).
  virtual void AddLocalPlayer(const std::string& nickname) = 0;
};

// The registry of a game without a bot population: the local player alone.
class LocalOnlyDirectory final : public PlayerDirectory {
 public:
  LocalOnlyDirectory(const std::string& localNickname, const int& localAvatar)
      : nickname_(localNickname), avatar_(localAvatar) {}
  bool HasPlayer(const std::string& nickname) const override {
    return registered_ && !nickname.empty() && nickname == nickname_;
  }
  std::optional<int> ReturnPlayerAvatar(const std::string& nickname) const override {
    return HasPlayer(nickname) ? std::optional<int>(avatar_) : std::nullopt;
  }
  void RenameEntry(const std::string&, const std::string&) override {}
  void ForceChangeNickname(const std::string&, const std::string&) override {}
  void AddLocalPlayer(const std::string&) override { registered_ = true; }
  void MarkRegistered() { registered_ = true; }

 private:
  const std::string& nickname_;
  const int& avatar_;
  bool registered_ = false;
};

}  // namespace shell
