/*
 * Runs SQL text straight on a database file. Each call opens its own connection, runs the text and
 * closes again, so nothing but the file carries over from one call to the next.
 */
#include "tests/Classes/startup/StoreRows.h"

#include <sqlite3.h>

namespace marmot::test {

namespace {

// The database, its lock taken as the world takes it (no shared-memory file
// left beside it), closed with it.
class Raw {
public:
    explicit Raw(const std::filesystem::path& path)
    {
        // SQLite usually hands back a handle even when the open fails; it is kept for its error
        // message and closed by the destructor.
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) return;
        sqlite3_exec(m_db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    ~Raw() { sqlite3_close(m_db); }
    sqlite3* db() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

}  // namespace

std::string onStore(const std::filesystem::path& path, const std::string& sql)
{
    Raw raw(path);
    char* error = nullptr;
    if (sqlite3_exec(raw.db(), sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return "";
    const std::string said = error != nullptr ? error : sqlite3_errmsg(raw.db());
    // The message is SQLite's own allocation, already copied into `said`; freeing null does
    // nothing.
    sqlite3_free(error);
    return said;
}

std::string storeValue(const std::filesystem::path& path, const std::string& sql)
{
    Raw raw(path);
    std::string value;
    sqlite3_exec(
        raw.db(), sql.c_str(),
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] != nullptr ? values[0] : "NULL";
            // A nonzero return stops sqlite3_exec at the first row, so later rows and statements
            // do not run.
            return 1;
        },
        &value, nullptr);
    return value;
}

}  // namespace marmot::test
