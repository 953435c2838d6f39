/*
 * Saves the game's files as one transaction and loads them again, coping with damage and
 * interrupted saves. Commit writes each file to a temporary, renames a manifest of sizes and
 * checksums into place, which is the commit point, and only then renames the files. RecoverSaves
 * runs before the first load or save and uses that manifest to finish or discard what a cut-short
 * save left. SnapshotCopier gives a save its own copies of items, so that SaveWriter can encode
 * and commit on its thread while the game goes on. Both sides share the manifest and last error in
 * ctx.saveFiles, outside SaveWriter's mutex.
 */
#include "core/SaveFiles.h"

#include <unistd.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/AtomicFile.h"

namespace core {
namespace {

constexpr std::string_view kManifestHeader = "caseworks save set 1";
constexpr std::array<std::string_view, 5> kSaveFiles{kPlayerDataFile, kMarketplaceFile, kPricesHistoryFile,
                                                     kBotsDataFile, kGameStateFile};

bool IsSaveFile(std::string_view name) {
  for (const auto f : kSaveFiles)
    if (f == name) return true;
  return name == kTradeJournalFile;
}

// Always 16 lower-case digits, so 255 gives "00000000000000ff"; DecodeManifest insists on that
// width and case.
std::string Hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, v);
  return text;
}

SavedFileRecord RecordOf(std::string_view bytes) { return {bytes.size(), platform::Fnv1a64(bytes)}; }

// "caseworks save set 1", one line "<name> <size> <checksum>" a file, then "end <checksum of
// everything before>", so a manifest cut short or changed is never taken for a commit.
std::string EncodeManifest(const std::map<std::string, SavedFileRecord>& files) {
  std::string text = std::string(kManifestHeader) + "\n";
  for (const auto& [name, r] : files) text += name + " " + std::to_string(r.size) + " " + Hex(r.checksum) + "\n";
  return text + "end " + Hex(platform::Fnv1a64(text)) + "\n";
}

// Checks the checksum first and parses second, and fills `out` only when each line was good, so a
// caller's map survives a failure.
std::optional<std::string> DecodeManifest(std::string_view bytes, std::map<std::string, SavedFileRecord>& out) {
  const auto endAt = bytes.rfind("end ");
  if (endAt == std::string_view::npos) return "it has no end line";
  const std::string body(bytes.substr(0, endAt));
  if (std::string(bytes.substr(endAt)) != "end " + Hex(platform::Fnv1a64(body)) + "\n")
    return "its checksum does not match";
  std::istringstream in(body);
  std::string line;
  if (!std::getline(in, line) || line != kManifestHeader) return "it is not a save manifest";
  std::map<std::string, SavedFileRecord> files;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, checksum;
    SavedFileRecord r;
    if (!(fields >> name >> r.size >> checksum) || checksum.size() != 16 || !IsSaveFile(name) ||
        checksum.find_first_not_of("0123456789abcdef") != std::string::npos)
      return "a line is not a save file's entry: " + line;
    r.checksum = std::strtoull(checksum.c_str(), nullptr, 16);
    files[name] = r;
  }
  out = std::move(files);
  return std::nullopt;
}

void Notify(GameContext& ctx, std::string notice) { ctx.saveFiles.notices.push_back(std::move(notice)); }

// Renames into place the temporaries of a committed save that match its manifest.
void FinishCommittedSave(GameContext& ctx) {
  auto& state = ctx.saveFiles;
  size_t finished = 0;
  for (const auto& [name, record] : state.manifest) {
    const auto path = SaveFilePath(ctx.dataDir, name);
    const auto temp = platform::TemporaryPathFor(path);
    std::string bytes, why;
    if (platform::ReadWholeFile(temp, bytes, why) != platform::ReadStatus::Ok) continue;
    // A temporary whose bytes differ is not part of the committed save; RemoveTemporaries deletes
    // it afterwards.
    if (RecordOf(bytes) != record) continue;
    if (auto error = platform::RenameFile(temp, path, &state.faults)) {
      ctx.Log("The last save could not be finished: " + *error);
      continue;
    }
    ++finished;
  }
  if (finished == 0) return;
  platform::SyncDirectory(ctx.dataDir, &state.faults);
  ctx.Log("The last save was cut short; finished putting " + std::to_string(finished) + " of its files in place");
}

