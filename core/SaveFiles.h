#pragma once
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#ifndef __EMSCRIPTEN__
#include <stop_token>
#include <thread>
#endif
#include <utility>
#include <vector>

#include "core/Data.h"
#include "core/GameContext.h"
#include "core/GameStateData.h"
#include "core/MarketRecords.h"

namespace core {

// The five save files of the persistent data directory. The names are appended to the directory
// path as they stand.
inline constexpr std::string_view kPlayerDataFile = "/playerData.pd";
inline constexpr std::string_view kGameStateFile = "/gameState.pd";
inline constexpr std::string_view kMarketplaceFile = "/marketplaceData.pd";
inline constexpr std::string_view kPricesHistoryFile = "/pricesHistory.pd";
inline constexpr std::string_view kBotsDataFile = "/botsData.pd";
// Our own file of the set: the trades a completion left open, committed with the profile.
inline constexpr std::string_view kTradeJournalFile = "/tradeJournal.tj";
// Our own record of the last save: each file's size and checksum. Written last, it is the
// moment a save counts.
inline constexpr std::string_view kSaveManifestFile = "/saveSet.manifest";

std::filesystem::path SaveFilePath(const std::filesystem::path& dataDir, std::string_view name);

// The files of one save, encoded, waiting to be written together.
struct SaveBatch {
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  void Add(std::string_view name, std::string bytes) { files.emplace_back(std::string(name), std::move(bytes)); }
};

// Writes the batch as one transaction: every file to a temporary beside its own name, synced;
// then the manifest (names, sizes, checksums) renamed into place and synced, which commits the
// save; then the files renamed into place. A failure before the commit removes the temporaries
// and leaves the previous save whole; the reason names the file. Files not in the batch keep
// their manifest entries. Failures are logged (a repeat of the same one once).
std::optional<std::string> CommitSaves(GameContext& ctx, const SaveBatch& batch);

// Copies records for a save that is written while the game goes on: every item is copied by
// value, so the running game may change its items at once; two slots that held one item hold one
// copy, because the files keep items' identity. One copier per snapshot.
class SnapshotCopier {
 public:
  // `items`: about how many items the snapshot holds, so that their copies share one block
  // (a frame takes the snapshot: one allocation per item would cost it dearly).
  explicit SnapshotCopier(size_t items = 0);
  ItemPtr Copy(const ItemPtr& item);
  // In place: every item pointer of the record is replaced by its copy.
  void Detach(ItemList& items);
  void Detach(Data& profile);
  void Detach(GameStateData& state);
  void Detach(std::vector<ItemLot>& lots);
  void Detach(std::vector<PriceLastBuy>& history);

 private:
  void Grow();

  std::shared_ptr<std::vector<Item>> block_;                // never grows past what was reserved
  std::vector<std::pair<const Item*, ItemPtr>> copies_;   // original -> copy, open addressing
  size_t used_ = 0;
};

// Encodes the files of one save into the batch; returns why it could not.
using SaveEncoder = std::function<std::optional<std::string>(SaveBatch&)>;

// What one save on the writer ended with, for the main thread to log and tell.
struct SaveReport {
  std::vector<std::string> log;
  std::optional<std::string> error;  // why nothing (or not all) was saved
};

// The game's save writer: one thread that encodes and commits saves taken while playing, so the
// frame only pays for the snapshot. At most one save waits: a newer one replaces a save not yet
// started, and saves commit in the order they were taken. While it works it owns the files and
// ctx.saveFiles; the main thread waits for it (Idle) before it saves itself or touches them.
// The thread starts with the first save and, when the writer goes, finishes what it was given.
// Inline, each save is encoded and committed within Submit, in the same order, with the same
// reports: the browser build has no threads.
class SaveWriter {
 public:
#ifdef __EMSCRIPTEN__
  static constexpr bool kInlineByDefault = true;
#else
  static constexpr bool kInlineByDefault = false;
#endif
  explicit SaveWriter(GameContext& ctx, bool writesInline = kInlineByDefault) : ctx_(ctx), inline_(writesInline) {}
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;
  ~SaveWriter();

  // Hands a save over; the encoder runs on the writer and may only use what it holds.
  void Submit(SaveEncoder encode);
  // Waits until nothing is being written. With `dropWaiting`, a save not yet started is dropped
  // first (the caller is about to save a newer state itself).
  void Idle(bool dropWaiting = false);
  // The reports of the saves finished since the last call, in commit order.
  std::vector<SaveReport> TakeReports();

  // Counters, for tests and benchmarks.
  uint64_t submitted() const;
  uint64_t committed() const;  // written out (or failed) on the writer
  uint64_t replaced() const;   // dropped for a newer one before they started
  bool writesInline() const { return inline_; }

 private:
  // Encodes and commits one save; touches only the files and ctx.saveFiles.
  SaveReport Write(SaveEncoder encode);
#ifndef __EMSCRIPTEN__
  void Run(std::stop_token stop);
#endif

  GameContext& ctx_;
  const bool inline_;
  mutable std::mutex mutex_;
#ifndef __EMSCRIPTEN__
  std::condition_variable_any wake_;   // a save was handed over, or the writer should stop
#endif
  std::condition_variable idle_;       // a save finished
  std::optional<SaveEncoder> waiting_;
  bool busy_ = false;
  uint64_t submitted_ = 0, committed_ = 0, replaced_ = 0;
  std::vector<SaveReport> reports_;
#ifndef __EMSCRIPTEN__
  std::jthread thread_;  // last: it stops and joins before the rest goes
#endif
};

// Before any save file is read: a committed save whose renames were cut short is finished, the
// temporaries of one that never committed are removed, and the manifest is read. Runs once;
// LoadSaveFile and CommitSaves call it themselves.
void RecoverSaves(GameContext& ctx);

enum class LoadOutcome { Loaded, Missing, Damaged, Unreadable };

// Reads one save file and hands its bytes to `decode`, which returns why it cannot read them.
// - missing: normal; the caller keeps its defaults.
// - damaged (its checksum disagrees with the manifest, or it does not decode): moved aside as
//   "<name>.damaged-<timestamp>", logged and told to the player; the caller keeps its defaults.
// - unreadable (permission denied, a directory or a FIFO in its place, an I/O error): left where
//   it is, logged and told to the player, and saving is off for the rest of the run, so that the
//   defaults never replace the player's real data.
LoadOutcome LoadSaveFile(GameContext& ctx, std::string_view name,
                         const std::function<std::optional<std::string>(std::string_view)>& decode);

// The notices for the player collected since the last call ("Title:Body"), in order.
std::vector<std::string> TakeSaveNotices(GameContext& ctx);

}  // namespace core
