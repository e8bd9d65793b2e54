#pragma once
// What the world's store (WorldStore.h) does with a page of its file that
// something outside the program overwrote: a damaged page costs the rows it
// held, never the store.
//
// The damage is found where it is met: at start by the database's check of
// what a start reads (the store's marks, the shared records), and later by
// the first statement that meets it (the database answers "malformed").
// Then, once the schema is known to be this world's: the file as it was is
// copied aside ("<path>.damaged-<UTC time>", never deleted), every table is
// rebuilt in a new database beside it from the rows that can still be read
// (read by ranges of row ids, stepping over what the database cannot read;
// rows the indexes still name are tried one by one), the indexes are built
// anew from the tables, and the rebuilt database is copied over the open
// store with the database's own backup, so the world keeps its lock and
// goes on. A row lost with the page leaves a row in its place, set aside and
// holding what the indexes still knew of it (an account's name, a hero's
// name and id): its account is refused in the frozen words, and its name
// stays taken. The log says the damage and its cost in one line.

#include <functional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace standin {

struct WorldState;

class WorldStoreRepair {
public:
    using Log = std::function<void(const std::string&)>;

    // `path`: the store as the log names it.
    WorldStoreRepair(std::string path, Log log);
    ~WorldStoreRepair();
    WorldStoreRepair(const WorldStoreRepair&) = delete;
    WorldStoreRepair& operator=(const WorldStoreRepair&) = delete;

    // The store's open connection on `file`, the schema (its CREATE
    // statements, separated by ';') that makes a database this world's, and
    // the keys of its shared records (for the log, which names those lost):
    // a statement stepped by step() on it repairs the store when it meets
    // damage. Borrowed: detach() before the connection closes.
    void attach(sqlite3* db, const std::string& file, const std::string& schema,
                const std::vector<std::string>& records);
    void detach();

    // Repairs the store now when the database finds it damaged and its
    // schema is this world's; `met`: what said so. True when it was
    // repaired (the caller tries again what failed); false, with nothing
    // changed, when it is sound, not this world's, or cannot be repaired
    // (said in the log).
    bool repair(const std::string& met);
    // Repairs damage a statement met inside a transaction (which the caller
    // has rolled back since): true when it was repaired.
    bool repairMet();
    // After a repair: the accounts and heroes the state holds whose rows
    // were lost are taken out of it (they are refused from now on, as at
    // the next start). True once after each repair: the shared records are
    // then written again from the state.
    bool settle(WorldState& state);

    // The step for every statement of the store: SQLITE_ROW, SQLITE_DONE or
    // an error, as sqlite3_step; damage met outside a transaction is
    // repaired and the statement stepped again.
    static int step(sqlite3_stmt* statement);

private:
    struct Build;

    bool repairNow(const std::string& met);
    bool thisWorlds();
    void log(const std::string& line) const;

    std::string m_path;
    Log m_log;
    sqlite3* m_db = nullptr;
    std::string m_file;
    std::string m_schema;
    std::vector<std::string> m_records;
    bool m_busy = false;
    // A repair that left the database damaged: none is tried again.
    bool m_broken = false;
    // Damage a statement met inside a transaction, not repaired yet.
    std::string m_met;
    bool m_unsettled = false;
    std::set<long long> m_lostAccounts;  // rows
    std::set<long long> m_lostHeroes;    // ids
};

}  // namespace standin
