#include "standin/world/WorldStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <json/json.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/WorldAccounts.h"
#include "standin/world/WorldRanges.h"
#include "standin/world/WorldStoreFields.h"

namespace standin {

namespace {

// The document's first line: what it is, its version, the body's length in
// bytes and its CRC-32, so a body cut short or changed is told from a whole one.
const char* const kMagic = "standin-world-store";

// A record's kept fields into a JSON object.
class Writer {
public:
    explicit Writer(Json::Value& out) : m_out(out) {}

    template <class... T>
    void operator()(const WorldStoreNames& names, const T&... fields)
    {
        size_t i = 0;
        (put(names, i++, fields), ...);
    }

    template <class T>
    static Json::Value record(const T& value)
    {
        Json::Value out(Json::objectValue);
        Writer writer(out);
        worldStoreFields(writer, value);
        return out;
    }

private:
    template <class T>
    void put(const WorldStoreNames& names, size_t i, const T& field)
    {
        if (names.kept(i)) m_out[names.name(i)] = value(field);
    }

    static Json::Value value(bool field) { return Json::Value(field); }
    static Json::Value value(int field) { return Json::Value(field); }
    static Json::Value value(long long field) { return Json::Value(static_cast<Json::Int64>(field)); }
    static Json::Value value(const std::string& field) { return Json::Value(field); }
    static Json::Value value(const WorldClock& clock)
    {
        const WorldClock::Marks marks = clock.marks();
        Json::Value out(Json::objectValue);
        out["set"] = marks.set;
        out["at"] = static_cast<Json::Int64>(marks.at);
        out["offset"] = static_cast<Json::Int64>(marks.offset);
        return out;
    }
    // The bundle's tables are read at every start, never kept.
    static Json::Value value(const std::shared_ptr<const WorldTables>&) { return Json::Value(); }
    static Json::Value value(const std::vector<bool>& list)
    {
        Json::Value out(Json::arrayValue);
        for (bool flag : list) out.append(flag);
        return out;
    }
    template <class T>
    static Json::Value value(const std::vector<T>& list)
    {
        Json::Value out(Json::arrayValue);
        for (const T& element : list) out.append(value(element));
        return out;
    }
    template <class T, size_t N>
    static Json::Value value(const T (&list)[N])
    {
        Json::Value out(Json::arrayValue);
        for (const T& element : list) out.append(value(element));
        return out;
    }
    template <class A, class B>
    static Json::Value value(const std::pair<A, B>& pair)
    {
        Json::Value out(Json::arrayValue);
        out.append(value(pair.first));
        out.append(value(pair.second));
        return out;
    }
    // A map as a list of [key, value] pairs: its keys are numbers.
    template <class K, class V>
    static Json::Value value(const std::map<K, V>& map)
    {
        Json::Value out(Json::arrayValue);
        for (const auto& entry : map) out.append(value(entry));
        return out;
    }
    template <class T>
    static auto value(const T& field) -> decltype(worldStoreFields(std::declval<Writer&>(), field), Json::Value())
    {
        return record(field);
    }

    Json::Value& m_out;
};

// The widest whole number the store takes: what JSON holds exactly. Ids,
// times and figures stay far below it, and sums and differences of two stay
// inside 64 bits.
constexpr long long kWidest = 1LL << 53;
// A record's kept fields from a JSON object; a field the object lacks keeps
// its value. The first field of the wrong kind fails the whole read; the
// ranges are the world's table's (WorldRanges.h), checked on what was read.
class Reader {
public:
    template <class... T>
    void operator()(const WorldStoreNames& names, T&... fields)
    {
        size_t i = 0;
        (take(names, i++, fields), ...);
    }

    template <class T>
    bool read(const Json::Value& in, T& record, std::string& error)
    {
        take(in, record);
        error = m_error;
        return m_error.empty();
    }

private:
    template <class T>
    void take(const WorldStoreNames& names, size_t i, T& field)
    {
        if (!names.kept(i) || !m_error.empty() || !m_object->isMember(names.name(i))) return;
        const size_t mark = m_where.size();
        m_where += (m_where.empty() ? "" : ".") + names.name(i);
        take((*m_object)[names.name(i)], field);
        m_where.resize(mark);
    }

