#include "standin/world/WorldStore.h"

#include <fcntl.h>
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
#include <utility>
#include <vector>

#include "standin/world/WorldStoreFields.h"

namespace marmot {
namespace test {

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

// A record's kept fields from a JSON object; a field the object lacks keeps
// its value. The first field of the wrong kind fails the whole read.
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
        field = in.asInt64();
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
    if (!reader.read(root, read, why)) {
        if (error) *error = why;
        return false;
    }
    state = std::move(read);
    return true;
}

WorldStore::WorldStore(std::string path, Log log) : m_path(std::move(path)), m_log(std::move(log)) {}

WorldStore::Opened WorldStore::open(WorldState& state)
{
    std::error_code missing;
    if (!std::filesystem::exists(m_path, missing) && !missing) {
        log("the world is kept in " + m_path + " (new)");
        return Opened::Fresh;
    }
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        log("the world's store " + m_path + " cannot be read (" + std::strerror(errno) + "); the world does not start");
        return Opened::Failed;
    }
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string document = whole.str();
    std::string body;
    std::string why;
    Verdict verdict = bodyOf(document, body, why);
    if (verdict == Verdict::Whole && !readWorldStoreText(body, state, &why)) verdict = Verdict::Damaged;
    if (verdict == Verdict::Whole) {
        m_written = body;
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
    if (body == m_written) return true;
    std::string error;
    if (!write(headerOf(body) + body, error)) {
        // Said once per reason: a full disk would otherwise fill the log too.
        if (error != m_lastError) log("the world's store " + m_path + " cannot be written: " + error);
        m_lastError = error;
        return false;
    }
    m_lastError.clear();
    m_written = std::move(body);
    return true;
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
        return false;
    }
    if (std::rename(fresh.c_str(), m_path.c_str()) != 0) {
        error = std::strerror(errno);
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

}  // namespace test
}  // namespace marmot