// Must run after FinishCommittedSave, which still needs the temporaries of a committed save. The
// manifest's own temporary goes too: a manifest not yet renamed committed nothing.
void RemoveTemporaries(const GameContext& ctx) {
  std::vector<std::string_view> names(kSaveFiles.begin(), kSaveFiles.end());
  names.push_back(kTradeJournalFile);
  names.push_back(kSaveManifestFile);
  for (const auto name : names) {
    const auto temp = platform::TemporaryPathFor(SaveFilePath(ctx.dataDir, name));
    std::error_code ec;
    if (std::filesystem::is_regular_file(temp, ec)) std::filesystem::remove(temp, ec);
  }
}

// Logs a reason only when it differs from the last one, so a failure repeated at each save gives
// one line. Commit clears lastError on success, after which the same failure is logged again.
std::optional<std::string> Fail(SaveFilesState& state, std::vector<std::string>& log, std::string reason) {
  if (reason != state.lastError) log.push_back(reason);
  state.lastError = reason;
  return reason;
}

// The transaction itself. It touches only the data directory, the state and the log given, so
// it runs on the writer as well as on the main thread.
std::optional<std::string> Commit(const std::filesystem::path& dataDir, SaveFilesState& state, const SaveBatch& batch,
                                  std::vector<std::string>& log) {
  auto* faults = &state.faults;
  if (state.blocked)
    return Fail(state, log, "Nothing was saved: saving is off for this run, because " + *state.blocked);
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) return Fail(state, log, "Nothing was saved: cannot create " + dataDir.string() + ": " + ec.message());

  auto removeTemporaries = [&] {
    for (const auto& [name, bytes] : batch.files) ::unlink(platform::TemporaryPathFor(SaveFilePath(dataDir, name)).c_str());
  };
  // Works on a copy: files outside this batch keep their records, and a failure before the commit
  // leaves state.manifest as it was.
  auto manifest = state.manifest;
  for (const auto& [name, bytes] : batch.files) {
    const auto temp = platform::TemporaryPathFor(SaveFilePath(dataDir, name));
    if (auto error = platform::WriteFileSynced(temp, bytes, faults)) {
      removeTemporaries();
      return Fail(state, log, "Nothing was saved: " + std::string(name.substr(1)) + " could not be written (" + *error +
                                  "); the previous save stays");
    }
    manifest[name] = RecordOf(bytes);
  }
  // The commit: from here on a start finishes this save instead of keeping the previous one.
  const auto manifestPath = SaveFilePath(dataDir, kSaveManifestFile);
  const auto manifestTemp = platform::TemporaryPathFor(manifestPath);
  auto error = platform::WriteFileSynced(manifestTemp, EncodeManifest(manifest), faults);
  if (!error) error = platform::RenameFile(manifestTemp, manifestPath, faults);
  if (error) {
    ::unlink(manifestTemp.c_str());
    removeTemporaries();
    return Fail(state, log, "Nothing was saved: the save manifest could not be written (" + *error +
                                "); the previous save stays");
  }
  state.manifest = std::move(manifest);
  // Makes the manifest's rename durable before any file is replaced. Otherwise a power loss could
  // leave a new file beside the old manifest, and LoadSaveFile would take it for damaged.
  std::optional<std::string> late = platform::SyncDirectory(dataDir, faults);
  for (const auto& [name, bytes] : batch.files) {
    const auto path = SaveFilePath(dataDir, name);
    if (auto e = platform::RenameFile(platform::TemporaryPathFor(path), path, faults); e && !late) late = e;
  }
  if (auto e = platform::SyncDirectory(dataDir, faults); e && !late) late = e;
  if (late)
    return Fail(state, log, "The save was committed but not all of it is in place yet (" + *late +
                                "); the next start finishes it");
  state.lastError.clear();
  if (state.afterCommit) state.afterCommit();
  return std::nullopt;
}

