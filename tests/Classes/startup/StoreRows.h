#pragma once
// The rows of a world's store file read and written straight through SQLite,
// beside the store's own road: what a test spoils, grows or reads back while
// no world holds the store.

#include <filesystem>
#include <string>

namespace marmot::test {

// Runs `sql` on the database at `path`; "" when it ran, else the database's
// complaint.
std::string onStore(const std::filesystem::path& path, const std::string& sql);
// The first column of the first row `sql` gives ("" when none, "NULL" for a
// null).
std::string storeValue(const std::filesystem::path& path, const std::string& sql);

}  // namespace marmot::test
