#pragma once
// Where the world keeps its books between runs: an SQLite database in the
// run's data folder, one row per account, per hero and per shared record (the
// ladder, the sale, the events, the other players, the clock's marks), each
// row's body the record's document (JSON, by its table in
// WorldStoreFields.h). A hero is read when he signs in or a command names
// him, never at start; every command writes the rows it changed in one
// transaction, committed (journal and data flushed to the disk) before its
// answer leaves. A row that cannot be read, or holds a value out of its
// range, is set aside in its table (kept, never read again, never deleted):
// it costs its own account, whom the login tells why, and no other.
//
// One world per store: the database's own lock on the file (exclusive
// locking), whatever name the file is reached by, so a second world refuses
// it. A symbolic link to the store, or to a folder on its way, keeps its
// target as the store. A file that is not a database, is cut short, fails
// the database's check or lacks a table or column the store reads is set
// aside under another name, unchanged, and the world starts fresh; anything
// else at the store's path (a folder, a pipe, a device, a link to nothing)
// is left as it is, and the world does not start. A document of the
// previous version (one JSON document, version 1) is moved into the
// database once, and kept aside.
//
// The file stands alone: the write-ahead log is folded into it every few
// hundred changes and whenever fold() finds changes waiting (every second in
// the run program), and at a clean stop. The store is marked as held by a
// running world until a clean stop, so a start that finds the last world
// cut off with its log missing, or finds a log it cannot read whole, says
// what may be lost since the last fold, keeps such a log aside, and goes on
// from what the file holds. A store of this world with a damaged page is
// repaired where the damage is met, and the page costs the rows it held
// (WorldStoreRepair.h).
//
// A write that fails leaves the database as it was; the world puts its
// state back to what the store holds (undo) and answers the change as not
// done.

#include <functional>
#include <memory>
#include <string>

#include "standin/world/WorldState.h"

namespace standin {

// The store's version: 2, the database. Version 1 was one JSON document.
constexpr int kWorldStoreVersion = 2;

// The kept part of a state as the previous version's document body (JSON),
// and back: the kept fields of `state` are read from the text; fields the
// text lacks keep their values. False, with the reason in `error`, for text
// that is not such a body; `state` is then unchanged. What a test writes a
// document of the previous version with, and reads one back.
std::string worldStoreText(const WorldState& state);
bool readWorldStoreText(const std::string& text, WorldState& state, std::string* error = nullptr);
// A whole document of the previous version: the first line that names it
// (its version 1, the body's length and CRC-32), then the body.
std::string worldStoreDocument(const std::string& body);

class WorldStore {
public:
    using Log = std::function<void(const std::string&)>;

    // The store in the file at `path`; lines for the world's log go to `log`.
    WorldStore(std::string path, Log log);
    // A store of the process's own, in memory, kept nowhere: a world
    // without a store keeps its books there, by the same road.
    static std::unique_ptr<WorldStore> inMemory(Log log = nullptr);

    enum class Opened {
        Fresh,      // no store yet: the state as given is its first content
        Continued,  // the kept world's shared records were read into the state
        MovedIn,    // a document of the previous version was moved into a new database
        SetAside,   // a damaged or newer file was renamed; the state as given is the content of a new one
        Failed,     // the store cannot be used (not a file, nor set aside): the world must not start
        Held,       // another world holds the store: this one must not start
    };
    // Takes the store (its database, locked) and makes `state` its world:
    // a new store gets the state's accounts, heroes and shared records; a
    // kept one gives the state its shared records, and none of its accounts
    // or heroes (the state asks for them by name: WorldState::books). A
    // file refused (not a database, damaged, newer) is renamed to
    // "<path>.damaged-<UTC time>" or "<path>.newer-<UTC time>", with one
    // line in the log that says why; a store another world holds is said in
    // one line naming the store and that world.
    Opened open(WorldState& state);
    // Writes, in one transaction, every row of `state` that differs from
    // what was last written or read: its loaded accounts and heroes, and its
    // shared records. False when it could not be written or a row is out of
    // its range: the reason is logged (once, for a failing disk, until a
    // write succeeds again) and nothing was written.
    bool keep(WorldState& state);
    // Puts what the store holds back into `state`: every loaded row as last
    // written or read, the accounts and heroes never written taken out.
    // After a keep() that failed, so the world answers from nothing it could
    // not keep.
    void undo(WorldState& state) const;
    // Folds the write-ahead log into the store's file when changes wait in
    // it, so the file alone holds every change kept (keep() does so by
    // itself every few hundred changes; the run program calls this every
    // second). A fold that fails is said once, and the changes stay kept
    // in the log.
    void fold();
    // How many kept changes keep() lets the log hold before it folds it in
    // (0: only fold() and a clean stop fold it), from open() on. What a
    // benchmark compares.
    void foldAfter(long long changes);

    const std::string& path() const { return m_path; }
    // Where a refused file, or a document moved in, was set aside ("" when
    // none was).
    const std::string& setAside() const { return m_setAside; }
    // Who holds the store when open() found it held ("" otherwise):
    // "process <pid>", as the lock on the file says.
    const std::string& holder() const { return m_holder; }

    ~WorldStore();
    WorldStore(const WorldStore&) = delete;
    WorldStore& operator=(const WorldStore&) = delete;

    class Books;

private:
    // `say`: whether the store says in the log where the world is kept.
    Opened openFile(WorldState& state, bool say = true);
    Opened moveIn(const std::string& file, WorldState& state);
    Opened setFileAside(const std::string& file, const std::string& kind, const std::string& why, WorldState& state);
    bool startOn(const std::string& file, WorldState& state, bool fresh, bool say);
    // The store's database, opened and locked, made durable and the world
    // begun in it: given the state (fresh), or giving the state its shared
    // records.
    Opened begin(const std::string& file, WorldState& state, bool fresh, bool say);
    Opened held(const std::string& file);
    Opened refused() const;
    void log(const std::string& line) const;

    std::string m_path;
    Log m_log;
    std::shared_ptr<Books> m_books;
    std::string m_holder;
    std::string m_setAside;
};

}  // namespace standin
