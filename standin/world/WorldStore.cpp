#include "standin/world/WorldStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/WorldAccounts.h"
#include "standin/world/WorldRanges.h"
#include "standin/world/WorldStoreRecords.h"
#include "standin/world/WorldStoreFiles.h"
#include "standin/world/WorldStoreRepair.h"

namespace standin {

using storerecords::putBack;
using storerecords::Reader;
using storerecords::Same;
using storerecords::Writer;
using storerecords::zipFields;

namespace {

// ---- The previous version: one document ----

// The document's first line: what it is, its version, the body's length in
// bytes and its CRC-32, so a body cut short or changed is told from a whole one.
const char* const kMagic = "standin-world-store";
constexpr int kDocumentVersion = 1;

uint32_t checksum(const std::string& body)
{
    return static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
}

enum class Verdict { Whole, Damaged, Newer };

// The body of a document, or why it is refused.
Verdict bodyOf(const std::string& document, std::string& body, std::string& why)
{
    const size_t end = document.find('\n');
    std::istringstream header(document.substr(0, end == std::string::npos ? 0 : end));
    std::string magic;
    long long version = 0;
    long long length = -1;
    std::string sum;
    if (end == std::string::npos || !(header >> magic >> version >> length >> sum) || magic != kMagic) {
        why = "it is not a store of this world";
        return Verdict::Damaged;
    }
    if (version > kDocumentVersion) {
        why = "a document of version " + std::to_string(version) + ", this world reads up to " +
              std::to_string(kDocumentVersion);
        return Verdict::Newer;
    }
    if (version < 1) {
        why = "its version " + std::to_string(version) + " is unknown";
        return Verdict::Damaged;
    }
    body = document.substr(end + 1);
    if (length < 0 || static_cast<unsigned long long>(length) != body.size()) {
        why = "it holds " + std::to_string(body.size()) + " bytes where its header says " + std::to_string(length);
        return Verdict::Damaged;
    }
    char expected[16];
    std::snprintf(expected, sizeof expected, "%08x", static_cast<unsigned>(checksum(body)));
    if (sum != expected) {
        why = "its checksum does not match";
        return Verdict::Damaged;
    }
    return Verdict::Whole;
}

// JSON text as the store reads it: duplicate keys refused, and whatever the
// reader throws on (nesting past its stack limit, memory) is text this world
// cannot use, like any other.
bool parseJson(const std::string& text, Json::Value& root, std::string& why)
{
    try {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        builder["rejectDupKeys"] = true;
        std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
        std::string error;
        if (parser->parse(text.data(), text.data() + text.size(), &root, &error)) return true;
        why = "it is not JSON (" + error.substr(0, error.find('\n')) + ")";
    } catch (const std::exception& problem) {
        why = std::string("it cannot be read (") + problem.what() + ")";
    }
    return false;
}

// A row's body: compact JSON, UTF-8 as it is.
std::string compactText(const Json::Value& value)
{
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder made;
        made["indentation"] = "";
        made["emitUTF8"] = true;
        return made;
    }();
    return Json::writeString(builder, value);
}

// What stands at a path that is not a regular file, in words.
std::string kindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The rows of the shared records: every kept field of WorldState but the
// accounts and heroes, which have rows of their own.
bool sharedField(const WorldStoreNames& names, size_t i)
{
    return names.kept(i) && names.name(i) != "accounts" && names.name(i) != "characters";
}

std::vector<std::string> sharedKeys()
{
    std::vector<std::string> keys;
    WorldState probe;
    zipFields(probe, probe, [&keys](const WorldStoreNames& names, size_t i, const auto&, const auto&) {
        if (sharedField(names, i)) keys.push_back(names.name(i));
    });
    return keys;
}

// Whether a record lies within the world's ranges (WorldRanges.h), the one
// table the commands, the writer and the reader go by: an account, a hero
// with all he holds, or a shared record `key` of a state (checked within a
// state that holds nothing else, so the reason names its place there).
bool inRange(const std::string&, const WorldAccount& account, std::string& why)
{
    return worldInRange(account, &why);
}
bool inRange(const std::string&, const WorldCharacter& hero, std::string& why)
{
    return worldInRange(hero, &why);
}
template <class T>
bool inRange(const std::string& key, const T& shared, std::string& why)
{
    WorldState alone;
    zipFields(alone, alone, [&](const WorldStoreNames& names, size_t i, auto& field, const auto&) {
        if constexpr (std::is_same<std::decay_t<decltype(field)>, T>::value)
            if (names.name(i) == key) putBack(field, shared);
    });
    return worldInRange(alone, &why);
}

// A record's row body, when it lies within its ranges, so nothing written is
// refused when read; false, with why, for one the reader would refuse.
template <class T>
bool encode(const std::string& key, const T& record, std::string& body, std::string& why)
{
    if (!inRange(key, record, why)) return false;
    body = compactText(Writer::value(record));
    return true;
}

// A row body read into `record` (its kept fields; those the body lacks keep
// their values) and checked against its ranges, or why not.
template <class T>
bool decode(const std::string& key, const std::string& body, T& record, std::string& why)
{
    Json::Value json;
    if (!parseJson(body, json, why)) return false;
    Reader reader;
    return reader.read(json, record, why) && inRange(key, record, why);
}

}  // namespace

// ---- The database ----

namespace storedb {

// A statement prepared once and kept; reset after each use. One the
// database could not prepare (a table it lacks, a page it cannot read) is
// kept as its error: every use of it fails with that error, and the next
// asking prepares it again.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        m_rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
        if (m_rc == SQLITE_OK && m_statement == nullptr) m_rc = SQLITE_MISUSE;
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ready() const { return m_rc == SQLITE_OK; }
    // SQLITE_OK, or why it could not be prepared.
    int failure() const { return m_rc; }
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
    int m_rc = SQLITE_OK;
};

