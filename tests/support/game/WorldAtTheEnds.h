#pragma once
// Every figure of the world's state at one end of the range the world's
// table gives it (WorldRanges.h): what the store's reader still lets in, for
// the tests and the store's fuzz target to play the world's commands on.
// Header only: the fuzz target links the world alone.

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "standin/world/WorldRanges.h"
#include "standin/world/WorldState.h"
#include "standin/world/WorldStoreFields.h"

namespace marmot::test {

// Every number of a record at one end of its range (the least or the most
// the table gives it); ids stay as they are, so that the commands find what
// they name.
class WorldAtTheEnds {
    template <class Record>
    struct Fields;

public:
    explicit WorldAtTheEnds(bool most) : m_most(most) {}

    template <class Record>
    auto put(Record& record) -> decltype(worldStoreFields(std::declval<Fields<Record>&>(), record), void())
    {
        Fields<Record> fields{*this, record};
        worldStoreFields(fields, record);
    }
    void put(standin::WorldClock& clock)
    {
        clock.restore({true, m_most ? standin::kWorldLatest : 0, m_most ? standin::kWorldLatest : -standin::kWorldLatest});
    }
    template <class Record>
    void put(std::vector<Record>& list)
    {
        for (Record& element : list) put(element);
    }
    template <class Record>
    void put(std::list<Record>& list)
    {
        for (Record& element : list) put(element);
    }
    template <class K, class Record>
    void put(std::map<K, Record>& map)
    {
        for (auto& entry : map) put(entry.second);
    }
    void put(std::pair<std::string, standin::WorldMail>& sent) { put(sent.second); }

private:
    long long end(const standin::WorldBound& bound, long long was) const
    {
        if (std::string(bound.what) == "an id") return was;
        return m_most ? bound.most : bound.least;
    }

    bool m_most;
};

template <class Record>
struct WorldAtTheEnds::Fields {
    WorldAtTheEnds& ends;
    Record& record;
    template <class... T>
    void operator()(const standin::WorldStoreNames&, T&... fields)
    {
        (each(fields), ...);
    }
    void each(int& field) { field = static_cast<int>(ends.end(standin::worldBoundOf(record, &field), field)); }
    void each(long long& field) { field = ends.end(standin::worldBoundOf(record, &field), field); }
    template <class T, size_t N>
    void each(T (&list)[N])
    {
        for (T& element : list) each(element);
    }
    void each(bool&) {}
    void each(std::vector<bool>&) {}
    void each(std::string&) {}
    void each(std::vector<std::string>&) {}
    void each(std::map<int, std::string>&) {}
    void each(std::shared_ptr<const standin::WorldTables>&) {}
    void each(std::weak_ptr<standin::WorldBooks>&) {}
    void each(std::vector<int>& list)
    {
        for (int& element : list) each(element);
    }
    void each(std::vector<long long>& list)
    {
        for (long long& element : list) each(element);
    }
    template <class K>
    void each(std::map<K, int>& map)
    {
        for (auto& entry : map) entry.second = static_cast<int>(ends.end(standin::worldBoundOf(record, &map), 0));
    }
    template <class T>
    auto each(T& held) -> decltype(ends.put(held), void())
    {
        ends.put(held);
    }
};

}  // namespace marmot::test
