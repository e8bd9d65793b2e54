#pragma once
// What a test reads back of a server's traffic (the game server's commands,
// the HTTP requests, the services' calls). Nothing is kept until a test asks
// for it (start()); then the newest entries within a count and a number of
// bytes, so a server that runs for long keeps nothing nobody reads. A test
// that forgets to ask reads an empty record and fails.
// Not locked: its owner calls it under its own lock.

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace standin {

struct RecordBounds {
    size_t count = 10000;
    size_t bytes = 32u << 20;
};

template <typename T>
class Recorded {
public:
    // `bytesOf` tells what an entry holds, for the byte bound.
    explicit Recorded(std::function<size_t(const T&)> bytesOf) : m_bytesOf(std::move(bytesOf)) {}

    // From now on, entries are kept within `bounds` (what was kept stays).
    void start(RecordBounds bounds)
    {
        m_on = true;
        m_bounds = bounds;
        trim();
    }
    bool on() const { return m_on; }

    void add(const T& entry)
    {
        if (!m_on) return;
        m_entries.push_back(entry);
        m_bytes += m_bytesOf(entry);
        trim();
    }
    std::vector<T> entries() const { return std::vector<T>(m_entries.begin(), m_entries.end()); }
    // How many entries the bounds let go of, the oldest first.
    size_t dropped() const { return m_dropped; }

private:
    void trim()
    {
        while (!m_entries.empty() && (m_entries.size() > m_bounds.count || m_bytes > m_bounds.bytes)) {
            m_bytes -= m_bytesOf(m_entries.front());
            m_entries.pop_front();
            ++m_dropped;
        }
    }

    std::function<size_t(const T&)> m_bytesOf;
    bool m_on = false;
    RecordBounds m_bounds;
    std::deque<T> m_entries;
    size_t m_bytes = 0;
    size_t m_dropped = 0;
};

}  // namespace standin