// Moving the file away keeps the next save from overwriting it. Whether or not the move works, the
// reason goes into setAside and the player gets a "Title:Body" notice.
void MoveAsideAndReport(GameContext& ctx, const std::filesystem::path& path, std::string_view name,
                        const std::string& why) {
  ctx.saveFiles.setAside.push_back(std::string(name.substr(1)) + ": " + why);
  std::string moveError;
  if (const auto aside = platform::MoveAside(path, ctx.RealNow(), moveError)) {
    ctx.Log("Save file " + path.string() + " cannot be read (" + why + "); moved it to " + aside->string() +
            " and started from the defaults");
    Notify(ctx, "Save file damaged:" + std::string(name.substr(1)) + " could not be read and was moved aside to " +
                    aside->filename().string() + "; its part of the game starts afresh");
  } else {
    ctx.Log("Save file " + path.string() + " cannot be read (" + why + ") and could not be moved aside (" +
            moveError + "); started from the defaults");
    Notify(ctx, "Save file damaged:" + std::string(name.substr(1)) + " could not be read; its part of the game "
                    "starts afresh");
  }
}

}  // namespace

// Joined as text because the names begin with '/': the path operator would treat such a name as
// absolute and drop dataDir.
std::filesystem::path SaveFilePath(const std::filesystem::path& dataDir, std::string_view name) {
  return std::filesystem::path(dataDir.string() + std::string(name));
}

// Does its work once per run; later calls return at once, so loading and saving can each call it
// first. With no usable manifest nothing is finished and the temporaries are just deleted.
void RecoverSaves(GameContext& ctx) {
  auto& state = ctx.saveFiles;
  if (state.recovered) return;
  state.recovered = true;
  const auto path = SaveFilePath(ctx.dataDir, kSaveManifestFile);
  std::string bytes, why;
  switch (platform::ReadWholeFile(path, bytes, why, size_t{1} << 16)) {
    case platform::ReadStatus::Missing:
      break;  // an older save, or none: its files are read as they are
    case platform::ReadStatus::TooLarge:
    case platform::ReadStatus::Failed:
      ctx.Log("The save manifest " + path.string() + " cannot be read (" + why + "); the files are read without it");
      break;
    case platform::ReadStatus::Ok:
      if (auto error = DecodeManifest(bytes, state.manifest)) {
        ctx.Log("The save manifest " + path.string() + " is damaged (" + *error + "); the files are read without it");
        state.manifest.clear();
      }
      break;
  }
  FinishCommittedSave(ctx);
  RemoveTemporaries(ctx);
}

// Tells damage from failure to read. A damaged file is moved aside and the game may save again;
// one that exists but cannot be read may still be whole, so it stays, and `blocked` makes Commit
// refuse for the rest of the run.
LoadOutcome LoadSaveFile(GameContext& ctx, std::string_view name,
                         const std::function<std::optional<std::string>(std::string_view)>& decode) {
  RecoverSaves(ctx);
  auto& state = ctx.saveFiles;
  const auto path = SaveFilePath(ctx.dataDir, name);
  const auto listed = state.manifest.find(std::string(name));
  std::string bytes, why;
  switch (platform::ReadWholeFile(path, bytes, why)) {
    case platform::ReadStatus::TooLarge:  // no save of ours is that big: damaged
      MoveAsideAndReport(ctx, path, name, why);
      return LoadOutcome::Damaged;
    case platform::ReadStatus::Missing:
      if (listed != state.manifest.end())
        ctx.Log("Save file " + path.string() + " is missing although the last save wrote it; started from the defaults");
      return LoadOutcome::Missing;
    case platform::ReadStatus::Failed:
      state.setAside.push_back(std::string(name.substr(1)) + ": " + why);
      if (!state.blocked) state.blocked = path.string() + " cannot be read (" + why + ")";
      ctx.Log("Save file " + path.string() + " cannot be read (" + why +
              "); it stays as it is, and saving is off for this run so that nothing is saved over it");
      Notify(ctx, "Saving is off:" + std::string(name.substr(1)) + " cannot be read (" + why +
                      "). It was left as it is and nothing will be saved until the game is restarted");
      return LoadOutcome::Unreadable;
    case platform::ReadStatus::Ok:
      break;
  }
  // The record is checked before decode, so decode does not see bytes that changed since the
  // commit. A file the manifest does not list is judged by decode alone.
  if (listed != state.manifest.end() && RecordOf(bytes) != listed->second) {
    why = "its size or checksum differs from what the last save wrote";
  } else if (auto error = decode(bytes)) {
    why = *error;
  } else {
    return LoadOutcome::Loaded;
  }
  MoveAsideAndReport(ctx, path, name, why);
  return LoadOutcome::Damaged;
}

