#include "standin/CommandFrames.h"

#include <cstdint>

namespace standin {

namespace {

int intAt(const std::string& bytes, size_t at)
{
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return static_cast<int>(bits);
}

}  // namespace

void CommandFrames::add(const char* bytes, size_t count)
{
    if (m_tooLong) return;
    // What was cut is let go of once it is half the text, so a burst of
    // small frames costs its length, not its length squared.
    if (m_at > 0 && m_at >= m_bytes.size() / 2) {
        m_bytes.erase(0, m_at);
        m_at = 0;
    }
    m_bytes.append(bytes, count);
}

CommandFrames::Cut CommandFrames::next(size_t mostLine, Frame& out)
{
    if (m_tooLong) return Cut::TooLong;
    if (held() < 8) return Cut::More;
    const int magic = intAt(m_bytes, m_at);
    const int length = intAt(m_bytes, m_at + 4);
    if (length < 0 || static_cast<size_t>(length) > mostLine) {
        m_tooLong = true;
        m_refused = length;
        m_bytes.clear();
        m_bytes.shrink_to_fit();
        m_at = 0;
        return Cut::TooLong;
    }
    if (held() < 8 + static_cast<size_t>(length)) return Cut::More;
    out.magic = magic;
    out.declaredLength = length;
    out.line.assign(m_bytes, m_at + 8, static_cast<size_t>(length));
    m_at += 8 + static_cast<size_t>(length);
    if (m_at == m_bytes.size()) {
        m_bytes.clear();
        m_at = 0;
        // A connection that goes quiet holds no buffer of a burst it had.
        if (m_bytes.capacity() > 64 * 1024) m_bytes.shrink_to_fit();
    }
    return Cut::Whole;
}

}  // namespace standin
