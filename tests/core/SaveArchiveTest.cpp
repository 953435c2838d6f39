/*
 * Checks that a save directory packs into one tar archive, that such an archive reads back whole,
 * and that an import replaces a save in two steps, staging first and applying later. Helpers fill
 * temporary directories with known bytes and return them as a map from name to content, which the
 * tests compare with what was read or left on disk. Good archives come from the packer or the
 * system's tar; broken ones are built header by header. Packing, reading and staging return a
 * reason on failure and nullopt on success, while applying returns a notice when it imported
 * something and reports errors through its last argument.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/SaveArchive.h"
#include "core/SaveFiles.h"
#include "platform/AtomicFile.h"

namespace {

// The folder check of a start that takes every file (these tests are about the archive itself).
std::optional<std::string> TakeAll(const std::filesystem::path&) { return std::nullopt; }

namespace fs = std::filesystem;

// Owns its folder and removes it with everything inside when the test ends. Don't copy one: the
// copy's destructor would delete the folder while the first still uses it.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "archive-test-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs the writable buffer and not a c_str().
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, as an exception leaving a
    // destructor would end the whole test run.
    fs::remove_all(path, ec);
  }
};

// A file that cannot be opened reads as the empty string, just like an empty file.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  // The stream is a temporary that closes at the end of this statement, so the bytes are in the
  // file before the next call or an outside tar reads it.
  std::ofstream(p, std::ios::binary) << bytes;
}

// Bytes of every value, so a file cut or shifted anywhere reads differently.
std::string Bytes(size_t n, int salt) {
  std::string s(n, '\0');
  // 31 is odd, so 256 bytes in a row take each value once. With salt 5 they begin 5, 36, 67; index
  // 8 gives 253 and index 9 wraps from 284 to 28.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + salt) & 0xFF);
  return s;
}

// A data directory as a game leaves it: the save files of sizes either side of tar's 512-byte
// blocks, the game's own files, and things that are no part of a save.
std::map<std::string, std::string> FillSave(const fs::path& dir, int salt) {
  std::map<std::string, std::string> files = {
      {"playerData.pd", Bytes(513, salt)},  {"gameState.pd", Bytes(512, salt + 1)},
      {"marketplaceData.pd", Bytes(1, salt + 2)}, {"pricesHistory.pd", Bytes(0, salt + 3)},
      {"botsData.pd", Bytes(70000, salt + 4)},   {"saveSet.manifest", "manifest " + std::to_string(salt)},
      {"preferences.json", "{\"quick\":" + std::to_string(salt) + "}"}};
  for (const auto& [name, bytes] : files) Write(dir / name, bytes);
  // These two are written but left out of the returned map, so a packer that took them along would
  // fail the comparison.
  Write(dir / "game.log", "not a save");
  Write(dir / "playerData.pd.damaged-20261223-091500", "an old damaged file");
  return files;
}

// The map sorts by name, so the order of entries in the archive does not matter to the comparison.
std::map<std::string, std::string> Read(const std::string& archive) {
  std::vector<std::pair<std::string, std::string>> files;
  const auto error = core::ReadSaveArchive(archive, files);
  EXPECT_EQ(error, std::nullopt);
  return {files.begin(), files.end()};
}

// A tar header of our own making, for archives that a packer would not write.
std::string Header(const std::string& name, size_t size, char type = '0') {
  std::string h(512, '\0');
  name.copy(h.data(), std::min<size_t>(name.size(), 100));
  std::snprintf(h.data() + 100, 8, "%07o", 0644);
  // Eleven octal digits and a closing NUL fill the 12-byte field: a size of 600 becomes
  // 00000001130.
  std::snprintf(h.data() + 124, 12, "%011zo", size);
  h[156] = type;
  // The literal is split because "\000" would be read as one octal escape and swallow the version
  // digits. The eight bytes are "ustar", a NUL and "00".
  std::memcpy(h.data() + 257, "ustar\0" "00", 8);
  unsigned sum = 0;
  // The checksum covers the whole header with its own eight bytes counted as spaces, since its
  // value is not known yet. Bytes are added unsigned, or those above 127 would subtract where char
  // is signed.
  for (size_t i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(h[i]);
  // The sum is at most 512 * 255 = 130560, octal 377000, so six digits are enough. snprintf puts
  // the NUL at byte 154 and the next line ends the field with a space.
  std::snprintf(h.data() + 148, 8, "%06o", sum);
  h[155] = ' ';
  return h;
}

std::string Entry(const std::string& name, const std::string& bytes, char type = '0') {
  // Pads the data to a full block: 600 bytes get 424 zeros. The outer modulo keeps 0 and 512 bytes
  // from gaining a needless block of padding.
  return Header(name, bytes.size(), type) + bytes + std::string((512 - bytes.size() % 512) % 512, '\0');
}

TEST(SaveArchive, PacksTheSaveFilesAndNothingElseAndReadsThemBackWhole) {
  TempDir dir;
  const auto files = FillSave(dir.path, 5);
  std::string archive;
  ASSERT_EQ(core::PackSaveArchive(dir.path, archive), std::nullopt);
  EXPECT_EQ(archive.size() % 512, 0u);
  EXPECT_EQ(Read(archive), files) << "unboxingStats.json is missing here, so it is left out";
}

TEST(SaveArchive, IsATarArchiveBothWays) {
  // The desktop side has no import of its own: tar unpacks an export into a data directory, and
  // tar packs one the browser imports.
  TempDir dir, unpacked, packed;
  const auto files = FillSave(dir.path, 9);
  std::string archive;
  ASSERT_EQ(core::PackSaveArchive(dir.path, archive), std::nullopt);
  Write(dir.path / "export.tar", archive);
  const std::string untar = "tar -xf '" + (dir.path / "export.tar").string() + "' -C '" + unpacked.path.string() + "'";
  ASSERT_EQ(std::system(untar.c_str()), 0);
  for (const auto& [name, bytes] : files) EXPECT_EQ(ReadAll(unpacked.path / name), bytes) << name;

  std::string names;
  // Naming each file keeps out the log, the damaged copy and export.tar, which lie in the same
  // folder, and stores bare names without a folder part.
  for (const auto& [name, bytes] : files) names += " " + name;
  const auto tarFile = packed.path / "made-by-tar.tar";
  const std::string tar = "tar --format=ustar -cf '" + tarFile.string() + "' -C '" + dir.path.string() + "'" + names;
  ASSERT_EQ(std::system(tar.c_str()), 0);
  EXPECT_EQ(Read(ReadAll(tarFile)), files);
}

TEST(SaveArchive, ThereIsNothingToExportWithoutAProfile) {
  TempDir dir;
  Write(dir.path / "gameState.pd", "state");
  // Filled beforehand to show that a refused export empties the output.
  std::string archive = "stale";
  const auto error = core::PackSaveArchive(dir.path, archive);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("no profile"), std::string::npos) << *error;
  EXPECT_TRUE(archive.empty());
}

TEST(SaveArchive, RefusesWhatIsNoSaveArchiveAndSaysWhy) {
  const std::string profile = Entry("playerData.pd", Bytes(600, 1));
  const std::string end(1024, '\0');
  std::string badChecksum = profile + end;
  // Byte 10 is the dot of "playerData.pd"; flipping its lowest bit makes it a slash, while the
  // stored sum still belongs to the old name.
  badChecksum[10] ^= 1;  // the name changes under its checksum
  // The header promises 600 bytes but only 100 follow.
  std::string cutShort = profile.substr(0, 512 + 100);
  std::string badSize = profile + end;
  badSize[124] = 'x';
  const struct {
    const char* what;
    std::string archive;
    const char* reason;
  } cases[] = {
      {"not a tar at all", std::string(700, 'A'), "is damaged"},
      {"an empty file", "", "no player profile"},
      {"only the end blocks", end, "no player profile"},
      {"a header whose checksum disagrees", badChecksum, "is damaged"},
      {"a file cut short", cutShort, "cut short"},
      {"a header cut short", profile + std::string(100, 'x'), "inside a header"},
      {"an unreadable size", badSize, "is damaged"},
      {"no profile", Entry("gameState.pd", "x") + end, "no player profile"},
      {"a path out of the folder", profile + Entry("../botsData.pd", "x") + end, "no save file"},
      {"a folder in the path", profile + Entry("saves/gameState.pd", "x") + end, "no save file"},
      {"a file of another name", profile + Entry("run.sh", "echo") + end, "\"run.sh\""},
      {"a link", profile + Entry("gameState.pd", "", '2') + end, "not a plain file"},
      {"a folder", profile + Entry("botsData.pd", "", '5') + end, "not a plain file"},
      {"a file twice", profile + profile + end, "twice"},
  };
  for (const auto& c : cases) {
    // Starts with an entry so the last check proves a refusal clears the list, also where a valid
    // profile came before the bad entry.
    std::vector<std::pair<std::string, std::string>> files{{"stale", "entry"}};
    const auto error = core::ReadSaveArchive(c.archive, files);
    ASSERT_TRUE(error.has_value()) << c.what;
    EXPECT_NE(error->find("no Caseworks save archive"), std::string::npos) << c.what << ": " << *error;
    EXPECT_NE(error->find(c.reason), std::string::npos) << c.what << ": " << *error;
    EXPECT_TRUE(files.empty()) << c.what;
  }
}

TEST(SaveArchive, AnImportWaitsForTheNextStartAndKeepsTheProfileItReplaces) {
  TempDir from, to;
  // The salts lie far enough apart that the imported and the current files of the same name
  // differ, except the empty one.
  const auto imported = FillSave(from.path, 20);
  const auto current = FillSave(to.path, 40);
  Write(core::SaveFilePath(to.path, "/.playerData.pd.tmp"), "a save that never committed");
  std::string archive;
  ASSERT_EQ(core::PackSaveArchive(from.path, archive), std::nullopt);

  // A bad upload stages nothing and leaves the save in play alone.
  ASSERT_TRUE(core::StageSaveArchive(to.path, "no archive", TakeAll).has_value());
  EXPECT_FALSE(fs::exists(core::StagedImportDir(to.path)));

  ASSERT_EQ(core::StageSaveArchive(to.path, archive, TakeAll), std::nullopt);
  for (const auto& [name, bytes] : current) EXPECT_EQ(ReadAll(to.path / name), bytes) << "staging keeps " << name;

  std::string error;
  const auto notice = core::ApplyStagedImport(to.path, "20261224-010203", error);
  EXPECT_EQ(error, "");
  ASSERT_TRUE(notice.has_value());
  const auto replaced = to.path / "replaced-20261224-010203";
  EXPECT_EQ(notice->rfind("Save imported:", 0), 0u) << *notice;
  EXPECT_NE(notice->find(replaced.string()), std::string::npos) << *notice;
  for (const auto& [name, bytes] : imported) EXPECT_EQ(ReadAll(to.path / name), bytes) << "imported " << name;
  for (const auto& [name, bytes] : current) EXPECT_EQ(ReadAll(replaced / name), bytes) << "kept " << name;
  EXPECT_FALSE(fs::exists(core::SaveFilePath(to.path, "/.playerData.pd.tmp")))
      << "an old temporary would be finished over the import";
  EXPECT_EQ(ReadAll(to.path / "game.log"), "not a save");
  EXPECT_FALSE(fs::exists(core::StagedImportDir(to.path)));

  // The next start finds nothing waiting.
  EXPECT_EQ(core::ApplyStagedImport(to.path, "20261224-010204", error), std::nullopt);
  EXPECT_EQ(error, "");
  for (const auto& [name, bytes] : imported) EXPECT_EQ(ReadAll(to.path / name), bytes) << name;
}

TEST(SaveArchive, ImportingTwiceInOneSecondKeepsBothReplacedProfiles) {
  TempDir from, to;
  FillSave(from.path, 1);
  const auto first = FillSave(to.path, 2);
  std::string archive, error;
  ASSERT_EQ(core::PackSaveArchive(from.path, archive), std::nullopt);
  ASSERT_EQ(core::StageSaveArchive(to.path, archive, TakeAll), std::nullopt);
  ASSERT_TRUE(core::ApplyStagedImport(to.path, "stamp", error));
  ASSERT_EQ(core::StageSaveArchive(to.path, archive, TakeAll), std::nullopt);
  ASSERT_TRUE(core::ApplyStagedImport(to.path, "stamp", error));
  // The second import set aside the save the first had brought in, so the original profile must
  // still be in the first folder and the second must get a name of its own.
  EXPECT_EQ(ReadAll(to.path / "replaced-stamp" / "playerData.pd"), first.at("playerData.pd"));
  EXPECT_TRUE(fs::exists(to.path / "replaced-stamp-2" / "playerData.pd"));
}

}  // namespace
