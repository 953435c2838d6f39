/*
 * Parses the operations resource entry by entry and stops at the first faulty one. Entries gather
 * in a local list that replaces the output only after the last has passed.
 */
#include "operations/OperationData.h"

#include <algorithm>

#include "core/CatalogLoader.h"
#include "core/JsonRecord.h"
#include "platform/Format.h"

namespace operations {

std::optional<std::string> LoadOperations(const platform::Resources& resources, std::vector<OperationData>& out,
                                          const core::Database* catalog) {
  std::string error;
  const auto array = core::ReadJsonArray(resources, "operations", error);
  if (!array) return error;
  std::vector<OperationData> list;
  for (size_t i = 0; i < array->size(); ++i) {
    const std::string where = "Catalog resource \"operations\", entry " + std::to_string(i);
    core::JsonRecord r((*array)[i], where);
    OperationData op;
    r.Text("Name", op.Name);
    r.Text("caseName", op.caseName);
    r.Int("passID", op.passID);
    r.Int("medalID", op.medalID);
    // Absent or null medals are allowed and leave the map empty.
    if (const auto* medals = r.Find("medals"); medals && !medals->is_null() && r.Ok()) {
      if (!medals->is_object()) r.Fail("medals", "expected an object of counts and level names");
      // Ok() is tested before the iterator, so a medals value of the wrong kind is not walked. A
      // pair such as "10": "Silver" becomes medals[10] = "Silver".
      for (auto it = medals->begin(); r.Ok() && it != medals->end(); ++it) {
        const auto count = platform::ParseInt(it.key());
        if (!count || !it->is_string()) {
          r.Fail("medals", "\"" + it.key() + "\" must be a whole number naming a level text");
          break;
        }
        op.medals[*count] = it->get<std::string>();
      }
    }
    // The checks from here on run only while the record is still Ok, so a field that failed to
    // read is not judged a second time.
    if (r.Ok() && op.Name.empty()) r.Fail("Name", "missing");
    if (r.Ok() && catalog && op.caseName != "Null") {
      const bool known = std::any_of(catalog->dbItems.begin(), catalog->dbItems.end(), [&](const core::DBItem& e) {
        return e.itemType == core::ItemType::Container && e.itemName == op.caseName;
      });
      if (!known) r.Fail("caseName", "no container of the catalog is named \"" + op.caseName + "\"");
    }
    if (!r.Ok()) return *r.Error();
    list.push_back(std::move(op));
  }
  out = std::move(list);
  return std::nullopt;
}

}  // namespace operations
