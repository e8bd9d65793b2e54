#pragma once
// Where the world keeps its books between runs: one document in a file of the
// run's data folder, replaced whole on every change (written beside it,
// flushed to the disk, renamed over it, the folder flushed), so a world
// killed at any moment leaves the last document whole and a new world reads
// exactly what the last answer was made from. The document holds every field
// of WorldState a run changes (WorldStoreFields.h): accounts, heroes and all
// they hold, the other players, the ladder, the sale, the events and the
// clock's marks. A document that is damaged, or written by a newer world, is
// set aside under another name, never deleted, and the world starts fresh.
//
// One world per store: a store is held by the world that opened it, through
// a lock on "<path>.lock" (flock, let go by the system when the process ends
// however it ends), and a second world refuses it. A write that fails leaves
// the last document as it was; the world puts its state back to what the
// store holds (undo) and answers the change as not done.

#include <functional>
#include <string>

#include "standin/world/WorldState.h"

namespace standin {

// The document's version: a world reads documents up to its own.
constexpr int kWorldStoreVersion = 1;

// The kept part of a state as the store's document body (JSON), and back: the
// kept fields of `state` are read from the text; fields the text lacks (added
// since it was written) keep their values. False, with the reason in
// `error`, for text that is not such a body; `state` is then unchanged.
std::string worldStoreText(const WorldState& state);
bool readWorldStoreText(const std::string& text, WorldState& state, std::string* error = nullptr);

class WorldStore {
public:
    using Log = std::function<void(const std::string&)>;

    // The store in the file at `path`; lines for the world's log go to `log`.
    WorldStore(std::string path, Log log);

    enum class Opened {
        Fresh,      // no document yet: the state is as it was given
        Continued,  // the kept world was read into the state
        SetAside,   // a damaged or newer document was renamed; the state is as given
        Failed,     // a document that could not be read nor set aside: the world must not start
        Held,       // another world holds the store: this one must not start
    };
    // Takes the store's lock, then reads the kept world into `state` (its
    // kept fields; what each start sets afresh stays as given). A document
    // refused (damaged, out of range, not a regular file, newer) is renamed
    // to "<path>.damaged-<UTC time>" or "<path>.newer-<UTC time>", with one
    // line in the log that says why. A store another world holds is said in
    // one line naming the store and that world.
    Opened open(WorldState& state);
    // Writes the state when its kept part differs from what was last written
    // (taking the lock first when open() did not). False when it could not be
    // written: the reason is logged once, until a write succeeds again.
    bool keep(const WorldState& state);
    // Puts what the store holds back into `state`'s kept fields: the document
    // last written or read, or, before any, the state first given to keep()
    // (what a fresh world starts from). After a keep() that failed, so the
    // world answers from nothing it could not keep.
    void undo(WorldState& state) const;

    const std::string& path() const { return m_path; }
    // Where a refused document was set aside ("" when none was).
    const std::string& setAside() const { return m_setAside; }
    // Who holds the store when open() found it held ("" otherwise), as its
    // lock file says: "process <pid>, since <UTC time>".
    const std::string& holder() const { return m_holder; }

    ~WorldStore();
    WorldStore(const WorldStore&) = delete;
    WorldStore& operator=(const WorldStore&) = delete;

private:
    bool hold();
    bool write(const std::string& document, std::string& error);
    void log(const std::string& line) const;

    std::string m_path;
    Log m_log;
    int m_lock = -1;        // the lock file, held while this store lives
    std::string m_holder;
    bool m_holding = false;  // what the store holds is known (read, or first given)
    std::string m_written;   // the body last written or read ("" before any)
    std::string m_first;     // the body first given to keep() before any was
    std::string m_lastError;
    std::string m_setAside;
};

}  // namespace standin
