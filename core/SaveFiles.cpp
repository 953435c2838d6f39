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
  return false;
}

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

void RemoveTemporaries(const GameContext& ctx) {
  std::vector<std::string_view> names(kSaveFiles.begin(), kSaveFiles.end());
  names.push_back(kSaveManifestFile);
  for (const auto name : names) {
    const auto temp = platform::TemporaryPathFor(SaveFilePath(ctx.dataDir, name));
    std::error_code ec;
    if (std::filesystem::is_regular_file(temp, ec)) std::filesystem::remove(temp, ec);
  }
}

void RemoveTemporaries(const GameContext& ctx, const SaveBatch& batch) {
  for (const auto& [name, bytes] : batch.files) ::unlink(platform::TemporaryPathFor(SaveFilePath(ctx.dataDir, name)).c_str());
}

std::optional<std::string> Fail(GameContext& ctx, std::string reason) {
  if (reason != ctx.saveFiles.lastError) ctx.Log(reason);
  ctx.saveFiles.lastError = reason;
  return reason;
}

void MoveAsideAndReport(GameContext& ctx, const std::filesystem::path& path, std::string_view name,
                        const std::string& why) {
  std::string moveError;
  if (const auto aside = platform::MoveAside(path, ctx.Now(), moveError)) {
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

std::filesystem::path SaveFilePath(const std::filesystem::path& dataDir, std::string_view name) {
  return std::filesystem::path(dataDir.string() + std::string(name));
}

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
      if (!state.blocked) state.blocked = path.string() + " cannot be read (" + why + ")";
      ctx.Log("Save file " + path.string() + " cannot be read (" + why +
              "); it stays as it is, and saving is off for this run so that nothing is saved over it");
      Notify(ctx, "Saving is off:" + std::string(name.substr(1)) + " cannot be read (" + why +
                      "). It was left as it is and nothing will be saved until the game is restarted");
      return LoadOutcome::Unreadable;
    case platform::ReadStatus::Ok:
      break;
  }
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
  auto& state = ctx.saveFiles;
  auto* faults = &state.faults;
  if (state.blocked) return Fail(ctx, "Nothing was saved: saving is off for this run, because " + *state.blocked);
  std::error_code ec;
  std::filesystem::create_directories(ctx.dataDir, ec);
  if (ec) return Fail(ctx, "Nothing was saved: cannot create " + ctx.dataDir.string() + ": " + ec.message());

  auto manifest = state.manifest;
  for (const auto& [name, bytes] : batch.files) {
    const auto temp = platform::TemporaryPathFor(SaveFilePath(ctx.dataDir, name));
    if (auto error = platform::WriteFileSynced(temp, bytes, faults)) {
      RemoveTemporaries(ctx, batch);
      return Fail(ctx, "Nothing was saved: " + std::string(name.substr(1)) + " could not be written (" + *error +
                           "); the previous save stays");
    }
    manifest[name] = RecordOf(bytes);
  }
  // The commit: from here on a start finishes this save instead of keeping the previous one.
  const auto manifestPath = SaveFilePath(ctx.dataDir, kSaveManifestFile);
  const auto manifestTemp = platform::TemporaryPathFor(manifestPath);
  auto error = platform::WriteFileSynced(manifestTemp, EncodeManifest(manifest), faults);
  if (!error) error = platform::RenameFile(manifestTemp, manifestPath, faults);
  if (error) {
    ::unlink(manifestTemp.c_str());
    RemoveTemporaries(ctx, batch);
    return Fail(ctx, "Nothing was saved: the save manifest could not be written (" + *error +
                         "); the previous save stays");
  }
  state.manifest = std::move(manifest);
  std::optional<std::string> late = platform::SyncDirectory(ctx.dataDir, faults);
  for (const auto& [name, bytes] : batch.files) {
    const auto path = SaveFilePath(ctx.dataDir, name);
    if (auto e = platform::RenameFile(platform::TemporaryPathFor(path), path, faults); e && !late) late = e;
  }
  if (auto e = platform::SyncDirectory(ctx.dataDir, faults); e && !late) late = e;
  if (late)
    return Fail(ctx, "The save was committed but not all of it is in place yet (" + *late +
                         "); the next start finishes it");
  state.lastError.clear();
  return std::nullopt;
}

std::vector<std::string> TakeSaveNotices(GameContext& ctx) { return std::exchange(ctx.saveFiles.notices, {}); }

}  // namespace core