// One use of a kept statement: bound, stepped, reset when it goes. A use of
// a statement that was not prepared binds nothing and steps to its error.
class Use {
public:
    explicit Use(Statement& statement)
        : m_statement(statement.ready() ? statement.get() : nullptr), m_failure(statement.failure())
    {
    }
    ~Use()
    {
        if (m_statement == nullptr) return;
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    Use& bind(const std::string& text)
    {
        if (m_statement != nullptr)
            sqlite3_bind_text(m_statement, ++m_at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Use& bind(long long number)
    {
        if (m_statement != nullptr) sqlite3_bind_int64(m_statement, ++m_at, number);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error; a damaged page met on the way is
    // repaired first where it can be (WorldStoreRepair.h).
    int step() { return m_statement != nullptr ? WorldStoreRepair::step(m_statement) : m_failure; }
    long long number(int column) const { return sqlite3_column_int64(m_statement, column); }
    bool null(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    std::string text(int column) const
    {
        const unsigned char* bytes = sqlite3_column_text(m_statement, column);
        const int size = sqlite3_column_bytes(m_statement, column);
        return bytes == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(bytes), size);
    }

private:
    sqlite3_stmt* m_statement;
    int m_failure;
    int m_at = 0;
};

}  // namespace storedb

using storedb::Statement;
using storedb::Use;

namespace {

// How many kept changes the log holds at most before it is folded into the
// file; the run program folds whatever waits every second besides.
constexpr long long kFoldAfter = 256;

const char* const kSchema =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE accounts(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, token TEXT NOT NULL,"
    " body TEXT NOT NULL, aside TEXT);"
    "CREATE INDEX accounts_token ON accounts(token);"
    "CREATE TABLE heroes(id INTEGER PRIMARY KEY, name TEXT NOT NULL, body TEXT NOT NULL, aside TEXT);"
    "CREATE INDEX heroes_name ON heroes(name);"
    "CREATE TABLE shared(id INTEGER PRIMARY KEY, key TEXT NOT NULL, body TEXT NOT NULL, aside TEXT);"
    "CREATE UNIQUE INDEX shared_key ON shared(key) WHERE aside IS NULL;";

// What the database says of its last error, with the system's own words
// where a system call failed (a full disk, a file-size limit): the
// database's record of them, or `seen`, the errno the failed call left.
std::string errorOf(sqlite3* db, int seen = 0)
{
    if (db == nullptr) return "no database";
    std::string text = sqlite3_errmsg(db);
    const int code = sqlite3_extended_errcode(db) & 0xff;
    const int system = sqlite3_system_errno(db) != 0 ? sqlite3_system_errno(db) : seen;
    if (system != 0 && (code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_CANTOPEN))
        text += " (" + std::string(std::strerror(system)) + ")";
    return text;
}

// The first column of the first row `sql` gives, into `value` ("" for none);
// the database's result of the call.
int firstValue(sqlite3* db, const char* sql, std::string& value)
{
    value.clear();
    const int done = sqlite3_exec(
        db, sql,
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] != nullptr ? values[0] : "";
            return 1;
        },
        &value, nullptr);
    // Stopped after the first row, as asked.
    return done == SQLITE_ABORT ? SQLITE_OK : done;
}

// The process that holds POSIX locks on a file, as the system lists them
// (never by opening the file: closing it would drop this process's own
// locks on it); 0 when none is listed.
long long lockHolder(const std::string& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return 0;
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string number, kind, advisory, access, pid, where;
        if (!(words >> number >> kind)) continue;
        if (kind == "->") words >> kind;  // a waiter
        if (!(words >> advisory >> access >> pid >> where)) continue;
        if (kind == "POSIX" && where == device) return std::atoll(pid.c_str());
    }
    return 0;
}

// ---- What the file and its write-ahead log hold, read from their bytes ----

uint32_t bigEndian(const unsigned char* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

// The first `size` bytes of a file ("" when it cannot be read).
std::string headOf(const std::string& file, size_t size)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes(size, '\0');
    in.read(&bytes[0], static_cast<std::streamsize>(size));
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

const char kDatabaseMagic[] = "SQLite format 3";

// A database file whose changes go through a write-ahead log (its header's
// read and write versions 2): what it holds past its last fold is in the log.
bool keptThroughLog(const std::string& file)
{
    const std::string head = headOf(file, 20);
    return head.size() == 20 && head.compare(0, sizeof kDatabaseMagic, std::string(kDatabaseMagic, sizeof kDatabaseMagic)) == 0 &&
           head[18] == 2 && head[19] == 2;
}

// Why a file that begins as a database cannot be read, in words that name
// the damage: cut short of the pages its header counts, or what the
// database says; "" for a file that is no database at all.
std::string databaseDamage(const std::string& file, const std::string& said)
{
    const std::string head = headOf(file, 100);
    if (head.size() < 100 || head.compare(0, sizeof kDatabaseMagic, std::string(kDatabaseMagic, sizeof kDatabaseMagic)) != 0)
        return "";
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
    const unsigned pageSize = (unsigned(bytes[16]) << 8 | bytes[17]) == 1 ? 65536u : (unsigned(bytes[16]) << 8 | bytes[17]);
    const unsigned long long pages = bigEndian(bytes + 28);
    std::error_code failed;
    const unsigned long long size = std::filesystem::file_size(file, failed);
    // The page count is the header's own only where it says so (its change
    // counter and the count's are the same).
    if (!failed && pageSize >= 512 && bigEndian(bytes + 24) == bigEndian(bytes + 92) && size < pages * pageSize)
        return "it is cut short: " + std::to_string(size) + " bytes where its header counts " + std::to_string(pages) +
               " pages of " + std::to_string(pageSize) + " bytes";
    return "the database cannot read it: " + said;
}

// What a store's write-ahead log holds, read as the database reads it: a
// header and frames, each frame a page under the header's salts and a
// running checksum; a frame that ends a transaction says so. The database
// stops at the first frame that fails (and ignores a log whose header
// fails) without a word: this is how the world finds out.
struct LogState {
    enum Kind {
        Missing,     // no log beside the file
        Whole,       // every frame of this log's run reads
        Unreadable,  // nothing in it can be read: its header or its first frame is damaged
        CutShort,    // it reads up to a point: a frame cut short or damaged
    } kind = Missing;
    std::string why;
    long long changes = 0;  // transactions that read whole
};

void logChecksum(bool big, const unsigned char* bytes, size_t size, uint32_t& first, uint32_t& second)
{
    for (size_t at = 0; at + 8 <= size; at += 8) {
        uint32_t x = 0;
        uint32_t y = 0;
        if (big) {
            x = bigEndian(bytes + at);
            y = bigEndian(bytes + at + 4);
        } else {
            std::memcpy(&x, bytes + at, 4);
            std::memcpy(&y, bytes + at + 4, 4);
        }
        first += x + second;
        second += y + first;
    }
}

LogState examineLog(const std::string& log)
{
    LogState state;
    std::ifstream in(log, std::ios::binary);
    if (!in) {
        std::error_code ignored;
        if (std::filesystem::exists(std::filesystem::symlink_status(log, ignored))) {
            state.kind = LogState::Unreadable;
            state.why = std::string("it cannot be opened: ") + std::strerror(errno);
        }
        return state;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    state.kind = LogState::Whole;
    // Empty: folded in and cut back, as the world leaves it.
    if (bytes.empty()) return state;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const uint32_t magic = bytes.size() >= 32 ? bigEndian(data) : 0;
    const uint32_t pageSize = bytes.size() >= 32 ? bigEndian(data + 8) : 0;
    const bool big = (magic & 1) != 0;
    uint32_t first = 0;
    uint32_t second = 0;
    if (bytes.size() >= 32) logChecksum(big, data, 24, first, second);
    if (bytes.size() < 32 || (magic & ~1u) != 0x377f0682u || bigEndian(data + 4) != 3007000 || pageSize < 512 ||
        pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 || first != bigEndian(data + 24) ||
        second != bigEndian(data + 28)) {
        state.kind = LogState::Unreadable;
        state.why = "its header is damaged";
        return state;
    }
    const size_t frame = 24 + pageSize;
    size_t at = 32;
    long long frames = 0;
    for (; at + frame <= bytes.size(); at += frame, ++frames) {
        const unsigned char* head = data + at;
        // Another run's frames: the log ends before them.
        if (std::memcmp(head + 8, data + 16, 8) != 0) return state;
        uint32_t a = first;
        uint32_t b = second;
        logChecksum(big, head, 8, a, b);
        logChecksum(big, head + 24, pageSize, a, b);
        if (bigEndian(head) == 0 || a != bigEndian(head + 16) || b != bigEndian(head + 20)) break;
        first = a;
        second = b;
        if (bigEndian(head + 4) != 0) ++state.changes;
    }
    if (at == bytes.size()) return state;
    // A frame that does not read, where the world was killed as it wrote
    // it: the change in flight, never answered, and the end of the log as
    // the database reads it. It is the run's last (nothing after it bears
    // its salts), written up to where the system stops a write that a kill
    // cuts: after the frame's header, or at a page of the file.
    const bool damaged = at + frame <= bytes.size();
    const bool runGoesOn = at + 2 * frame <= bytes.size() && std::memcmp(data + at + frame + 8, data + 16, 8) == 0;
    const size_t tail = bytes.size() - at;
    if (!damaged && tail >= 16 && std::memcmp(data + at + 8, data + 16, 8) != 0) return state;
    if (damaged ? !runGoesOn : tail == 24 || (tail > 24 && bytes.size() % 4096 == 0)) return state;
    if (frames == 0 && damaged) {
        state.kind = LogState::Unreadable;
        state.why = "its first frame is damaged";
        return state;
    }
    state.kind = LogState::CutShort;
    state.why = damaged ? "its frame " + std::to_string(frames + 1) + " is damaged"
                        : "it ends in " + std::to_string(bytes.size() - at) + " bytes of a frame of " +
                              std::to_string(frame);
    return state;
}

// A time as the log says it.
std::string utcText(std::time_t when)
{
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

}  // namespace

// ---- The books: the database and what was last written of each row ----

class WorldStore::Books : public WorldBooks {
public:
    Books(std::string path, Log log) : m_path(std::move(path)), m_log(std::move(log)) {}
    ~Books() override { close(); }

    enum class Lock { Taken, Held, NotADatabase, Failed };
    // Opens the database in `file` ("" for one in memory) and takes its
    // lock for as long as it is open.
    Lock open(const std::string& file, std::string& why)
    {
        const std::string name = file.empty() ? ":memory:" : file;
        std::error_code ignored;
        m_logWasThere = !file.empty() && std::filesystem::exists(std::filesystem::symlink_status(file + "-wal", ignored));
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
        if (sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
            why = errorOf(m_db);
            close();
            return Lock::Failed;
        }
        sqlite3_extended_result_codes(m_db, 1);
        if (file.empty()) return Lock::Taken;
        m_file = file;
        // Closed before it is known as a store of this world, the database
        // folds nothing into the file and leaves its log where it is.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        m_repair.attach(m_db, file, kSchema, sharedKeys());
        // The lock is the database's own, on the file itself, held from now
        // on: a second world fails here whatever name it reaches the file
        // by. Nothing is written yet: a file that proves no store of this
        // world is set aside as it was found.
        for (const char* setting : {"PRAGMA locking_mode=EXCLUSIVE", "BEGIN EXCLUSIVE", "COMMIT"}) {
            if (sqlite3_exec(m_db, setting, nullptr, nullptr, nullptr) == SQLITE_OK) continue;
            const int code = sqlite3_extended_errcode(m_db) & 0xff;
            why = errorOf(m_db);
            // Refused for what it holds, the file is nobody else's either.
            m_locked = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
            close();
            if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return Lock::Held;
            if (m_locked) return Lock::NotADatabase;
            return Lock::Failed;
        }
        m_locked = true;
        return Lock::Taken;
    }

    // Every transaction on the disk, journal and data, before it is
    // answered: a kill or a power cut loses nothing committed. Called once
    // the file is known as a store of this world: from now on a close
    // folds the log in.
    bool durable(std::string& why)
    {
        m_ours = true;
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        for (const char* setting : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
            if (sqlite3_exec(m_db, setting, nullptr, nullptr, nullptr) == SQLITE_OK) continue;
            why = errorOf(m_db);
            return false;
        }
        return true;
    }

    void close()
    {
        // A clean stop: the mark of a running world goes, and the close
        // folds the log into the file.
        if (m_running && m_db != nullptr)
            sqlite3_exec(m_db, "DELETE FROM meta WHERE key = 'running'", nullptr, nullptr, nullptr);
        m_running = false;
        m_repair.detach();
        m_statements.clear();
        if (m_db != nullptr) sqlite3_close(m_db);
        m_db = nullptr;
        // A file refused leaves nothing of this world beside it: not even
        // the empty log the database made when it opened it.
        std::error_code ignored;
        if (m_locked && !m_ours && !m_logWasThere && std::filesystem::file_size(m_file + "-wal", ignored) == 0)
            std::filesystem::remove(m_file + "-wal", ignored);
    }

    // Whether the tables are this world's: every table and column the
    // store reads, under the store's own mark. False, with the damage in
    // words, for any other.
    bool ours(std::string& why)
    {
        std::string mark;
        if (firstValue(m_db, "SELECT value FROM meta WHERE key = 'store'", mark) != SQLITE_OK || mark != "standin-world") {
            why = "it is not a store of this world";
            return false;
        }
        static const std::vector<std::pair<const char*, std::vector<const char*>>> kTables = {
            {"meta", {"key", "value"}},
            {"accounts", {"id", "name", "token", "body", "aside"}},
            {"heroes", {"id", "name", "body", "aside"}},
            {"shared", {"id", "key", "body", "aside"}},
        };
        for (const auto& table : kTables) {
            std::set<std::string> columns;
            Statement& listed = statement("SELECT name FROM pragma_table_info(?)");
            Use use(listed);
            use.bind(std::string(table.first));
            int stepped = SQLITE_DONE;
            while ((stepped = use.step()) == SQLITE_ROW) columns.insert(use.text(0));
            if (stepped != SQLITE_DONE) {
                why = "its table " + std::string(table.first) + " cannot be read: " + errorOf(m_db);
                return false;
            }
            if (columns.empty()) {
                why = "it has no table " + std::string(table.first);
                return false;
            }
            for (const char* column : table.second) {
                if (columns.count(column) > 0) continue;
                why = "its table " + std::string(table.first) + " has no column " + column;
                return false;
            }
        }
        return true;
    }

    // A value of the store's marks ("" when it has none).
    std::string mark(const std::string& key)
    {
        Statement& read = statement("SELECT value FROM meta WHERE key = ?");
        Use use(read);
        use.bind(key);
        return use.step() == SQLITE_ROW ? use.text(0) : std::string();
    }

    // Marks the store as held by a running world, until a clean stop takes
    // the mark away: a start that finds it knows the last world was cut off.
    bool markRunning(std::string& why)
    {
        Statement& put = statement("INSERT OR REPLACE INTO meta(key, value) VALUES('running', ?)");
        Use use(put);
        use.bind(utcText(std::time(nullptr)) + ", process " + std::to_string(::getpid()));
        if (use.step() != SQLITE_DONE) {
            why = errorOf(m_db);
            return false;
        }
        m_running = true;
        ++m_unfolded;
        return true;
    }

    // Folds the log into the file, so the file alone holds every change
    // kept: the time of the fold is written first, and goes in with it.
    // Nothing to do when no change waits. Said once per reason when it
    // fails (the changes stay in the log, kept), and once when it folds again.
    void fold()
    {
        if (m_db == nullptr || m_file.empty() || m_unfolded == 0) return;
        std::string error;
        errno = 0;
        {
            Statement& put = statement("INSERT OR REPLACE INTO meta(key, value) VALUES('folded', ?)");
            Use use(put);
            use.bind(utcText(std::time(nullptr)));
            if (use.step() != SQLITE_DONE) error = errorOf(m_db, errno);
        }
        std::string busy;
        if (error.empty() && firstValue(m_db, "PRAGMA wal_checkpoint(RESTART)", busy) != SQLITE_OK)
            error = errorOf(m_db, errno);
        else if (error.empty() && busy != "0")
            error = "the database is busy";
        if (!error.empty()) {
            if (error != m_lastFoldError)
                log("the world's store " + m_path + " cannot fold its log into the file: " + error +
                    "; the changes since are kept in the log alone");
            m_lastFoldError = error;
            return;
        }
        if (!m_lastFoldError.empty()) log("the world's store " + m_path + " folds its log into the file again");
        m_lastFoldError.clear();
        m_unfolded = 0;
    }

    // Says what a start finds lost: the last world was cut off and its log
    // is missing, or the log cannot be read whole (it is then kept aside:
    // the database writes its next one over it).
    void tellWhatTheLogLost(const LogState& found)
    {
        const std::string running = mark("running");
        if (found.kind == LogState::Whole || (found.kind == LogState::Missing && running.empty())) return;
        // What the file holds is what was folded in, when it last was.
        std::string folded = mark("folded");
        if (folded.empty()) {
            struct stat info {};
            folded = ::stat(m_file.c_str(), &info) == 0 ? utcText(info.st_mtime) : std::string("its last write");
        }
        const std::string wal = m_file + "-wal";
        std::string line = "the world's store " + m_path;
        line += running.empty() ? std::string(":") : " was not closed by its last world (started " + running + "):";
        if (found.kind == LogState::Missing) {
            log(line + " its log " + wal + " is missing; the world goes on from what the file holds, and the changes" +
                " made after " + folded + " may be lost");
            return;
        }
        // The log as it was found is kept: the database writes its next one over it.
        const std::string aside = worldStoreFreshName(wal, ".damaged-");
        std::error_code failed;
        std::filesystem::copy_file(wal, aside, failed);
        if (!failed) worldStoreFlushFolderOf(aside);
        line += " its log " + wal +
                (found.kind == LogState::Unreadable ? " cannot be read (" + found.why + ")"
                                                    : " reads only up to a point (" + found.why + ")") +
                (failed ? "; it cannot be kept aside (" + failed.message() + ")" : ", kept aside as " + aside) +
                "; the world goes on from what the file holds";
        if (found.changes > 0)
            line += " and the first " + std::to_string(found.changes) + (found.changes == 1 ? " change" : " changes") +
                    " of its log";
        line += ", and the changes made after " + folded + (found.changes > 0 ? " beyond those" : "") + " may be lost";
        log(line);
    }

    // How many kept changes the log holds before keep() folds it in; 0:
    // only fold() and a clean stop do.
    void foldAfter(long long changes) { m_foldAfter = changes; }

    // The database's own check of the pages read at start (the store's
    // marks and the shared records; every other row is checked when it is
    // read, and costs its own account alone): "ok", or its first complaint.
    // Never the whole file: a start costs what it reads, not what is kept.
    std::string check()
    {
        std::string said;
        for (const char* sql : {"PRAGMA quick_check(sqlite_master)", "PRAGMA quick_check(meta)",
                                "PRAGMA quick_check(shared)"}) {
            if (firstValue(m_db, sql, said) != SQLITE_OK) {
                // A database without the table (a new one, another
                // program's) is told apart by its version.
                const std::string error = errorOf(m_db);
                if (error.find("no such table") != std::string::npos) continue;
                return error;
            }
            if (said != "ok") return said;
        }
        return "ok";
    }

    // Repairs a store of this world the check found damaged (WorldStoreRepair.h).
    bool repair(const std::string& met) { return m_repair.repair(met); }

    // The store's version, 0 for a database with no tables at all, -1 for a
    // database of something else.
    int version()
    {
        std::string tables;
        firstValue(m_db, "SELECT count(*) FROM sqlite_master", tables);
        if (tables == "0") return 0;
        Statement& read = statement("SELECT value FROM meta WHERE key = 'version'");
        if (!read.ready()) return -1;
        Use use(read);
        if (use.step() != SQLITE_ROW) return -1;
        const long long found = std::atoll(use.text(0).c_str());
        return found > 0 && found < 1000000 ? static_cast<int>(found) : -1;
    }

    // The tables of a new store, in one transaction.
    bool create(std::string& why)
    {
        const std::string sql = std::string("BEGIN;") + kSchema +
                                "INSERT INTO meta VALUES('store', 'standin-world'), ('version', '" +
                                std::to_string(kWorldStoreVersion) + "');COMMIT;";
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        why = errorOf(m_db);
        rollback();
        return false;
    }

    // Every shared record read into `state` (a row that cannot be read is
    // set aside and its record keeps the state's value); the accounts and
    // heroes stay in the books. What was read is what the store holds.
    void continueIn(WorldState& state)
    {
        state.accounts.clear();
        state.characters.clear();
        m_unwritten.clear();
        zipFields(state, state, [this](const WorldStoreNames& names, size_t i, auto& field, const auto&) {
            if (!sharedField(names, i)) return;
            const std::string& key = names.name(i);
            Statement& read = statement("SELECT id, body FROM shared WHERE key = ? AND aside IS NULL");
            Use use(read);
            use.bind(key);
            const int stepped = use.step();
            if (stepped != SQLITE_ROW) {
                if (stepped != SQLITE_DONE)
                    log("the world's store " + m_path + ": the shared record " + key + " cannot be read (" +
                        errorOf(m_db) + "); it starts afresh");
                m_unwritten.insert(key);
                return;
            }
            auto record = field;
            std::string why;
            if (decode(key, use.text(1), record, why)) {
                putBack(field, record);
                return;
            }
            const long long id = use.number(0);
            setAside("shared", id, why);
            log("the world's store " + m_path + ": the shared record " + key + " cannot be read (" + why +
                "); its row is kept aside, and it starts afresh");
            m_unwritten.insert(key);
        });
        remember(state);
    }

    // A new store's first content: everything in the state.
    void startFresh(WorldState& state)
    {
        m_unwritten.clear();
        for (const std::string& key : sharedKeys()) m_unwritten.insert(key);
        m_accounts.clear();
        m_heroes.clear();
        for (WorldAccount& account : state.accounts) account.row = 0;
        remember(state);
    }

    long long count(const char* table)
    {
        Statement& counted = statement(std::string("SELECT count(*) FROM ").append(table).c_str());
        Use use(counted);
        return use.step() == SQLITE_ROW ? use.number(0) : 0;
    }

    // ---- WorldBooks ----

    WorldAccount* loadAccount(WorldState& state, const std::string& name) override
    {
        if (m_db == nullptr) return nullptr;
        Statement& read = statement("SELECT id, body, aside IS NOT NULL FROM accounts WHERE name = ?");
        Use use(read);
        use.bind(name);
        const int stepped = use.step();
        if (stepped == SQLITE_DONE) return nullptr;
        if (stepped != SQLITE_ROW) {
            log("the world's store " + m_path + ": the account " + name + " cannot be read (" + errorOf(m_db) +
                "); its sign-in is refused");
            return nullptr;
        }
        const long long row = use.number(0);
        if (use.number(2) != 0) return nullptr;
        WorldAccount account;
        std::string why;
        if (decode(name, use.text(1), account, why) && account.name != name) why = "it names another account";
        if (!why.empty()) {
            setAside("accounts", row, why);
            log("the world's store " + m_path + ": the account " + name + " cannot be read (" + why +
                "); its row is kept aside, and its sign-in refused");
            return nullptr;
        }
        account.row = row;
        m_accounts[row] = account;
        // An older world's account as this one keeps it (a clear password
        // hashed): written with the command that loaded it.
        worldMoveInAccount(account);
        state.accounts.push_back(std::move(account));
        return &state.accounts.back();
    }

    WorldCharacter* loadHero(WorldState& state, long long id) override
    {
        if (m_db == nullptr) return nullptr;
        Statement& read = statement("SELECT body, aside IS NOT NULL FROM heroes WHERE id = ?");
        Use use(read);
        use.bind(id);
        const int stepped = use.step();
        if (stepped == SQLITE_DONE) return nullptr;
        if (stepped != SQLITE_ROW) {
            log("the world's store " + m_path + ": hero " + std::to_string(id) + " cannot be read (" +
                errorOf(m_db) + "); his account's sign-in is refused");
            return nullptr;
        }
        if (use.number(1) != 0) return nullptr;
        WorldCharacter hero;
        std::string why;
        if (decode(std::string(), use.text(0), hero, why) && hero.id != id) why = "it names another hero";
        if (!why.empty()) {
            setAside("heroes", id, why);
            log("the world's store " + m_path + ": hero " + std::to_string(id) + " cannot be read (" + why +
                "); his row is kept aside, and his account's sign-in refused");
            return nullptr;
        }
        m_heroes[id] = hero;
        return &(state.characters[id] = std::move(hero));
    }

    bool heroNamed(const WorldState& state, const std::string& name) override
    {
        if (m_db == nullptr) return false;
        Statement& read = statement("SELECT id FROM heroes WHERE name = ?");
        Use use(read);
        use.bind(name);
        while (use.step() == SQLITE_ROW)
            if (state.characters.count(use.number(0)) == 0) return true;
        return false;
    }

    bool tokenHeld(const std::string& token) override
    {
        if (m_db == nullptr) return false;
        Statement& read = statement("SELECT 1 FROM accounts WHERE token = ? LIMIT 1");
        Use use(read);
        use.bind(token);
        return use.step() == SQLITE_ROW;
    }

    bool accountSetAside(const std::string& name) override
    {
        if (m_db == nullptr) return false;
        Statement& read = statement("SELECT 1 FROM accounts WHERE name = ? AND aside IS NOT NULL");
        Use use(read);
        use.bind(name);
        return use.step() == SQLITE_ROW;
    }

    // ---- Writing ----

    bool keep(WorldState& state)
    {
        // After a repair the rows it lost leave the state, and the shared
        // records are written again from it.
        if (m_repair.settle(state))
            for (const std::string& key : sharedKeys()) m_unwritten.insert(key);
        forgetUnloaded(state);
        std::vector<Row> rows;
        std::string fault;
        for (WorldAccount& account : state.accounts) {
            auto was = account.row != 0 ? m_accounts.find(account.row) : m_accounts.end();
            if (was != m_accounts.end() && Same::of(account, was->second)) continue;
            Row row;
            row.kind = Row::Account;
            row.account = &account;
            row.key = account.name;
            row.token = account.token;
            std::string why;
            if (!encode(account.name, account, row.body, why) && fault.empty())
                fault = "the account " + account.name + ": " + why;
            rows.push_back(std::move(row));
        }
        for (auto& entry : state.characters) {
            auto was = m_heroes.find(entry.first);
            if (was != m_heroes.end() && Same::of(entry.second, was->second)) continue;
            Row row;
            row.kind = Row::Hero;
            row.id = entry.first;
            row.key = entry.second.name;
            std::string why;
            if (entry.second.id != entry.first) why = "it is kept under the id " + std::to_string(entry.first);
            else encode(std::string(), entry.second, row.body, why);
            if (!why.empty() && fault.empty()) fault = "hero " + std::to_string(entry.first) + ": " + why;
            rows.push_back(std::move(row));
        }
        zipFields(state, m_shared, [&](const WorldStoreNames& names, size_t i, const auto& field, const auto& was) {
            if (!sharedField(names, i)) return;
            if (m_unwritten.count(names.name(i)) == 0 && Same::of(field, was)) return;
            Row row;
            row.kind = Row::Shared;
            row.key = names.name(i);
            std::string why;
            if (!encode(row.key, field, row.body, why) && fault.empty()) fault = "the shared record " + row.key + ": " + why;
            rows.push_back(std::move(row));
        });
        if (rows.empty()) return true;
        if (!fault.empty()) {
            // A value out of its range is the command's fault, not the disk's:
            // it is refused, and the store stays as it was.
            log("the world's store " + m_path + " refuses a change: " + fault);
            return false;
        }
        std::string error;
        if (!write(rows, error)) {
            // A damaged page met under the write: repaired, then written again.
            if (m_repair.repairMet()) return keep(state);
            // Said once per reason: a full disk would otherwise fill the log too.
            if (error != m_lastError)
                log("the world's store " + m_path + " cannot be written: " + error +
                    "; changes are refused until it can");
            m_lastError = error;
            return false;
        }
        if (!m_lastError.empty()) log("the world's store " + m_path + " is written again");
        m_lastError.clear();
        if (++m_unfolded >= m_foldAfter && m_foldAfter > 0) fold();
        std::set<std::string> shared;
        for (const Row& row : rows) {
            if (row.kind == Row::Account) m_accounts[row.account->row] = *row.account;
            else if (row.kind == Row::Hero) m_heroes[row.id] = state.characters[row.id];
            else shared.insert(row.key);
        }
        remember(state, &shared);
        m_unwritten.clear();
        return true;
    }

    void undo(WorldState& state) const
    {
        for (auto account = state.accounts.begin(); account != state.accounts.end();) {
            auto was = account->row != 0 ? m_accounts.find(account->row) : m_accounts.end();
            if (was == m_accounts.end()) {
                account = state.accounts.erase(account);
                continue;
            }
            *account = was->second;
            ++account;
        }
        for (auto hero = state.characters.begin(); hero != state.characters.end();) {
            auto was = m_heroes.find(hero->first);
            if (was == m_heroes.end()) {
                hero = state.characters.erase(hero);
                continue;
            }
            hero->second = was->second;
            ++hero;
        }
        zipFields(state, m_shared, [](const WorldStoreNames& names, size_t i, auto& field, const auto& was) {
            if (sharedField(names, i)) putBack(field, was);
        });
    }

    // ---- Moving a document of the previous version in ----

    // Its records as rows, each as the document held it: every row is read
    // and checked when it is loaded, so a record the reader refuses costs
    // its own account, as any row would. Records without a name or id to
    // keep them by are counted in `left`: they stay in the document kept
    // aside.
    bool moveIn(const Json::Value& root, long long& accounts, long long& heroes, long long& left, std::string& why)
    {
        if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
            why = errorOf(m_db);
            return false;
        }
        const Json::Value& accountList = root["accounts"];
        for (Json::ArrayIndex i = 0; accountList.isArray() && i < accountList.size(); ++i) {
            const Json::Value& account = accountList[i];
            if (!account.isObject() || !account["name"].isString()) {
                ++left;
                continue;
            }
            Statement& insert = statement("INSERT OR IGNORE INTO accounts(name, token, body) VALUES(?, ?, ?)");
            Use use(insert);
            use.bind(account["name"].asString());
            use.bind(account["token"].isString() ? account["token"].asString() : std::string());
            use.bind(compactText(account));
            if (use.step() != SQLITE_DONE) return failed(why);
            if (sqlite3_changes(m_db) == 0) ++left;
            else ++accounts;
        }
        const Json::Value& heroList = root["characters"];
        for (Json::ArrayIndex i = 0; heroList.isArray() && i < heroList.size(); ++i) {
            const Json::Value& entry = heroList[i];
            if (!entry.isArray() || entry.size() != 2 || !entry[0].isInt64() || !entry[1].isObject()) {
                ++left;
                continue;
            }
            Statement& insert = statement("INSERT OR IGNORE INTO heroes(id, name, body) VALUES(?, ?, ?)");
            Use use(insert);
            use.bind(static_cast<long long>(entry[0].asInt64()));
            use.bind(entry[1]["name"].isString() ? entry[1]["name"].asString() : std::string());
            use.bind(compactText(entry[1]));
            if (use.step() != SQLITE_DONE) return failed(why);
            if (sqlite3_changes(m_db) == 0) ++left;
            else ++heroes;
        }
        for (const std::string& key : sharedKeys()) {
            if (!root.isMember(key)) continue;
            Statement& insert = statement("INSERT INTO shared(key, body) VALUES(?, ?)");
            Use use(insert);
            use.bind(key);
            use.bind(compactText(root[key]));
            if (use.step() != SQLITE_DONE) return failed(why);
        }
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed(why);
        return true;
    }

private:
    struct Row {
        enum Kind { Account, Hero, Shared } kind = Account;
        WorldAccount* account = nullptr;
        long long id = 0;
        std::string key;  // the account's or hero's name, the shared record's key
        std::string token;
        std::string body;
    };

    bool write(std::vector<Row>& rows, std::string& error)
    {
        if (m_db == nullptr) {
            error = "it is not open";
            return false;
        }
        // The errno a failed call leaves says why the disk refused.
        errno = 0;
        if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed(error, errno);
        std::vector<std::pair<WorldAccount*, long long>> made;
        for (Row& row : rows) {
            if (!writeRow(row, made)) return failed(error, errno);
        }
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed(error, errno);
        // The new accounts' rows, once they are kept.
        for (auto& account : made) account.first->row = account.second;
        return true;
    }

    bool writeRow(const Row& row, std::vector<std::pair<WorldAccount*, long long>>& made)
    {
        if (row.kind == Row::Account) {
            if (row.account->row == 0) {
                Statement& insert = statement("INSERT INTO accounts(name, token, body) VALUES(?, ?, ?)");
                Use use(insert);
                use.bind(row.key).bind(row.token).bind(row.body);
                if (use.step() != SQLITE_DONE) return false;
                made.emplace_back(row.account, sqlite3_last_insert_rowid(m_db));
                return true;
            }
            Statement& update =
                statement("UPDATE accounts SET name = ?, token = ?, body = ? WHERE id = ? AND aside IS NULL");
            Use use(update);
            use.bind(row.key).bind(row.token).bind(row.body).bind(row.account->row);
            if (use.step() != SQLITE_DONE) return false;
            if (sqlite3_changes(m_db) == 1) return true;
            m_missing = "the account " + row.key + " has no row " + std::to_string(row.account->row) +
                        " to write, or it is kept aside";
            return false;
        }
        if (row.kind == Row::Hero) {
            // What the state holds of a hero is his row, whether the store
            // knows it as written (a copy of a state put back holds heroes
            // loaded before); never one set aside.
            Statement& put = statement(
                "INSERT INTO heroes(name, body, id) VALUES(?, ?, ?) ON CONFLICT(id) DO UPDATE SET"
                " name = excluded.name, body = excluded.body WHERE heroes.aside IS NULL");
            Use use(put);
            use.bind(row.key).bind(row.body).bind(row.id);
            if (use.step() != SQLITE_DONE) return false;
            if (sqlite3_changes(m_db) == 1) return true;
            m_missing = "hero " + std::to_string(row.id) + "'s row is kept aside";
            return false;
        }
        {
            Statement& update = statement("UPDATE shared SET body = ? WHERE key = ? AND aside IS NULL");
            Use use(update);
            use.bind(row.body).bind(row.key);
            if (use.step() != SQLITE_DONE) return false;
            if (sqlite3_changes(m_db) == 1) return true;
        }
        Statement& insert = statement("INSERT INTO shared(body, key) VALUES(?, ?)");
        Use use(insert);
        use.bind(row.body).bind(row.key);
        return use.step() == SQLITE_DONE;
    }

    // The transaction goes whole; why it failed is the database's.
    bool failed(std::string& error, int seen = 0)
    {
        error = errorOf(m_db, seen);
        if (error == "not an error") error = m_missing;
        rollback();
        return false;
    }

    void rollback()
    {
        if (m_db != nullptr && !sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // Marks a row that cannot be read: kept where it is, never read again.
    void setAside(const char* table, long long id, const std::string& why)
    {
        const std::string sql = std::string("UPDATE ") + table + " SET aside = ? WHERE id = ?";
        Statement& mark = statement(sql.c_str());
        Use use(mark);
        use.bind(worldStoreStamp() + ": " + why).bind(id);
        if (use.step() != SQLITE_DONE)
            log("the world's store " + m_path + " cannot mark a row set aside (" + errorOf(m_db) +
                "); it is read again next time");
    }

    // What was last written or read of the rows no longer loaded is
    // forgotten: they are read again when named.
    void forgetUnloaded(const WorldState& state)
    {
        if (m_accounts.size() > state.accounts.size()) {
            std::set<long long> loaded;
            for (const WorldAccount& account : state.accounts) loaded.insert(account.row);
            for (auto was = m_accounts.begin(); was != m_accounts.end();)
                was = loaded.count(was->first) ? std::next(was) : m_accounts.erase(was);
        }
        if (m_heroes.size() > state.characters.size()) {
            for (auto was = m_heroes.begin(); was != m_heroes.end();)
                was = state.characters.count(was->first) ? std::next(was) : m_heroes.erase(was);
        }
    }

    // The shared records as the store now holds them (those of `keys`, or all).
    void remember(const WorldState& state, const std::set<std::string>* keys = nullptr)
    {
        zipFields(m_shared, state, [keys](const WorldStoreNames& names, size_t i, auto& field, const auto& now) {
            if (sharedField(names, i) && (keys == nullptr || keys->count(names.name(i)) > 0)) putBack(field, now);
        });
    }

    Statement& statement(const char* sql)
    {
        auto found = m_statements.find(sql);
        if (found == m_statements.end())
            found = m_statements.emplace(sql, std::make_unique<Statement>(m_db, sql)).first;
        else if (!found->second->ready())
            found->second = std::make_unique<Statement>(m_db, sql);
        return *found->second;
    }

    void log(const std::string& line) const
    {
        if (m_log) m_log(line);
    }

    std::string m_path;
    Log m_log;
    sqlite3* m_db = nullptr;
    // The database's file ("" in memory).
    std::string m_file;
    // Whether this world marked the store as held by a running world.
    bool m_running = false;
    // Whether the file is known as a store of this world (and may be
    // written), and whether a log lay beside it when it was opened.
    bool m_ours = false;
    bool m_logWasThere = false;
    // Whether it holds the file's lock (nobody else uses the file).
    bool m_locked = false;
    // Changes kept since the log was last folded into the file.
    long long m_unfolded = 0;
    long long m_foldAfter = kFoldAfter;
    std::string m_lastFoldError;
    WorldStoreRepair m_repair{m_path, m_log};
    std::map<std::string, std::unique_ptr<Statement>> m_statements;
    // What the store holds of each loaded row, as last written or read.
    std::map<long long, WorldAccount> m_accounts;  // by row
    std::map<long long, WorldCharacter> m_heroes;  // by id
    WorldState m_shared;                           // its shared records
    // Shared records the database does not hold yet.
    std::set<std::string> m_unwritten;
    std::string m_lastError;
    // Why the last write found no row where it wrote one.
    std::string m_missing;
};

// ---- The previous version's document, for moving in and for tests ----

std::string worldStoreText(const WorldState& state)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = " ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, Writer::record(state)) + "\n";
}

bool readWorldStoreText(const std::string& text, WorldState& state, std::string* error)
{
    Json::Value root;
    std::string why;
    if (!parseJson(text, root, why)) {
        if (error) *error = why;
        return false;
    }
    // Read into a copy: a document that fails half-way changes nothing.
    WorldState read = state;
    Reader reader;
    if (!reader.read(root, read, why) || !worldInRange(read, &why)) {
        if (error) *error = why;
        return false;
    }
    state = std::move(read);
    return true;
}

std::string worldStoreDocument(const std::string& body)
{
    char line[96];
    std::snprintf(line, sizeof line, "%s %d %zu %08x\n", kMagic, kDocumentVersion, body.size(),
                  static_cast<unsigned>(checksum(body)));
    return line + body;
}

// ---- The store ----

WorldStore::WorldStore(std::string path, Log log) : m_path(std::move(path)), m_log(std::move(log)) {}

WorldStore::~WorldStore() = default;

std::unique_ptr<WorldStore> WorldStore::inMemory(Log log)
{
    return std::unique_ptr<WorldStore>(new WorldStore(std::string(), std::move(log)));
}

WorldStore::Opened WorldStore::open(WorldState& state)
{
    if (!m_path.empty()) return openFile(state);
    return startOn(std::string(), state, true, false) ? Opened::Fresh : Opened::Failed;
}

WorldStore::Opened WorldStore::openFile(WorldState& state, bool say)
{
    // A symbolic link names the store: its target is the file kept.
    std::string file = m_path;
    struct stat info {};
    if (::lstat(m_path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        // A folder on its way reached through a link (a data folder moved
        // to another disk and linked back): the file in the folder the
        // link names, which the database opens by its own name.
        const std::filesystem::path given(m_path);
        const std::string folder = given.has_parent_path() ? given.parent_path().string() : std::string(".");
        if (char* real = ::realpath(folder.c_str(), nullptr)) {
            const std::filesystem::path inReal = std::filesystem::path(real) / given.filename();
            std::free(real);
            std::error_code ignored;
            if (std::filesystem::absolute(given, ignored).lexically_normal() != inReal) file = inReal.string();
        }
    } else {
        char* target = ::realpath(m_path.c_str(), nullptr);
        if (target == nullptr) {
            const int why = errno;
            std::error_code ignored;
            log("the world's store " + m_path + " is a symbolic link to " +
                std::filesystem::read_symlink(m_path, ignored).string() + ", which " +
                (why == ENOENT ? std::string("does not exist") : std::string("cannot be reached: ") + std::strerror(why)) +
                "; left as it is; the world does not start");
            return Opened::Failed;
        }
        file = target;
        std::free(target);
    }
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT) return startOn(file, state, true, say) ? Opened::Fresh : refused();
        log("the world's store " + m_path + " cannot be examined (" + std::strerror(errno) +
            "); the world does not start");
        return Opened::Failed;
    }
    // What is not a file is nobody's store to rename or replace.
    if (!S_ISREG(info.st_mode)) {
        log("the world's store " + m_path + " is " + kindOf(info.st_mode) +
            ", not a file; left as it is; the world does not start");
        return Opened::Failed;
    }
    if (info.st_size == 0) return startOn(file, state, true, say) ? Opened::Fresh : refused();
    // The log as the last world left it, before the database opens it (and
    // makes an empty one where there was none).
    const LogState found = examineLog(file + "-wal");
    m_books = std::make_shared<Books>(m_path, m_log);
    std::string why;
    const Books::Lock lock = m_books->open(file, why);
    if (lock == Books::Lock::Held) {
        m_books.reset();
        return held(file);
    }
    if (lock == Books::Lock::NotADatabase) {
        m_books.reset();
        // Never a database: a document of the previous version is moved in,
        // anything else set aside.
        std::ifstream in(file, std::ios::binary);
        char head[32] = {};
        in.read(head, sizeof head);
        if (std::string(head, static_cast<size_t>(in.gcount())).rfind(std::string(kMagic) + " ", 0) == 0)
            return moveIn(file, state);
        const std::string damage = databaseDamage(file, why);
        return setFileAside(file, ".damaged-", damage.empty() ? "it is not a store of this world" : damage, state);
    }
    if (lock == Books::Lock::Failed) {
        m_books.reset();
        log("the world's store " + m_path + " cannot be opened (" + why + "); the world does not start");
        return Opened::Failed;
    }
    const std::string checked = m_books->check();
    if (checked != "ok" && !m_books->repair(checked)) {
        m_books.reset();
        return setFileAside(file, ".damaged-", "it fails the database's check: " + checked, state);
    }
    const int version = m_books->version();
    if (version > kWorldStoreVersion || version < 0) {
        m_books.reset();
        if (version < 0) return setFileAside(file, ".damaged-", "it is not a store of this world", state);
        return setFileAside(file, ".newer-",
                            "version " + std::to_string(version) + ", this world reads up to " +
                                std::to_string(kWorldStoreVersion),
                            state);
    }
    // Every table and column the store reads, or the whole is refused as
    // it was found: nothing is written before this.
    if (version > 0 && !m_books->ours(why)) {
        m_books.reset();
        return setFileAside(file, ".damaged-", why, state);
    }
    const bool logLost = found.kind == LogState::Missing || found.kind == LogState::Unreadable;
    // A file without tables whose changes went to a log that is gone held
    // them there: never a new store over it.
    if (version == 0 && logLost && keptThroughLog(file)) {
        m_books.reset();
        return setFileAside(file, ".damaged-",
                            "it holds no tables: its log, which held them, " +
                                (found.kind == LogState::Missing ? std::string("is missing")
                                                                 : "cannot be read (" + found.why + ")"),
                            state);
    }
    if (version > 0) m_books->tellWhatTheLogLost(found);
    // Here the store is known as this world's, before its books are used.
    // A new store's first content, or the kept one's records, come after.
    return begin(file, state, version == 0, say);
}

WorldStore::Opened WorldStore::begin(const std::string& file, WorldState& state, bool fresh, bool say)
{
    std::string why;
    if ((!file.empty() && !m_books->durable(why)) || (fresh && !m_books->create(why)) ||
        (!file.empty() && !m_books->markRunning(why))) {
        log("the world's store " + m_path + " cannot be written: " + why + "; the world does not start");
        m_books.reset();
        return Opened::Failed;
    }
    if (fresh) {
        if (!file.empty()) worldStoreFlushFolderOf(file);
        m_books->startFresh(state);
    } else {
        m_books->continueIn(state);
    }
    // A new store's first content, or the records a kept one lacks (added
    // since, or set aside), written at once.
    m_books->keep(state);
    // And folded into the file at once: from its creation on, the file
    // alone holds the tables, the mark of a running world and what the
    // world starts with.
    m_books->fold();
    state.books = m_books;
    if (file.empty() || !say) return fresh ? Opened::Fresh : Opened::Continued;
    if (fresh) log("the world is kept in " + m_path + " (new)");
    else
        log("the world is kept in " + m_path + " (continued: " + std::to_string(m_books->count("accounts")) +
            " accounts, " + std::to_string(m_books->count("heroes")) + " heroes)");
    return fresh ? Opened::Fresh : Opened::Continued;
}

WorldStore::Opened WorldStore::held(const std::string& file)
{
    const long long pid = lockHolder(file);
    m_holder = pid == 0 ? "a process the system does not name" : "process " + std::to_string(pid);
    log("the world's store " + m_path + " is held by another world (" + m_holder + "); this world does not start");
    return Opened::Held;
}

WorldStore::Opened WorldStore::refused() const
{
    return m_holder.empty() ? Opened::Failed : Opened::Held;
}

bool WorldStore::startOn(const std::string& file, WorldState& state, bool fresh, bool say)
{
    m_books = std::make_shared<Books>(m_path, m_log);
    std::string why;
    const Books::Lock lock = m_books->open(file, why);
    if (lock == Books::Lock::Held) {
        m_books.reset();
        held(file);
        return false;
    }
    if (lock != Books::Lock::Taken) {
        m_books.reset();
        log("the world's store " + m_path + " cannot be opened (" + why + "); the world does not start");
        return false;
    }
    return begin(file, state, fresh, say) != Opened::Failed;
}

WorldStore::Opened WorldStore::setFileAside(const std::string& file, const std::string& kind, const std::string& why,
                                            WorldState& state)
{
    // Under a name of its own, never overwritten nor deleted, with the
    // database's own files beside it, so what is kept aside is whole and
    // the new store starts from nothing of it.
    const std::string aside = worldStoreFreshName(file, kind);
    if (std::rename(file.c_str(), aside.c_str()) != 0) {
        log("the world's store " + m_path + " is refused (" + why + ") and cannot be set aside (" +
            std::strerror(errno) + "); the world does not start");
        return Opened::Failed;
    }
    for (const char* companion : {"-wal", "-journal", "-shm"}) {
        std::error_code ignored;
        if (std::filesystem::exists(file + companion, ignored))
            std::filesystem::rename(file + companion, aside + companion, ignored);
    }
    worldStoreFlushFolderOf(file);
    m_setAside = aside;
    log("the world's store " + m_path + (kind == ".newer-" ? " was written by a newer world (" : " is damaged (") + why +
        "); kept aside as " + aside + "; the world starts fresh");
    // The line above says it all: the new store adds none of its own.
    if (!startOn(file, state, true, false)) return m_holder.empty() ? Opened::Failed : Opened::Held;
    return Opened::SetAside;
}

WorldStore::Opened WorldStore::moveIn(const std::string& file, WorldState& state)
{
    std::string document;
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in) {
            log("the world's store " + m_path + " cannot be read (" + std::strerror(errno) +
                "); the world does not start");
            return Opened::Failed;
        }
        document = bytes.str();
    }
    std::string body;
    std::string why;
    const Verdict verdict = bodyOf(document, body, why);
    if (verdict == Verdict::Newer) return setFileAside(file, ".newer-", why, state);
    Json::Value root;
    if (verdict == Verdict::Whole && parseJson(body, root, why) && !root.isObject()) why = "it is not a record";
    if (!why.empty()) return setFileAside(file, ".damaged-", why, state);
    document.clear();
    body.clear();

    // Built beside it, then put in its place: killed at any moment, the
    // path holds the document or the whole database, never a part.
    const std::string building = file + ".moving-in";
    auto books = std::make_shared<Books>(m_path, m_log);
    Books::Lock lock = books->open(building, why);
    if (lock == Books::Lock::NotADatabase) {
        std::error_code ignored;
        std::filesystem::remove(building, ignored);
        lock = books->open(building, why);
    }
    if (lock == Books::Lock::Held) return held(building);
    long long accounts = 0;
    long long heroes = 0;
    long long left = 0;
    bool built = lock == Books::Lock::Taken;
    if (built && books->version() != 0) {
        // A move begun and cut short: begun again.
        books.reset();
        std::error_code ignored;
        std::filesystem::remove(building, ignored);
        std::filesystem::remove(building + "-wal", ignored);
        books = std::make_shared<Books>(m_path, m_log);
        built = books->open(building, why) == Books::Lock::Taken;
    }
    built = built && books->durable(why) && books->create(why) && books->moveIn(root, accounts, heroes, left, why);
    // Closed, its journal folded into the file, before it moves.
    books.reset();
    root = Json::Value();
    const std::string aside = worldStoreFreshName(file, ".previous-");
    if (!built || ::link(file.c_str(), aside.c_str()) != 0 ||
        std::rename(building.c_str(), file.c_str()) != 0) {
        if (why.empty()) why = std::strerror(errno);
        log("the world's store " + m_path + " holds a document of the previous version that cannot be moved in (" +
            why + "); the world does not start");
        return Opened::Failed;
    }
    worldStoreFlushFolderOf(file);
    m_setAside = aside;
    log("the world's store " + m_path + " held a document of the previous version: moved into a database (" +
        std::to_string(accounts) + " accounts, " + std::to_string(heroes) + " heroes" +
        (left > 0 ? ", " + std::to_string(left) + " records without a name or id to keep them by left in the document" : "") +
        "), the document kept aside as " + aside);
    const Opened opened = openFile(state, false);
    return opened == Opened::Continued ? Opened::MovedIn : opened;
}

void WorldStore::fold()
{
    if (m_books) m_books->fold();
}

void WorldStore::foldAfter(long long changes)
{
    if (m_books) m_books->foldAfter(changes);
}

bool WorldStore::keep(WorldState& state)
{
    if (!m_books) {
        log("the world's store " + m_path + " cannot be written: it is not open");
        return false;
    }
    return m_books->keep(state);
}

void WorldStore::undo(WorldState& state) const
{
    if (m_books) m_books->undo(state);
}

void WorldStore::log(const std::string& line) const
{
    if (m_log) m_log(line);
}

}  // namespace standin