    void fail(const char* what)
    {
        if (m_error.empty()) m_error = (m_where.empty() ? std::string("the document") : m_where) + " is not " + what;
    }

    void take(const Json::Value& in, bool& field)
    {
        if (!in.isBool()) return fail("true or false");
        field = in.asBool();
    }
    void take(const Json::Value& in, int& field)
    {
        if (!in.isInt()) return fail("a whole number");
        field = in.asInt();
    }
    void take(const Json::Value& in, long long& field)
    {
        if (!in.isInt64()) return fail("a whole number");
        const long long value = in.asInt64();
        if (value < -kWidest || value > kWidest) return fail("a whole number within 2^53");
        field = value;
    }
    void take(const Json::Value& in, std::string& field)
    {
        if (!in.isString()) return fail("a text");
        field = in.asString();
    }
    void take(const Json::Value& in, WorldClock& clock)
    {
        if (!in.isObject() || !in["set"].isBool() || !in["at"].isInt64() || !in["offset"].isInt64())
            return fail("the clock's marks");
        WorldClock::Marks marks;
        marks.set = in["set"].asBool();
        marks.at = in["at"].asInt64();
        marks.offset = in["offset"].asInt64();
        clock.restore(marks);
    }
    void take(const Json::Value&, std::shared_ptr<const WorldTables>&) {}
    void take(const Json::Value& in, std::vector<bool>& list)
    {
        if (!in.isArray()) return fail("a list");
        std::vector<bool> read;
        for (Json::ArrayIndex i = 0; i < in.size(); ++i) {
            bool flag = false;
            element(in, i, flag);
            read.push_back(flag);
        }
        list = read;
    }
    void take(const Json::Value& in, std::vector<int>& list)
    {
        if (!in.isArray()) return fail("a list");
        std::vector<int> read(in.size(), 0);
        for (Json::ArrayIndex i = 0; i < in.size() && m_error.empty(); ++i) element(in, i, read[i]);
        list = std::move(read);
    }
    template <class T>
    void take(const Json::Value& in, std::vector<T>& list)
    {
        if (!in.isArray()) return fail("a list");
        std::vector<T> read;
        for (Json::ArrayIndex i = 0; i < in.size() && m_error.empty(); ++i) {
            T value{};
            element(in, i, value);
            read.push_back(std::move(value));
        }
        list = std::move(read);
    }
    template <class T, size_t N>
    void take(const Json::Value& in, T (&list)[N])
    {
        if (!in.isArray() || in.size() != N) return fail(("a list of " + std::to_string(N)).c_str());
        for (Json::ArrayIndex i = 0; i < N; ++i) element(in, i, list[i]);
    }
    template <class A, class B>
    void take(const Json::Value& in, std::pair<A, B>& pair)
    {
        if (!in.isArray() || in.size() != 2) return fail("a pair");
        element(in, 0, pair.first);
        element(in, 1, pair.second);
    }
    template <class K, class V>
    void take(const Json::Value& in, std::map<K, V>& map)
    {
        std::vector<std::pair<K, V>> entries;
        take(in, entries);
        if (!m_error.empty()) return;
        map.clear();
        for (auto& entry : entries) map[entry.first] = std::move(entry.second);
    }
    template <class T>
    auto take(const Json::Value& in, T& record) -> decltype(worldStoreFields(std::declval<Reader&>(), record), void())
    {
        if (!in.isObject()) return fail("a record");
        const Json::Value* outer = m_object;
        m_object = &in;
        worldStoreFields(*this, record);
        m_object = outer;
    }

    template <class T>
    void element(const Json::Value& in, Json::ArrayIndex i, T& value)
    {
        const size_t mark = m_where.size();
        m_where += "[" + std::to_string(i) + "]";
        take(in[i], value);
        m_where.resize(mark);
    }

