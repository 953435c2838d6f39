/*
 * Packs a profile's save files into one tar archive, checks such an archive, and swaps an imported
 * one in for the current save. Import has two stages: StageSaveArchive unpacks into a scratch
 * folder, lets the caller's check read it and renames it to the staged folder; ApplyStagedImport,
 * at a later start, moves the current files aside and the staged ones in. One name list steers
 * packing, checking and both moves, so a new save file has to be added there. Where an optional
 * string is returned it holds the failure's reason, except in ApplyStagedImport, where it is the
 * player's notice.
 */
#include "core/SaveArchive.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>

#include "platform/AtomicFile.h"

namespace core {
namespace {

constexpr size_t kBlock = 512;
constexpr size_t kNameField = 100;
constexpr size_t kSizeAt = 124, kSizeField = 12;
constexpr size_t kChecksumAt = 148, kChecksumField = 8;
constexpr size_t kTypeAt = 156;
constexpr size_t kMagicAt = 257;
constexpr size_t kPrefixAt = 345;
constexpr size_t kMaxFileBytes = size_t{256} << 20;  // what the game reads of one save file

// Fills the field from its last digit backwards, so short values get leading zeros: width 8 and
// 0644 give "0000644" and the NUL. Digits that do not fit are dropped silently; the 11 digits of
// the size field reach 8 GiB, far above kMaxFileBytes.
void PutOctal(char* field, size_t width, uint64_t value) {
  // width - 1 digits, then the terminating NUL.
  for (size_t i = width - 1; i-- > 0;) {
    field[i] = static_cast<char>('0' + (value & 7));
    value >>= 3;
  }
  field[width - 1] = '\0';
}

// Sums the header's bytes as unsigned values, with the checksum field counted as eight spaces. The
// sum is therefore the same before and after the checksum is written, which lets packing and
// reading share it.
uint64_t HeaderSum(const char* header) {
  uint64_t sum = 0;
  for (size_t i = 0; i < kBlock; ++i) {
    const bool inChecksum = i >= kChecksumAt && i < kChecksumAt + kChecksumField;
    sum += inChecksum ? ' ' : static_cast<unsigned char>(header[i]);
  }
  return sum;
}

// Accepts leading spaces, at least one octal digit, then only spaces or NULs to the end of the
// field; "0000644" with its NUL reads as 420. Anything else gives nothing, so a blank field is not
// mistaken for zero.
std::optional<uint64_t> ReadOctal(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  uint64_t value = 0;
  size_t digits = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '7'; ++i, ++digits) {
    // A value of 2^60 or more is refused before the next multiplication by 8 could overflow.
    if (value >> 60) return std::nullopt;
    value = value * 8 + static_cast<uint64_t>(field[i] - '0');
  }
  if (digits == 0) return std::nullopt;
  for (; i < field.size(); ++i) {
    if (field[i] != ' ' && field[i] != '\0') return std::nullopt;
  }
  return value;
}

std::string FieldText(std::string_view field) { return std::string(field.substr(0, field.find('\0'))); }

bool IsSaveName(std::string_view name) {
  const auto& names = SaveArchiveNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

const std::vector<std::string_view>& SaveArchiveNames() {
  static const std::vector<std::string_view> names = {
      "playerData.pd", "gameState.pd",       "marketplaceData.pd", "pricesHistory.pd",
      "botsData.pd",   "saveSet.manifest",   "unboxingStats.json", "preferences.json",
      "economySeries.json", "tradeJournal.tj"};
  return names;
}

std::optional<std::string> PackSaveArchive(const std::filesystem::path& dataDir, std::string& archive) {
  archive.clear();
  bool profile = false;
  for (const auto name : SaveArchiveNames()) {
    std::string bytes, error;
    switch (platform::ReadWholeFile(dataDir / name, bytes, error, kMaxFileBytes)) {
      case platform::ReadStatus::Missing:
        continue;
      case platform::ReadStatus::Ok:
        break;
      default:
        return std::string(name) + " cannot be read: " + error;
    }
    profile = profile || name == "playerData.pd";
    std::array<char, kBlock> header{};
    std::memcpy(header.data(), name.data(), name.size());
    PutOctal(header.data() + 100, 8, 0644);
    PutOctal(header.data() + 108, 8, 0);
    PutOctal(header.data() + 116, 8, 0);
    PutOctal(header.data() + kSizeAt, kSizeField, bytes.size());
    PutOctal(header.data() + 136, 12, 0);
    header[kTypeAt] = '0';
    // The literal is split because "\000" would be read as one octal escape; the eight bytes are
    // the magic with its NUL and the version 00.
    std::memcpy(header.data() + kMagicAt, "ustar\0" "00", 8);
    // Comes last, since the sum covers each field set above. Width 7 writes six digits and a NUL,
    // and the space after them completes the field.
    PutOctal(header.data() + kChecksumAt, 7, HeaderSum(header.data()));
    header[kChecksumAt + 7] = ' ';
    archive.append(header.data(), kBlock);
    archive += bytes;
    // Pads to a full block: 1000 bytes need 24 more, while 1024 or 0 need none, which is what the
    // outer remainder is for.
    archive.append((kBlock - bytes.size() % kBlock) % kBlock, '\0');
  }
  if (!profile) {
    archive.clear();
    return "there is no profile to export in " + dataDir.string();
  }
  archive.append(2 * kBlock, '\0');
  return std::nullopt;
}

std::optional<std::string> ReadSaveArchive(std::string_view archive,
                                           std::vector<std::pair<std::string, std::string>>& files) {
  files.clear();
  const std::string notOne = "This is no Caseworks save archive: ";
  size_t at = 0;
  bool ended = false;
  while (at + kBlock <= archive.size()) {
    const std::string_view header = archive.substr(at, kBlock);
    if (header.find_first_not_of('\0') == std::string_view::npos) {
      ended = true;
      break;
    }
    const auto checksum = ReadOctal(header.substr(kChecksumAt, kChecksumField));
    if (!checksum || *checksum != HeaderSum(header.data())) {
      files.clear();
      return notOne + "the header at byte " + std::to_string(at) + " is damaged";
    }
    std::string name = FieldText(header.substr(0, kNameField));
    if (header.substr(kMagicAt, 5) == "ustar") {
      const std::string prefix = FieldText(header.substr(kPrefixAt, 155));
      // A ustar header splits long paths into prefix and name. Joined, they fail the name check
      // below unless the prefix is just ".", whose "./" is stripped next.
      if (!prefix.empty()) name = prefix + "/" + name;
    }
    if (name.starts_with("./")) name = name.substr(2);
    const char type = header[kTypeAt];
    const auto size = ReadOctal(header.substr(kSizeAt, kSizeField));
    if (!size) {
      files.clear();
      return notOne + "the size of " + name + " is unreadable";
    }
    at += kBlock;
    // Compared with what remains rather than as at + *size, which a huge size could make wrap
    // around. The loop condition keeps `at` within the archive here.
    if (*size > archive.size() - at) {
      files.clear();
      return notOne + name + " is cut short";
    }
    if (type != '0' && type != '\0') {
      files.clear();
      return notOne + "it holds " + name + ", which is not a plain file";
    }
    if (!IsSaveName(name)) {
      files.clear();
      return notOne + "it holds \"" + name + "\", which is no save file";
    }
    if (std::any_of(files.begin(), files.end(), [&](const auto& f) { return f.first == name; })) {
      files.clear();
      return notOne + "it holds " + name + " twice";
    }
    if (*size > kMaxFileBytes) {
      files.clear();
      return notOne + name + " is larger than any save file";
    }
    files.emplace_back(name, std::string(archive.substr(at, *size)));
    // Steps over the bytes and their padding: 1000 bytes move `at` by 1511 / 512 * 512 = 1024.
    at += (*size + kBlock - 1) / kBlock * kBlock;
  }
  // An archive without zero blocks is accepted if it stops exactly after its last entry's padding;
  // leftover bytes or missing padding leave `at` different from the size.
  if (!ended && at != archive.size()) {
    files.clear();
    return notOne + "it ends inside a header";
  }
  if (std::none_of(files.begin(), files.end(), [](const auto& f) { return f.first == "playerData.pd"; })) {
    files.clear();
    return notOne + "it holds no player profile (playerData.pd)";
  }
  return std::nullopt;
}

std::filesystem::path StagedImportDir(const std::filesystem::path& dataDir) { return dataDir / "import.staged"; }

std::optional<std::string> StageSaveArchive(const std::filesystem::path& dataDir, std::string_view archive,
                                            const SaveSetCheck& check) {
  if (archive.size() > kMaxArchiveBytes)
    return "This is no Caseworks save archive: it is " + std::to_string(archive.size() >> 20) +
           " MB, more than a save can be";
  std::vector<std::pair<std::string, std::string>> files;
  if (auto error = ReadSaveArchive(archive, files)) return error;
  const auto staged = StagedImportDir(dataDir);
  const auto building = dataDir / "import.staging";
  std::error_code ec;
  std::filesystem::remove_all(building, ec);
  std::filesystem::create_directories(building, ec);
  if (ec) return "The save could not be imported: cannot create " + building.string() + ": " + ec.message();
  for (const auto& [name, bytes] : files) {
    if (auto error = platform::WriteFileSynced(building / name, bytes)) {
      std::filesystem::remove_all(building, ec);
      return "The save could not be imported: " + name + " could not be written (" + *error + ")";
    }
  }
  // Read as the next start would read it before it replaces anything: a file that start would
  // move aside must not hide the profile in play.
  if (auto refused = check(building)) {
    std::filesystem::remove_all(building, ec);
    return "This save cannot be imported: " + *refused;
  }
  // A newer import replaces one still waiting; the folder appears whole or not at all.
  std::filesystem::remove_all(staged, ec);
  // The old staged folder had to go first: a folder cannot be renamed onto one that still has
  // files.
  if (auto error = platform::RenameFile(building, staged)) {
    std::filesystem::remove_all(building, ec);
    return "The save could not be imported: " + *error;
  }
  return std::nullopt;
}

std::optional<std::string> ApplyStagedImport(const std::filesystem::path& dataDir, const std::string& stamp,
                                             std::string& error) {
  error.clear();
  const auto staged = StagedImportDir(dataDir);
  std::error_code ec;
  if (!std::filesystem::is_directory(staged, ec)) return std::nullopt;
  auto replaced = dataDir / ("replaced-" + stamp);
  // An earlier backup with the same stamp is left alone: the second becomes "-2", the third "-3".
  for (int n = 2; std::filesystem::exists(replaced, ec); ++n) replaced = dataDir / ("replaced-" + stamp + "-" + std::to_string(n));
  std::filesystem::create_directories(replaced, ec);
  if (ec) {
    error = "The imported save was not put in place: cannot create " + replaced.string() + ": " + ec.message();
    return std::nullopt;
  }
  // Every file of the current save moves aside first, so none of it mixes with the import; a
  // temporary of an unfinished save goes too, or the start would finish it over the import.
  std::vector<std::string> moved;
  // Puts back only what was moved, under its old name; the later failure path relies on rename
  // replacing an imported file that already sits there.
  auto undo = [&] {
    for (const auto& name : moved) std::filesystem::rename(replaced / name, dataDir / name, ec);
  };
  for (const auto name : SaveArchiveNames()) {
    for (const std::string& file : {std::string(name), platform::TemporaryPathFor(dataDir / name).filename().string()}) {
      if (!std::filesystem::exists(dataDir / file, ec)) continue;
      std::filesystem::rename(dataDir / file, replaced / file, ec);
      if (ec) {
        error = "The imported save was not put in place: " + file + " could not be moved aside (" + ec.message() + ")";
        undo();
        return std::nullopt;
      }
      moved.push_back(file);
    }
  }
  for (const auto& entry : std::filesystem::directory_iterator(staged, ec)) {
    const auto name = entry.path().filename().string();
    if (!IsSaveName(name)) continue;
    std::filesystem::rename(entry.path(), dataDir / name, ec);
    if (ec) {
      error = "The imported save was not put in place: " + name + " could not be moved (" + ec.message() + ")";
      // Names missing from `moved` did not exist before the import, so a file there now came from
      // it and is removed. The others need no removal, since undo renames the old file over them.
      for (const auto candidate : SaveArchiveNames()) {
        if (std::find(moved.begin(), moved.end(), std::string(candidate)) == moved.end())
          std::filesystem::remove(dataDir / candidate, ec);
      }
      undo();
      return std::nullopt;
    }
  }
  // The staged folder goes only after its files are in place; as long as it exists, a start takes
  // it for a waiting import.
  std::filesystem::remove_all(staged, ec);
  platform::SyncDirectory(dataDir);
  if (moved.empty()) std::filesystem::remove(replaced, ec);
  std::string body = "The imported profile is in play.";
  if (!moved.empty()) body += " The one it replaced is kept in " + replaced.string() + ".";
  return "Save imported:" + body;
}

}  // namespace core
