// A catalog that parses but breaks what the game relies on stops the start with a message naming
// the resource and the entry; the previous catalog stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/CatalogLoader.h"
#include "operations/OperationData.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// A private copy of the fixture catalog, deleted with the object. The folder name carries the case
// name and the process id, so cases and test processes running side by side don't share one.
struct Scratch {
  fs::path dir;
  explicit Scratch(const std::string& name)
      : dir(fs::temp_directory_path() / ("catalog-checks-" + name + "-" + std::to_string(::getpid()))) {
    // A folder left by a run that was killed would make the copy throw, since fs::copy refuses
    // files that already exist unless told otherwise.
    fs::remove_all(dir);
    fs::copy(fs::path(GAME_FIXTURES_DIR) / "catalog", dir, fs::copy_options::recursive);
  }
  ~Scratch() { fs::remove_all(dir); }
  // Opening the stream truncates, so the text replaces the whole file, and the temporary stream
  // closes at the end of the statement, before a loader reads it. Folders in the name must already
  // exist, because ofstream creates none.
  void Write(const std::string& file, const std::string& text) const { std::ofstream(dir / file) << text; }
};

// An item without a PriceList property is refused (the no-price-list case), so the other item
// cases carry this one to fail for their own reason only.
constexpr const char* kPriced = R"("dbitemStats": [{"statOption": "PriceList", "statCapacity": "Regular"}])";

// Entry(R"("id": 7)") gives {"id": 7, "dbitemStats": [...]}. The fields must not be empty, or the
// object would start with a comma.
std::string Entry(const std::string& fields) { return "{" + fields + ", " + kPriced + "}"; }

TEST(CatalogChecksTest, FaultsNameTheEntryAndKeepThePreviousCatalog) {
  // Put in front of a faulty entry, this one moves the fault to index 1, which shows that the
  // message counts entries from 0. Used twice, it makes the duplicate id.
  const std::string good = Entry(R"("id": 1, "price": 1)");
  // Each expected text is only a piece of the message. The two huge numbers fail at different
  // stages: 1e400 overflows a double, so the parser itself rejects the file, while
  // 18446744073709551615 still parses as an unsigned 64-bit integer and is refused only when it is
  // read into the id.
  const struct {
    const char* name;
    const char* file;
    std::string text;
    const char* expected;
  } cases[] = {
      {"no-items", "ItemsDB.json", "[]", "\"ItemsDB\" holds no entries"},
      {"no-id", "ItemsDB.json", "[" + good + ", " + Entry(R"("price": 2)") + "]", "entry 1, field \"id\": missing"},
      {"no-price", "ItemsDB.json", "[" + Entry(R"("id": 7)") + "]", "entry 0, field \"price\": missing"},
      {"null-price", "ItemsDB.json", "[" + Entry(R"("id": 7, "price": null)") + "]", "field \"price\": missing"},
      {"twice", "ItemsDB.json", "[" + good + ", " + good + "]", "entry 1 (id 1): the id is taken by entry 0"},
      {"rarity", "ItemsDB.json", "[" + Entry(R"("id": 1, "price": 1, "itemRarity": 999)") + "]",
       "field \"itemRarity\": 999 is not a member"},
      {"type", "ItemsDB.json", "[" + Entry(R"("id": 1, "price": 1, "itemType": -1)") + "]",
       "field \"itemType\": -1 is not a member"},
      {"huge-price", "ItemsDB.json", "[" + Entry(R"("id": 1, "price": 1e400)") + "]", "\"ItemsDB\" is malformed"},
      {"negative-price", "ItemsDB.json", "[" + Entry(R"("id": 1, "price": -3)") + "]",
       "entry 0 (id 1): the price is not"},
      {"huge-id", "ItemsDB.json", "[" + Entry(R"("id": 18446744073709551615, "price": 1)") + "]",
       "field \"id\": number out of range"},
      {"id-range", "ItemsDB.json", "[" + Entry(R"("id": 5000000, "price": 1)") + "]",
       "(id 5000000): the id is outside 0 to 999999"},
      {"no-price-list", "ItemsDB.json", R"([{"id": 1, "price": 1}])", "entry 0 (id 1): no PriceList property"},
      {"no-weapons", "weaponList.json", "[]", "\"weaponList\" holds no entries"},
      {"weapon-side", "weaponList.json", R"([{"weaponName": "Ferrule", "weaponType": 0, "side": 9}])",
       "\"weaponList\", entry 0, field \"side\": 9 is not a member"},
      {"weapon-name", "weaponList.json", R"([{"weaponType": 0, "side": 0}])",
       "\"weaponList\", entry 0, field \"weaponName\": missing"},
      {"no-levels", "PrivateRanks/PrivateRanks.json", "[]", "\"PrivateRanks/PrivateRanks\" holds no entries"},
      {"no-skill-groups", "MatchmakingRanks/MatchmakingRanks.json", "[]",
       "\"MatchmakingRanks/MatchmakingRanks\" holds no entries"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages a fresh copy, so the fault of one file can't be reported in place of the
    // next case's fault.
    Scratch scratch(c.name);
    scratch.Write(c.file, c.text);
    Database db;
    // The marker stands for the previous catalog. If a failed load had written anything into the
    // list, the size or the id checked at the end would differ.
    db.dbItems.push_back(DBItem{.id = 77});
    std::optional<std::string> error;
    ASSERT_NO_THROW(error = LoadCatalog(platform::Resources(scratch.dir), db));
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
    ASSERT_EQ(db.dbItems.size(), 1u);
    EXPECT_EQ(db.dbItems[0].id, 77);
  }
}

TEST(CatalogChecksTest, AnOperationMustNameAContainerOfTheCatalog) {
  Scratch scratch("operations");
  Database db;
  // The operations check looks up case names in this catalog, so it has to be loaded first, and a
  // failure here would make the cases below meaningless.
  ASSERT_EQ(LoadCatalog(platform::Resources(scratch.dir), db), std::nullopt);
  const struct {
    const char* name;
    const char* text;
    const char* expected;  // empty: loads
  } cases[] = {
      {"fixture", R"([{"Name": "Harbor", "caseName": "Harbor Case"}])", ""},
      {"no case", R"([{"Name": "Plain", "caseName": "Null"}])", ""},
      {"unknown case", R"([{"Name": "Harbor", "caseName": "Lost Case"}])",
       "\"operations\", entry 0, field \"caseName\": no container of the catalog is named \"Lost Case\""},
      // A key is no container, even one with a container's name in it.
      {"not a container", R"([{"Name": "Harbor", "caseName": "Harbor Case Key"}])", "\"Harbor Case Key\""},
      {"no name", R"([{"caseName": "Null"}])", "entry 0, field \"Name\": missing"},
      {"huge number", R"([{"Name": "Harbor", "caseName": "Null", "passID": 1e400}])", "\"operations\" is malformed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only operations.json changes between cases, so one scratch folder and one loaded catalog
    // serve them all.
    scratch.Write("operations.json", c.text);
    std::vector<operations::OperationData> ops{{.Name = "Before"}};
    std::optional<std::string> error;
    ASSERT_NO_THROW(error = operations::LoadOperations(platform::Resources(scratch.dir), ops, &db));
    // An empty expected text marks a case that must load. It has no message to search, and its
    // list no longer holds the "Before" entry, so the checks below are skipped.
    if (*c.expected == '\0') {
      EXPECT_EQ(error, std::nullopt);
      continue;
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].Name, "Before");
  }
}

}  // namespace
}  // namespace core