    const Json::Value* m_object = nullptr;
    std::string m_where;
    std::string m_error;
};

uint32_t checksum(const std::string& body)
{
    return static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
}

std::string headerOf(const std::string& body)
{
    char line[96];
    std::snprintf(line, sizeof line, "%s %d %zu %08x\n", kMagic, kWorldStoreVersion, body.size(),
                  static_cast<unsigned>(checksum(body)));
    return line;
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
    if (version > kWorldStoreVersion) {
        why = "version " + std::to_string(version) + ", this world reads up to " + std::to_string(kWorldStoreVersion);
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

std::string utcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string worldStoreText(const WorldState& state)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = " ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, Writer::record(state)) + "\n";
}

bool readWorldStoreText(const std::string& text, WorldState& state, std::string* error)
{
    // Whatever the JSON reader or the records throw on (nesting past its
    // stack limit, memory) is a document this world cannot use, like any other.
    try {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        builder["rejectDupKeys"] = true;
        std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
        Json::Value root;
        std::string why;
        if (!parser->parse(text.data(), text.data() + text.size(), &root, &why)) {
            if (error) *error = "it is not JSON (" + why.substr(0, why.find('\n')) + ")";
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
    } catch (const std::exception& problem) {
        if (error) *error = std::string("it cannot be read (") + problem.what() + ")";
        return false;
    }
}

namespace {

// The largest document the store reads: a local world's is some kilobytes.
constexpr long long kLargestDocument = 256LL << 20;

std::string lockPath(const std::string& path)
{
    return path + ".lock";
}

std::string readLockText(int fd)
{
    std::string text;
    char bytes[256];
    ssize_t n = 0;
    while ((n = ::pread(fd, bytes, sizeof bytes, static_cast<off_t>(text.size()))) > 0 && text.size() < 1024)
        text.append(bytes, static_cast<size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
    return text;
}

}  // namespace

WorldStore::WorldStore(std::string path, Log log) : m_path(std::move(path)), m_log(std::move(log)) {}

WorldStore::~WorldStore()
{
    if (m_lock >= 0) ::close(m_lock);
}

bool WorldStore::hold()
{
    if (m_lock >= 0) return true;
    const std::string lock = lockPath(m_path);
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_holder.clear();
        log("the world's store " + m_path + " cannot be locked (" + lock + ": " + std::strerror(errno) +
            "); the world does not start");
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        m_holder = readLockText(fd);
        ::close(fd);
        if (why == EWOULDBLOCK) {
            if (m_holder.empty()) m_holder = "a process that has not said which";
            log("the world's store " + m_path + " is held by another world (" + m_holder +
                "); this world does not start");
        } else {
            log("the world's store " + m_path + " cannot be locked (" + lock + ": " + std::strerror(why) +
                "); the world does not start");
        }
        return false;
    }
    // Who holds it, for the world that finds it held.
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char since[32];
    std::strftime(since, sizeof since, "%Y-%m-%d %H:%M:%S UTC", &parts);
    const std::string text = "process " + std::to_string(::getpid()) + ", since " + since + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
        // The lock holds all the same; only the name of its holder is missing.
    }
    m_lock = fd;
    m_holder.clear();
    return true;
}

WorldStore::Opened WorldStore::open(WorldState& state)
{
    if (!hold()) return m_holder.empty() ? Opened::Failed : Opened::Held;
    // Without blocking: a pipe or a device at the store's name is refused
    // like any other document, never waited on.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        log("the world is kept in " + m_path + " (new)");
        return Opened::Fresh;
    }
    if (fd < 0) {
        log("the world's store " + m_path + " cannot be read (" + std::strerror(errno) + "); the world does not start");
        return Opened::Failed;
    }
    std::string document;
    std::string why;
    struct stat info {};
    bool readable = true;
    if (::fstat(fd, &info) != 0) {
        why = std::string("it cannot be examined (") + std::strerror(errno) + ")";
        readable = false;
    } else if (!S_ISREG(info.st_mode)) {
        why = "it is not a regular file";
    } else if (info.st_size > kLargestDocument) {
        why = "it holds " + std::to_string(info.st_size) + " bytes, more than a store may (" +
              std::to_string(kLargestDocument) + ")";
    } else {
        char bytes[65536];
        ssize_t n = 0;
        while ((n = ::read(fd, bytes, sizeof bytes)) > 0 && static_cast<long long>(document.size()) <= kLargestDocument)
            document.append(bytes, static_cast<size_t>(n));
        if (n < 0) {
            why = std::string("it cannot be read (") + std::strerror(errno) + ")";
            readable = false;
        }
    }
    ::close(fd);
    if (!readable) {
        log("the world's store " + m_path + " " + why + "; the world does not start");
        return Opened::Failed;
    }
    std::string body;
    Verdict verdict = Verdict::Damaged;
    if (why.empty()) {
        verdict = bodyOf(document, body, why);
        if (verdict == Verdict::Whole && !readWorldStoreText(body, state, &why)) verdict = Verdict::Damaged;
    }
    if (verdict == Verdict::Whole) {
        // An older world's accounts as this one keeps them (clear passwords
        // hashed); written with the next document.
        for (WorldAccount& account : state.accounts) worldMoveInAccount(account);
        m_written = body;
        m_holding = true;
        log("the world is kept in " + m_path + " (continued: " + std::to_string(state.accounts.size()) +
            " accounts, " + std::to_string(state.characters.size()) + " heroes)");
        return Opened::Continued;
    }
    // Set aside under a name of its own, never overwritten nor deleted.
    const std::string kind = verdict == Verdict::Newer ? ".newer-" : ".damaged-";
    std::string aside = m_path + kind + utcStamp();
    std::error_code ignored;
    for (int n = 2; std::filesystem::exists(aside, ignored); ++n) aside = m_path + kind + utcStamp() + "-" + std::to_string(n);
    if (std::rename(m_path.c_str(), aside.c_str()) != 0) {
        log("the world's store " + m_path + " is refused (" + why + ") and cannot be set aside (" +
            std::strerror(errno) + "); the world does not start");
        return Opened::Failed;
    }
    m_setAside = aside;
    log("the world's store " + m_path + (verdict == Verdict::Newer ? " was written by a newer world (" : " is damaged (") +
        why + "); kept aside as " + aside + "; the world starts fresh");
    return Opened::SetAside;
}

bool WorldStore::keep(const WorldState& state)
{
    std::string body;
    try {
        body = worldStoreText(state);
    } catch (const std::exception& problem) {
        log(std::string("the world's store cannot be written: ") + problem.what());
        return false;
    }
    // Before any document: a restart would start from the state first given.
    if (!m_holding) {
        m_first = body;
        m_holding = true;
    }
    if (body == m_written) return true;
    std::string error;
    if (!hold()) {
        error = m_holder.empty() ? "it cannot be locked" : "another world holds it (" + m_holder + ")";
    } else if (write(headerOf(body) + body, error)) {
        if (!m_lastError.empty()) log("the world's store " + m_path + " is written again");
        m_lastError.clear();
        m_written = std::move(body);
        return true;
    }
    // Said once per reason: a full disk would otherwise fill the log too.
    if (error != m_lastError)
        log("the world's store " + m_path + " cannot be written: " + error +
            "; changes are refused until it can");
    m_lastError = error;
    return false;
}

void WorldStore::undo(WorldState& state) const
{
    const std::string& held = m_written.empty() ? m_first : m_written;
    if (held.empty()) return;
    std::string why;
    // What this store wrote or read reads back; nothing else is put back.
    if (!readWorldStoreText(held, state, &why)) log("the world's store " + m_path + " cannot be put back: " + why);
}

bool WorldStore::write(const std::string& document, std::string& error)
{
    // Beside the file, flushed, then renamed over it: the name always holds a
    // whole document, the old one or the new.
    const std::string fresh = m_path + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = fresh + ": " + std::strerror(errno);
        return false;
    }
    const bool written = writeAll(fd, document) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    ::close(fd);
    if (!written) {
        error = fresh + ": " + std::strerror(writeErrno);
        // What was begun goes: on a full disk its bytes are what the next
        // write lacks.
        ::unlink(fresh.c_str());
        return false;
    }
    if (std::rename(fresh.c_str(), m_path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(fresh.c_str());
        return false;
    }
    // The rename itself reaches the disk with its folder.
    std::string folder = std::filesystem::path(m_path).parent_path().string();
    if (folder.empty()) folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) {
        error = folder + ": " + std::strerror(errno);
        if (dir >= 0) ::close(dir);
        return false;
    }
    ::close(dir);
    return true;
}

void WorldStore::log(const std::string& line) const
{
    if (m_log) m_log(line);
}

}  // namespace standin