std::optional<std::string> CommitSaves(GameContext& ctx, const SaveBatch& batch) {
  RecoverSaves(ctx);
  std::vector<std::string> log;
  auto error = Commit(ctx.dataDir, ctx.saveFiles, batch, log);
  for (const auto& line : log) ctx.Log(line);
  return error;
}

namespace {

// Allocation addresses tend to share their lowest bits, so those are shifted out before mixing.
// `mask` must be a power of two minus one for the & to reach each slot.
size_t SlotOf(const Item* item, size_t mask) {
  uint64_t h = reinterpret_cast<uintptr_t>(item) >> 4;
  h *= 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h ^ (h >> 32)) & mask;
}

}  // namespace

// Reserves room for `items` copies and sizes the table to a power of two at least twice that, with
// 64 as the least: 100 items give 256 slots. The count is an estimate, not a limit; Copy copes
// with more.
SnapshotCopier::SnapshotCopier(size_t items) : block_(std::make_shared<std::vector<Item>>()) {
  block_->reserve(items);
  size_t slots = 64;
  while (slots < 2 * items) slots *= 2;
  copies_.resize(slots);
}

void SnapshotCopier::Grow() {
  std::vector<std::pair<const Item*, ItemPtr>> old(copies_.size() * 2);
  old.swap(copies_);
  const size_t mask = copies_.size() - 1;
  for (auto& entry : old) {
    if (!entry.first) continue;
    size_t i = SlotOf(entry.first, mask);
    while (copies_[i].first) i = (i + 1) & mask;
    copies_[i] = std::move(entry);
  }
}

// Gives the same copy for the same original, so items shared between lists stay shared in the
// snapshot; null stays null. The table is keyed by address, so the originals must live as long as
// the copier is in use, or a new item at a reused address would get the old one's copy.
ItemPtr SnapshotCopier::Copy(const ItemPtr& item) {
  if (!item) return nullptr;
  // Grows before a slot is referenced, since growing moves the table. At most half the slots are
  // ever used, so the probe below always meets a match or an empty slot.
  if (2 * (used_ + 1) > copies_.size()) Grow();
  const size_t mask = copies_.size() - 1;
  for (size_t i = SlotOf(item.get(), mask);; i = (i + 1) & mask) {
    auto& slot = copies_[i];
    if (slot.first == item.get()) return slot.second;
    if (slot.first) continue;
    slot.first = item.get();
    // The block must not grow past its reserved capacity: that would move the items and leave
    // earlier copies' pointers dangling. Further items get an allocation of their own.
    if (block_->size() < block_->capacity()) {
      block_->push_back(*item);
      slot.second = ItemPtr(block_, &block_->back());  // shares the block's count: no allocation
    } else {
      slot.second = std::make_shared<Item>(*item);
    }
    ++used_;
    return slot.second;
  }
}

// Replaces pointers in place, so the lists passed must be the snapshot's own and not the live
// game's. Using one copier for all parts of a save keeps items shared across them.
void SnapshotCopier::Detach(ItemList& items) {
  for (auto& item : items) item = Copy(item);
}

void SnapshotCopier::Detach(Data& profile) {
  Detach(profile.items);
  for (auto& mission : profile.operation.missionsList) mission.reward = Copy(mission.reward);
}

void SnapshotCopier::Detach(GameStateData& state) {
  for (auto& bet : state.currentMatch.betsList) Detach(bet.bet);
  for (auto& slot : state.rewards.reward) slot = Copy(slot);
  for (auto& lottery : state.lotteryList) lottery.lotteryItem = Copy(lottery.lotteryItem);
}

