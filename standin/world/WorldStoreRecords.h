#pragma once
// How the world's store writes a record of WorldState.h as JSON and reads it
// back, by the record's table in WorldStoreFields.h (so no field can be
// forgotten), and how it tells a record changed since it was written and puts
// it back. Private to the store (WorldStore.cpp) and its document of the
// previous version; nothing else includes it.

#include <json/json.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "standin/world/WorldStoreFields.h"

namespace standin {
namespace storerecords {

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
    // What is never kept: the bundle's tables (read at every start), the
    // books a state is loaded from.
    template <class T>
    static Json::Value value(const std::shared_ptr<T>&)
    {
        return Json::Value();
    }
    template <class T>
    static Json::Value value(const std::weak_ptr<T>&)
    {
        return Json::Value();
    }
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
    template <class T>
    static Json::Value value(const std::list<T>& list)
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

private:
    template <class T>
    void put(const WorldStoreNames& names, size_t i, const T& field)
    {
        if (names.kept(i)) m_out[names.name(i)] = value(field);
    }

    Json::Value& m_out;
};

// The widest whole number the store takes: what JSON holds exactly. Ids,
// times and figures stay far below it, and sums and differences of two stay
// inside 64 bits.
constexpr long long kWidest = 1LL << 53;

// A record's kept fields from a JSON object; a field the object lacks keeps
// its value. The first field of the wrong kind fails the whole read; the
// ranges are the world's table's (WorldRanges.h), checked on what was read,
// as the writer checks them on what it writes.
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
        if (m_error.empty()) m_error = (m_where.empty() ? std::string("the record") : m_where) + " is not " + what;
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
    template <class T>
    void take(const Json::Value&, std::shared_ptr<T>&)
    {
    }
    template <class T>
    void take(const Json::Value&, std::weak_ptr<T>&)
    {
    }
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
    template <class T>
    void take(const Json::Value& in, std::list<T>& list)
    {
        std::vector<T> read;
        take(in, read);
        if (m_error.empty()) list.assign(read.begin(), read.end());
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

// Calls visit(names, i, left, right) with the i-th field of two records of
// one type, every field in the order of the record's table.
template <class T, class U, class Visit>
void zipFields(T& left, U& right, Visit&& visit)
{
    auto outer = [&](const WorldStoreNames& names, auto&... leftFields) {
        auto inner = [&](const WorldStoreNames&, auto&... rightFields) {
            size_t i = 0;
            (visit(names, i++, leftFields, rightFields), ...);
        };
        worldStoreFields(inner, right);
    };
    worldStoreFields(outer, left);
}

// Whether two records hold the same kept values: what the store compares a
// loaded record with when it was last written, without writing either out.
class Same {
public:
    static bool of(bool a, bool b) { return a == b; }
    static bool of(int a, int b) { return a == b; }
    static bool of(long long a, long long b) { return a == b; }
    static bool of(const std::string& a, const std::string& b) { return a == b; }
    static bool of(const WorldClock& a, const WorldClock& b)
    {
        const WorldClock::Marks x = a.marks();
        const WorldClock::Marks y = b.marks();
        return x.set == y.set && x.at == y.at && x.offset == y.offset;
    }
    template <class T>
    static bool of(const std::shared_ptr<T>&, const std::shared_ptr<T>&)
    {
        return true;
    }
    template <class T>
    static bool of(const std::weak_ptr<T>&, const std::weak_ptr<T>&)
    {
        return true;
    }
    static bool of(const std::vector<bool>& a, const std::vector<bool>& b) { return a == b; }
    template <class T>
    static bool of(const std::vector<T>& a, const std::vector<T>& b)
    {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!of(a[i], b[i])) return false;
        return true;
    }
    template <class T>
    static bool of(const std::list<T>& a, const std::list<T>& b)
    {
        if (a.size() != b.size()) return false;
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
            if (!of(*x, *y)) return false;
        return true;
    }
    template <class T, size_t N>
    static bool of(const T (&a)[N], const T (&b)[N])
    {
        for (size_t i = 0; i < N; ++i)
            if (!of(a[i], b[i])) return false;
        return true;
    }
    template <class A, class B>
    static bool of(const std::pair<A, B>& a, const std::pair<A, B>& b)
    {
        return of(a.first, b.first) && of(a.second, b.second);
    }
    template <class K, class V>
    static bool of(const std::map<K, V>& a, const std::map<K, V>& b)
    {
        if (a.size() != b.size()) return false;
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
            if (!of(x->first, y->first) || !of(x->second, y->second)) return false;
        return true;
    }
    template <class T>
    static auto of(const T& a, const T& b) -> decltype(worldStoreFields(std::declval<Reader&>(), std::declval<T&>()), bool())
    {
        bool same = true;
        zipFields(a, b, [&same](const WorldStoreNames& names, size_t i, const auto& x, const auto& y) {
            if (same && names.kept(i)) same = of(x, y);
        });
        return same;
    }
};

// Puts a kept value back as it was: the clock's marks alone (a clock keeps
// the real time it follows and the moves a test made), everything else whole.
inline void putBack(WorldClock& into, const WorldClock& from)
{
    into.restore(from.marks());
}
template <class T>
void putBack(T& into, const T& from)
{
    into = from;
}

}  // namespace storerecords
}  // namespace standin
