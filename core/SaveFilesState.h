#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"

namespace core {

// One file of the last committed save, as its manifest lists it.
struct SavedFileRecord {
  uint64_t size = 0;
  uint64_t checksum = 0;  // FNV-1a 64 of the bytes
  bool operator==(const SavedFileRecord&) const = default;
};

// What a game knows of its save files on disk during one run.
struct SaveFilesState {
  bool recovered = false;                         // the start-up recovery has run
  std::map<std::string, SavedFileRecord> manifest;  // by file name ("/playerData.pd")
  std::optional<std::string> blocked;             // why nothing may be saved this run
  std::vector<std::string> notices;               // for the player: "Title:Body", shown once
  // Every file of this run's start not taken whole ("name: why"): moved aside as damaged, left
  // unreadable, or read with items left out. Empty when the saves came back as written.
  std::vector<std::string> setAside;
  std::string lastError;                          // the last failure logged, so a retry logs once
  platform::FileFaults faults;                    // test hooks of the file layer
  std::function<void()> afterCommit;              // after each whole save (the browser persists it)
};

}  // namespace core