void SnapshotCopier::Detach(std::vector<ItemLot>& lots) {
  for (auto& lot : lots) lot.sellingItem = Copy(lot.sellingItem);
}

void SnapshotCopier::Detach(std::vector<PriceLastBuy>& history) {
  for (auto& entry : history) entry.item = Copy(entry.item);
}

SaveWriter::~SaveWriter() {
#ifndef __EMSCRIPTEN__
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();  // the thread writes what it still holds first
#endif
}

void SaveWriter::Submit(SaveEncoder encode) {
  // A start that had to finish a cut-short save does so here, before the writer owns the files.
  RecoverSaves(ctx_);
  if (inline_) {
    // Nothing can be waiting: each save is written before the next is handed over.
    {
      std::lock_guard lock(mutex_);
      ++submitted_;
      busy_ = true;
    }
    SaveReport report = Write(std::move(encode));
    std::lock_guard lock(mutex_);
    busy_ = false;
    ++committed_;
    reports_.push_back(std::move(report));
    return;
  }
#ifndef __EMSCRIPTEN__
  std::optional<SaveEncoder> older;  // let go of outside the lock
  std::lock_guard lock(mutex_);
  if (waiting_) {
    // Only the newest save waits: if A is being written and B waits, submitting C drops B.
    older = std::move(waiting_);
    ++replaced_;
  }
  waiting_ = std::move(encode);
  ++submitted_;
  if (!thread_.joinable()) thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
  wake_.notify_one();
#endif
}

// Returns when nothing is being written or waiting. Then submitted equals committed plus replaced,
// as each save handed over ends in one of the two. Commit changes ctx_.saveFiles without the
// mutex, so a load or a direct CommitSaves on the main thread has to wait here first.
void SaveWriter::Idle(bool dropWaiting) {
  std::unique_lock lock(mutex_);
  if (dropWaiting && waiting_) {
    waiting_.reset();
    ++replaced_;
  }
  idle_.wait(lock, [this] { return !busy_ && !waiting_; });
}

std::vector<SaveReport> SaveWriter::TakeReports() {
  std::lock_guard lock(mutex_);
  return std::exchange(reports_, {});
}

uint64_t SaveWriter::submitted() const {
  std::lock_guard lock(mutex_);
  return submitted_;
}

// Counts finished attempts, also those that failed; the report's error tells them apart.
uint64_t SaveWriter::committed() const {
  std::lock_guard lock(mutex_);
  return committed_;
}

uint64_t SaveWriter::replaced() const {
  std::lock_guard lock(mutex_);
  return replaced_;
}

// Called without the mutex held, as encoding and disk writes can take long. Failure of either step
// ends up in report.error, with the lines to log in report.log.
SaveReport SaveWriter::Write(SaveEncoder encode) {
  SaveReport report;
  SaveBatch batch;
  try {
    report.error = encode(batch);
  } catch (const std::exception& e) {  // an encoder should say why itself; a thread must not throw
    report.error = std::string("Nothing was saved: the save could not be encoded (") + e.what() + ")";
  }
  encode = nullptr;  // the snapshot goes here, not under the lock the frame takes
  if (report.error) {
    report.log.push_back(*report.error);  // nothing is written then: the previous save stays whole
  } else {
    report.error = Commit(ctx_.dataDir, ctx_.saveFiles, batch, report.log);
  }
  return report;
}

#ifndef __EMSCRIPTEN__
void SaveWriter::Run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // On a stop, what is still waiting is written before the thread ends.
    wake_.wait(lock, stop, [this] { return waiting_.has_value(); });
    if (!waiting_) return;
    // Taking the save and setting busy_ happen under one lock, so Idle never sees a moment with
    // neither, and Submit can leave a newer save while this one is written.
    SaveEncoder encode = std::move(*waiting_);
    waiting_.reset();
    busy_ = true;
    lock.unlock();

    SaveReport report = Write(std::move(encode));

    lock.lock();
    busy_ = false;
    ++committed_;
    reports_.push_back(std::move(report));
    idle_.notify_all();
  }
}
#endif

std::vector<std::string> TakeSaveNotices(GameContext& ctx) { return std::exchange(ctx.saveFiles.notices, {}); }

}  // namespace core
