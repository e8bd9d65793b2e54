#include "standin/world/WorldStoreRepair.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

#include "standin/world/WorldState.h"
#include "standin/world/WorldStoreFiles.h"
#include "standin/world/WorldStore.h"

namespace standin {

namespace {

// The connections whose statements repair their store, by connection: a
// statement knows its connection, not the store.
std::mutex s_repairRegistryLock;
std::map<sqlite3*, WorldStoreRepair*>& repairRegistry()
{
    static std::map<sqlite3*, WorldStoreRepair*> repairs;
    return repairs;
}

bool isDamage(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

// A statement of the repair's own, stepped straight (never through
// WorldStoreRepair::step: the repair does not repair itself).
class RepairQuery {
public:
    RepairQuery(sqlite3* db, const std::string& sql)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }
    ~RepairQuery() { sqlite3_finalize(m_statement); }
    RepairQuery(const RepairQuery&) = delete;
    RepairQuery& operator=(const RepairQuery&) = delete;

    bool ready() const { return m_statement != nullptr; }
    // SQLITE_ROW, SQLITE_DONE or an error; SQLITE_MISUSE when it could not
    // be prepared.
    int step() { return m_statement ? sqlite3_step(m_statement) : SQLITE_MISUSE; }
    void reset()
    {
        if (m_statement) sqlite3_reset(m_statement);
    }
    RepairQuery& bind(int at, long long number)
    {
        if (m_statement) sqlite3_bind_int64(m_statement, at, number);
        return *this;
    }
    RepairQuery& bind(int at, sqlite3_value* value)
    {
        if (m_statement) sqlite3_bind_value(m_statement, at, value);
        return *this;
    }
    RepairQuery& bind(int at, const std::string& text)
    {
        if (m_statement) sqlite3_bind_text(m_statement, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    long long number(int column) const { return sqlite3_column_int64(m_statement, column); }
    std::string text(int column) const
    {
        const unsigned char* bytes = sqlite3_column_text(m_statement, column);
        return bytes == nullptr ? std::string()
                                : std::string(reinterpret_cast<const char*>(bytes),
                                              static_cast<size_t>(sqlite3_column_bytes(m_statement, column)));
    }
    bool null(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    sqlite3_value* value(int column) const { return sqlite3_column_value(m_statement, column); }

private:
    sqlite3_stmt* m_statement = nullptr;
};

std::string sqlName(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The database's statements, one by one, as sqlite_master keeps them.
std::set<std::string> schemaStatements(const std::string& schema)
{
    std::set<std::string> statements;
    std::istringstream in(schema);
    for (std::string one; std::getline(in, one, ';');) {
        const size_t from = one.find_first_not_of(" \n\t");
        if (from != std::string::npos) statements.insert(one.substr(from));
    }
    return statements;
}

// The database's whole check: its complaints ({"ok"} for none; empty when
// it cannot run).
std::vector<std::string> complaintsOf(sqlite3* db)
{
    std::vector<std::string> said;
    RepairQuery check(db, "PRAGMA quick_check(100000)");
    while (check.step() == SQLITE_ROW) {
        std::istringstream lines(check.text(0));
        for (std::string line; std::getline(lines, line);)
            if (line != "*** in database main ***") said.push_back(line);
    }
    return said;
}

// One database copied whole into another, page by page, with the database's
// own backup: damaged pages are copied as they are.
bool backupInto(sqlite3* into, sqlite3* from, std::string& why)
{
    sqlite3_backup* backup = sqlite3_backup_init(into, "main", from, "main");
    if (backup == nullptr) {
        why = sqlite3_errmsg(into);
        return false;
    }
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped == SQLITE_DONE && finished == SQLITE_OK) return true;
    why = sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished);
    return false;
}

bool backupToFile(sqlite3* from, const std::string& file, std::string& why)
{
    sqlite3* into = nullptr;
    const bool opened = sqlite3_open_v2(file.c_str(), &into, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (!opened) why = into ? sqlite3_errmsg(into) : "out of memory";
    const bool copied = opened && backupInto(into, from, why);
    sqlite3_close(into);
    return copied;
}

// Up to `most` names of a list, then how many more.
std::string listedNames(const std::vector<std::string>& names, size_t most = 12)
{
    std::string out;
    for (size_t i = 0; i < names.size() && i < most; ++i) out += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > most) out += " and " + std::to_string(names.size() - most) + " more";
    return out;
}

const char* const kLostRowMark = ": lost with a damaged page of the store";

}  // namespace

// ---- The rebuilt database ----

struct WorldStoreRepair::Build {
    struct Table {
        std::string name;
        std::string sql;
        std::vector<std::string> columns;  // those read and written besides the row id
        std::vector<bool> notNull;
        bool hasAside = false;
        // Every column in the order the rows hold them, the row id's own
        // named as such: how a page of the table is read by another name.
        std::string layout;
    };
    struct Index {
        std::string name;
        std::string table;
        std::string sql;  // empty for the database's own (a UNIQUE column's)
        bool partial = false;
    };
    struct Lost {
        std::map<std::string, std::string> known;  // column -> what an index still holds
    };

    sqlite3* source = nullptr;
    sqlite3* fresh = nullptr;
    std::vector<Table> tables;
    std::vector<Index> indexes;
    std::map<std::string, long long> read;                   // rows read, by table
    std::map<std::string, std::map<long long, Lost>> lost;   // rows lost, by table and row id
    std::set<std::string> damagedParts;                      // tables and indexes found damaged
    std::map<long long, std::string> roots;                  // tables and indexes by their first page
    long long reachedAgain = 0;                              // rows read beneath a damaged inner page
    bool marksLost = false;                                  // the store's marks were written anew
    bool nextIdLost = false;                                 // the next id was set anew
    std::string why;

    ~Build() { sqlite3_close(fresh); }

    bool learnSchema()
    {
        RepairQuery master(source, "SELECT type, name, tbl_name, sql, rootpage FROM sqlite_master ORDER BY rowid");
        int stepped;
        while ((stepped = master.step()) == SQLITE_ROW) {
            const std::string type = master.text(0);
            const std::string name = master.text(1);
            roots[master.number(4)] = name;
            if (name.rfind("sqlite_", 0) == 0 && type == "table") continue;
            if (type == "table") {
                tables.push_back({name, master.text(3), {}, {}, false});
            } else if (type == "index") {
                const std::string sql = master.null(3) ? std::string() : master.text(3);
                indexes.push_back({name, master.text(2), sql, sql.find(" WHERE ") != std::string::npos});
            }
        }
        if (stepped != SQLITE_DONE) {
            why = sqlite3_errmsg(source);
            return false;
        }
        for (Table& table : tables) {
            RepairQuery info(source, "PRAGMA table_info(" + sqlName(table.name) + ")");
            std::vector<std::pair<std::string, std::string>> columns;  // name, type
            std::vector<bool> notNull;
            int keys = 0;
            std::string keyColumn, keyType;
            while (info.step() == SQLITE_ROW) {
                columns.emplace_back(info.text(1), info.text(2));
                notNull.push_back(info.number(3) != 0);
                if (info.number(5) > 0) {
                    ++keys;
                    keyColumn = info.text(1);
                    keyType = info.text(2);
                }
            }
            // A column that is the row id itself is read as the row id.
            const bool aliased = keys == 1 && sqlite3_stricmp(keyType.c_str(), "INTEGER") == 0;
            for (size_t i = 0; i < columns.size(); ++i) {
                table.layout += (i == 0 ? "" : ", ") + sqlName(columns[i].first) +
                                (aliased && columns[i].first == keyColumn ? " INTEGER PRIMARY KEY" : "");
                if (aliased && columns[i].first == keyColumn) continue;
                table.columns.push_back(columns[i].first);
                table.notNull.push_back(notNull[i]);
                if (columns[i].first == "aside") table.hasAside = true;
            }
        }
        return true;
    }

    bool exec(sqlite3* db, const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
        why = error != nullptr ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        return false;
    }

    bool openFresh(const std::string& file)
    {
        std::error_code ignored;
        for (const char* end : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(file + end, ignored);
        if (sqlite3_open_v2(file.c_str(), &fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            why = fresh ? sqlite3_errmsg(fresh) : "out of memory";
            return false;
        }
        // The backup copies pages: the new database's are the store's size.
        RepairQuery size(source, "PRAGMA page_size");
        const long long pageSize = size.step() == SQLITE_ROW ? size.number(0) : 4096;
        if (!exec(fresh, "PRAGMA page_size=" + std::to_string(pageSize) +
                             ";PRAGMA journal_mode=OFF;PRAGMA synchronous=OFF;BEGIN"))
            return false;
        for (const Table& table : tables)
            if (!exec(fresh, table.sql)) return false;
        return true;
    }

    std::string columnList(const Table& table) const
    {
        std::string list = "rowid";
        for (const std::string& column : table.columns) list += ", " + sqlName(column);
        return list;
    }

    // Every row of `table` the database can read, copied; where it cannot,
    // the rows beyond are looked for by their ids.
    bool copyTable(const Table& table)
    {
        using Id = unsigned long long;  // ids counted from the least, so that steps never overflow
        const Id least = static_cast<Id>(std::numeric_limits<long long>::min());
        auto id = [least](Id counted) { return static_cast<long long>(counted + least); };
        const std::string columns = columnList(table);
        const std::string from = " FROM " + sqlName(table.name) + " NOT INDEXED";
        RepairQuery scan(source, "SELECT " + columns + from + " WHERE rowid >= ? ORDER BY rowid");
        RepairQuery probe(source, "SELECT rowid" + from + " WHERE rowid >= ? ORDER BY rowid LIMIT 1");
        std::string marks;
        for (size_t i = 0; i <= table.columns.size(); ++i) marks += i == 0 ? "?" : ", ?";
        RepairQuery insert(fresh, "INSERT INTO " + sqlName(table.name) + "(" + columns + ") VALUES(" + marks + ")");
        if (!scan.ready() || !probe.ready() || !insert.ready()) {
            why = std::string("the table ") + table.name + " cannot be read (" + sqlite3_errmsg(source) + ")";
            return false;
        }
        const Id last = ~Id(0);
        // Whether the database finds its way to the first row at `at` or
        // past it, and which.
        Id found = 0;
        bool none = false;
        auto reaches = [&](Id at) {
            probe.reset();
            probe.bind(1, id(at));
            const int stepped = probe.step();
            none = stepped == SQLITE_DONE;
            if (stepped == SQLITE_ROW) found = static_cast<Id>(probe.number(0)) - least;
            return stepped == SQLITE_ROW || stepped == SQLITE_DONE;
        };
        Id next = 0;  // the least id not looked at yet
        for (;;) {
            scan.reset();
            scan.bind(1, id(next));
            int stepped;
            while ((stepped = scan.step()) == SQLITE_ROW) {
                if (!copyRow(table, scan, insert)) return false;
                const Id read = static_cast<Id>(scan.number(0)) - least;
                if (read == last) return true;
                next = read + 1;
            }
            if (stepped == SQLITE_DONE) return true;
            damagedParts.insert(table.name);
            if (reaches(next)) {
                if (none) return true;
                // Its row is found and cannot be read: its own pages are damaged.
                lost[table.name][id(found)];
                if (found == last) return true;
                next = found + 1;
                continue;
            }
            // The way to the rows from `next` on is damaged: the least id
            // the database finds its way to again, doubling the step, then
            // halving it back. The rows between are sought by the ids the
            // indexes hold.
            const Id room = last - next;
            Id failed = 0;
            Id step = 1;
            bool reached = false;
            while (step != 0 && step <= room) {
                if (reaches(next + step)) {
                    reached = true;
                    break;
                }
                failed = step;
                step = step == room ? 0 : step > room / 2 ? room : step * 2;
            }
            if (!reached) return true;
            Id good = step;
            while (good - failed > 1) {
                const Id middle = failed + (good - failed) / 2;
                if (reaches(next + middle)) good = middle;
                else failed = middle;
            }
            next += good;
        }
    }

    bool copyRow(const Table& table, const RepairQuery& row, RepairQuery& insert)
    {
        insert.reset();
        for (size_t i = 0; i <= table.columns.size(); ++i) insert.bind(static_cast<int>(i + 1), row.value(static_cast<int>(i)));
        if (insert.step() != SQLITE_DONE) {
            why = std::string("a row of ") + table.name + " cannot be written (" + sqlite3_errmsg(fresh) + ")";
            return false;
        }
        ++read[table.name];
        lost[table.name].erase(row.number(0));
        return true;
    }

    // The rows beneath a damaged inner page of a table: its pages the
    // database's check found no longer reached ("Page N is never used"),
    // each read as a table of its own in a copy of the store (the damaged
    // file is never changed), as the database reads any table from its
    // first page. A page of another kind reads as damaged, and is passed.
    bool readUnreached(const std::vector<long long>& unreached, const std::string& scratch)
    {
        std::vector<const Table*> damagedTables;
        for (const Table& table : tables)
            if (damagedParts.count(table.name)) damagedTables.push_back(&table);
        if (unreached.empty() || damagedTables.empty()) return true;
        std::string ignored;
        if (!backupToFile(source, scratch, ignored)) return true;  // the rows beneath stay lost
        sqlite3* copy = nullptr;
        bool ok = sqlite3_open_v2(scratch.c_str(), &copy, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                  exec(copy, "PRAGMA writable_schema=ON;BEGIN");
        for (size_t t = 0; ok && t < damagedTables.size(); ++t)
            for (long long page : unreached) {
                const std::string name = "unreached_" + std::to_string(t) + "_" + std::to_string(page);
                RepairQuery add(copy, "INSERT INTO sqlite_master(type, name, tbl_name, rootpage, sql) VALUES('table', ?, ?, ?, ?)");
                add.bind(1, name).bind(2, name).bind(3, page).bind(4, "CREATE TABLE " + name + "(" + damagedTables[t]->layout + ")");
                ok = add.step() == SQLITE_DONE;
                if (!ok) break;
            }
        ok = ok && exec(copy, "COMMIT");
        sqlite3_close(copy);
        copy = nullptr;
        // Opened again, so the pages are read as the tables just named.
        if (ok && sqlite3_open_v2(scratch.c_str(), &copy, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            for (size_t t = 0; t < damagedTables.size(); ++t) {
                const Table& table = *damagedTables[t];
                std::string marks;
                for (size_t i = 0; i <= table.columns.size(); ++i) marks += i == 0 ? "?" : ", ?";
                RepairQuery insert(fresh, "INSERT OR IGNORE INTO " + sqlName(table.name) + "(" + columnList(table) +
                                              ") VALUES(" + marks + ")");
                for (long long page : unreached) {
                    const std::string name = "unreached_" + std::to_string(t) + "_" + std::to_string(page);
                    RepairQuery rows(copy, "SELECT " + columnList(table) + " FROM " + name);
                    while (rows.step() == SQLITE_ROW) {
                        insert.reset();
                        for (size_t i = 0; i <= table.columns.size(); ++i)
                            insert.bind(static_cast<int>(i + 1), rows.value(static_cast<int>(i)));
                        if (insert.step() == SQLITE_DONE && sqlite3_changes(fresh) == 1) {
                            ++read[table.name];
                            ++reachedAgain;
                            lost[table.name].erase(rows.number(0));
                        }
                    }
                }
            }
        }
        sqlite3_close(copy);
        std::error_code gone;
        for (const char* end : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(scratch + end, gone);
        return true;
    }

    // The rows the indexes of `table` name that were not read: read one by
    // one, and those that cannot be are lost, with what the indexes know.
    bool seekNamed(const Table& table)
    {
        std::map<long long, std::map<std::string, std::string>> named;
        for (const Index& index : indexes) {
            // An index with a condition cannot be read alone.
            if (index.table != table.name || index.partial) continue;
            std::vector<std::string> columns;
            RepairQuery info(source, "PRAGMA index_info(" + sqlName(index.name) + ")");
            while (info.step() == SQLITE_ROW) columns.push_back(info.text(2));
            std::string list = "rowid";
            for (const std::string& column : columns) list += ", " + sqlName(column);
            RepairQuery entries(source, "SELECT " + list + " FROM " + sqlName(table.name) + " INDEXED BY " +
                                      sqlName(index.name) + " ORDER BY " + sqlName(columns.empty() ? "rowid" : columns[0]));
            int stepped;
            while ((stepped = entries.step()) == SQLITE_ROW)
                for (size_t i = 0; i < columns.size(); ++i)
                    if (!entries.null(static_cast<int>(i + 1)))
                        named[entries.number(0)][columns[i]] = entries.text(static_cast<int>(i + 1));
            if (stepped != SQLITE_DONE) damagedParts.insert(index.name);
        }
        RepairQuery copied(fresh, "SELECT 1 FROM " + sqlName(table.name) + " WHERE rowid = ?");
        RepairQuery one(source, "SELECT " + columnList(table) + " FROM " + sqlName(table.name) + " NOT INDEXED WHERE rowid = ?");
        std::string marks;
        for (size_t i = 0; i <= table.columns.size(); ++i) marks += i == 0 ? "?" : ", ?";
        RepairQuery insert(fresh, "INSERT INTO " + sqlName(table.name) + "(" + columnList(table) + ") VALUES(" + marks + ")");
        auto& lostHere = lost[table.name];
        for (const auto& entry : named) {
            copied.reset();
            copied.bind(1, entry.first);
            if (copied.step() == SQLITE_ROW) continue;
            one.reset();
            one.bind(1, entry.first);
            const int stepped = one.step();
            if (stepped == SQLITE_ROW) {
                if (!copyRow(table, one, insert)) return false;
                continue;
            }
            if (stepped == SQLITE_DONE) continue;  // an index entry of no row: the index was wrong
            damagedParts.insert(table.name);
            for (const auto& known : entry.second) lostHere[entry.first].known[known.first] = known.second;
        }
        // A row found and lost keeps what the indexes knew of it.
        for (auto& row : lostHere) {
            auto found = named.find(row.first);
            if (found != named.end())
                for (const auto& known : found->second) row.second.known.insert(known);
        }
        return true;
    }

    // In the place of each lost row, a row set aside with what is known of
    // it: its id and the names the indexes held stay taken.
    bool markLost(const Table& table)
    {
        if (!table.hasAside) return true;
        const std::string stamp = worldStoreStamp() + kLostRowMark;
        for (const auto& row : lost[table.name]) {
            std::string columns = "rowid";
            std::string marks = "?";
            std::vector<std::string> values;
            for (size_t i = 0; i < table.columns.size(); ++i) {
                const std::string& column = table.columns[i];
                auto known = row.second.known.find(column);
                std::string value;
                if (column == "aside") value = stamp;
                else if (known != row.second.known.end()) value = known->second;
                else if (!table.notNull[i]) continue;
                columns += ", " + sqlName(column);
                marks += ", ?";
                values.push_back(value);
            }
            RepairQuery insert(fresh, "INSERT OR IGNORE INTO " + sqlName(table.name) + "(" + columns + ") VALUES(" + marks + ")");
            insert.bind(1, row.first);
            for (size_t i = 0; i < values.size(); ++i) insert.bind(static_cast<int>(i + 2), values[i]);
            if (insert.step() != SQLITE_DONE) {
                why = std::string("a lost row of ") + table.name + " cannot be marked (" + sqlite3_errmsg(fresh) + ")";
                return false;
            }
        }
        return true;
    }

    bool build(const std::string& file, const std::vector<long long>& unreached)
    {
        if (!openFresh(file)) return false;
        for (const Table& table : tables)
            if (!copyTable(table)) return false;
        if (!readUnreached(unreached, file + "-unreached")) return false;
        for (const Table& table : tables)
            if (!seekNamed(table)) return false;
        for (const Index& index : indexes)
            if (!index.sql.empty() && !exec(fresh, index.sql)) return false;
        for (const Table& table : tables)
            if (!markLost(table)) return false;
        // The store's marks, when their page went with them; and the next id
        // the world hands out, when its record went: past every id the heroes
        // hold (those of bench companions, counted from 3e9, aside), so no
        // new record takes one.
        const std::string version = std::to_string(kWorldStoreVersion);
        {
            RepairQuery marks(fresh, "SELECT count(*) FROM meta WHERE key IN ('store', 'version')");
            marksLost = marks.step() == SQLITE_ROW && marks.number(0) < 2;
            RepairQuery next(fresh, "SELECT count(*) FROM shared WHERE key = 'nextId' AND aside IS NULL");
            nextIdLost = next.step() == SQLITE_ROW && next.number(0) == 0;
        }
        return exec(fresh,
                    "INSERT OR IGNORE INTO meta VALUES('store', 'standin-world'), ('version', '" + version + "');"
                    "INSERT INTO shared(key, body) SELECT 'nextId', CAST(max(1000, ifnull((SELECT max(id) FROM heroes), 0) + 1,"
                    " ifnull((SELECT max(j.value) FROM heroes, json_tree(CASE WHEN heroes.aside IS NULL AND json_valid(heroes.body)"
                    " THEN heroes.body ELSE '{}' END) AS j WHERE j.key = 'id' AND j.type = 'integer' AND j.value < 3000000000),"
                    " 0) + 1)"
                    " AS TEXT) WHERE NOT EXISTS (SELECT 1 FROM shared WHERE key = 'nextId' AND aside IS NULL)"
                    ";"
                    "COMMIT") &&
               complaintsOf(fresh) == std::vector<std::string>{"ok"};
    }
};

// ---- The repair ----

WorldStoreRepair::WorldStoreRepair(std::string path, Log log) : m_path(std::move(path)), m_log(std::move(log)) {}

WorldStoreRepair::~WorldStoreRepair()
{
    detach();
}

void WorldStoreRepair::attach(sqlite3* db, const std::string& file, const std::string& schema,
                              const std::vector<std::string>& records)
{
    m_records = records;
    detach();
    if (db == nullptr || file.empty()) return;
    m_db = db;
    m_file = file;
    m_schema = schema;
    std::lock_guard<std::mutex> hold(s_repairRegistryLock);
    repairRegistry()[db] = this;
}

void WorldStoreRepair::detach()
{
    if (m_db == nullptr) return;
    std::lock_guard<std::mutex> hold(s_repairRegistryLock);
    auto found = repairRegistry().find(m_db);
    if (found != repairRegistry().end() && found->second == this) repairRegistry().erase(found);
    m_db = nullptr;
}

int WorldStoreRepair::step(sqlite3_stmt* statement)
{
    const int stepped = sqlite3_step(statement);
    if (!isDamage(stepped)) return stepped;
    sqlite3* db = sqlite3_db_handle(statement);
    WorldStoreRepair* repair = nullptr;
    {
        std::lock_guard<std::mutex> hold(s_repairRegistryLock);
        auto found = repairRegistry().find(db);
        if (found != repairRegistry().end()) repair = found->second;
    }
    if (repair == nullptr || repair->m_busy) return stepped;
    const std::string met = sqlite3_errmsg(db);
    // Inside a transaction the writer rolls back first, then asks.
    if (!sqlite3_get_autocommit(db)) {
        repair->m_met = met;
        return stepped;
    }
    if (!repair->repair(met)) return stepped;
    sqlite3_reset(statement);
    return sqlite3_step(statement);
}

bool WorldStoreRepair::repairMet()
{
    if (m_met.empty()) return false;
    const std::string met = m_met;
    m_met.clear();
    return repair(met);
}

bool WorldStoreRepair::settle(WorldState& state)
{
    if (!m_unsettled) return false;
    m_unsettled = false;
    for (auto account = state.accounts.begin(); account != state.accounts.end();)
        account = account->row != 0 && m_lostAccounts.count(account->row) ? state.accounts.erase(account) : std::next(account);
    for (auto hero = state.characters.begin(); hero != state.characters.end();)
        hero = m_lostHeroes.count(hero->first) ? state.characters.erase(hero) : std::next(hero);
    return true;
}

bool WorldStoreRepair::repair(const std::string& met)
{
    if (m_db == nullptr || m_busy || m_broken) return false;
    m_busy = true;
    const bool repaired = repairNow(met);
    m_busy = false;
    return repaired;
}

bool WorldStoreRepair::thisWorlds()
{
    std::set<std::string> kept;
    RepairQuery master(m_db, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL");
    int stepped;
    while ((stepped = master.step()) == SQLITE_ROW) kept.insert(master.text(0));
    if (stepped != SQLITE_DONE || kept != schemaStatements(m_schema)) return false;
    // A newer world's store is that world's to repair (its marks, when they
    // can be read, say whose it is).
    RepairQuery version(m_db, "SELECT value FROM meta WHERE key = 'version'");
    return version.step() != SQLITE_ROW || version.text(0) == std::to_string(kWorldStoreVersion);
}

bool WorldStoreRepair::repairNow(const std::string& met)
{
    // Nothing of the store is read or written under way: every statement
    // of the connection is put back to its start, its transaction undone.
    for (sqlite3_stmt* statement = sqlite3_next_stmt(m_db, nullptr); statement != nullptr;
         statement = sqlite3_next_stmt(m_db, statement))
        sqlite3_reset(statement);
    if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Nothing is written to a database before it is known to be this world's.
    if (!thisWorlds()) return false;
    const std::vector<std::string> complaints = complaintsOf(m_db);
    if (complaints.empty() || complaints == std::vector<std::string>{"ok"}) return false;

    const std::string aside = worldStoreFreshName(m_file, ".damaged-");
    std::string why;
    if (!backupToFile(m_db, aside, why)) {
        m_broken = true;
        log("the world's store " + m_path + " is damaged (" + met + ") and cannot be copied aside (" + why +
            "); it is left as it is, and what cannot be read is refused");
        return false;
    }
    worldStoreFlushFolderOf(aside);

    std::vector<long long> unreached;
    for (const std::string& complaint : complaints) {
        long long page = 0;
        if (complaint.find(" is never used") != std::string::npos && std::sscanf(complaint.c_str(), "Page %lld", &page) == 1)
            unreached.push_back(page);
    }
    Build build;
    build.source = m_db;
    const std::string building = m_file + ".repairing";
    bool built = build.learnSchema() && build.build(building, unreached);
    if (built && !backupInto(m_db, build.fresh, build.why)) built = false;
    sqlite3_close(build.fresh);
    build.fresh = nullptr;
    std::error_code ignored;
    std::filesystem::remove(building, ignored);
    if (!built || complaintsOf(m_db) != std::vector<std::string>{"ok"}) {
        m_broken = true;
        log("the world's store " + m_path + " is damaged (" + met + "; " + complaints.front() +
            ") and cannot be repaired (" + (build.why.empty() ? std::string("still damaged") : build.why) +
            "); a copy is kept aside as " + aside + "; what cannot be read is refused");
        return false;
    }

    // What it cost, by table: the accounts refused for it by name.
    std::vector<std::string> costs;
    std::vector<std::string> refused;
    std::map<long long, std::string> heroNames;
    for (const auto& row : build.lost["heroes"]) {
        m_lostHeroes.insert(row.first);
        auto name = row.second.known.find("name");
        heroNames[row.first] = name != row.second.known.end() ? name->second : std::string();
    }
    for (const auto& row : build.lost["accounts"]) {
        m_lostAccounts.insert(row.first);
        auto name = row.second.known.find("name");
        refused.push_back((name != row.second.known.end() ? name->second : "row " + std::to_string(row.first)) +
                          " (its account's row)");
    }
    if (!heroNames.empty()) {
        RepairQuery owner(m_db, "SELECT name FROM accounts WHERE aside IS NULL AND json_valid(body)"
                          " AND json_extract(body, '$.characterId') = ?");
        for (const auto& hero : heroNames) {
            owner.reset();
            owner.bind(1, hero.first);
            const std::string whose = owner.step() == SQLITE_ROW ? owner.text(0) : std::string("no account");
            refused.push_back(whose + " (hero " + std::to_string(hero.first) +
                              (hero.second.empty() ? std::string() : " " + hero.second) + ")");
        }
    }
    if (!refused.empty())
        costs.push_back("accounts refused in the frozen words: " + listedNames(refused));
    std::vector<std::string> afresh;
    {
        RepairQuery live(m_db, "SELECT 1 FROM shared WHERE key = ? AND aside IS NULL");
        for (const std::string& key : m_records) {
            live.reset();
            live.bind(1, key);
            if (live.step() != SQLITE_ROW) afresh.push_back(key);
        }
    }
    if (!afresh.empty()) costs.push_back("shared records that start afresh: " + listedNames(afresh));
    if (build.marksLost) costs.push_back("the store's marks, written anew");
    if (build.nextIdLost) costs.push_back("the next id, set past every id the heroes hold");
    // The parts the database's check names: by their first page ("Tree N"),
    // or the first page itself.
    for (const std::string& complaint : complaints) {
        long long page = 0;
        if (std::sscanf(complaint.c_str(), "Tree %lld", &page) == 1 ||
            (std::sscanf(complaint.c_str(), "Page %lld", &page) == 1 && complaint.find(" is never used") == std::string::npos))
            if (build.roots.count(page)) build.damagedParts.insert(build.roots[page]);
    }
    std::vector<std::string> parts(build.damagedParts.begin(), build.damagedParts.end());
    std::vector<std::string> tablesRead;
    for (const auto& table : build.tables)
        tablesRead.push_back(table.name + " " + std::to_string(build.read[table.name]));
    log("the world's store " + m_path + " was damaged (" + (parts.empty() ? std::string("its pages") : listedNames(parts)) +
        ": " + complaints.front() + "); a copy is kept aside as " + aside +
        "; rebuilt from the rows that could be read (" + listedNames(tablesRead) +
        (build.reachedAgain > 0 ? ", " + std::to_string(build.reachedAgain) + " of them beneath the damaged page" : "") +
        "), indexes anew; it cost " +
        (costs.empty() ? std::string("nothing kept") : listedNames(costs)));
    m_unsettled = true;
    return true;
}

void WorldStoreRepair::log(const std::string& line) const
{
    if (m_log) m_log(line);
}

}  // namespace standin
