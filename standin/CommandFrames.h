#pragma once
// Cuts the bytes a game connection brings into the client's command frames:
// an 8-byte header of two little-endian 32-bit integers (10000 and the
// line's length), then the line. It keeps only the frame in progress, and a
// header that declares a line longer than the bound (or below 0) ends the
// cutting at once: the line is never waited for, nor held.

#include <cstddef>
#include <string>

namespace standin {

class CommandFrames {
public:
    struct Frame {
        int magic = 0;           // the header's first integer
        int declaredLength = 0;  // the header's second integer
        std::string line;
    };
    enum class Cut {
        Whole,    // `out` holds the next frame
        More,     // no whole frame is in yet
        TooLong,  // a header declares a line past the bound, or below 0: nothing more is cut
    };

    // Takes the bytes as they came (nothing once a frame was too long).
    void add(const char* bytes, size_t count);
    // The next frame of what came, its line at most `mostLine` bytes.
    Cut next(size_t mostLine, Frame& out);
    // Bytes taken and not yet cut into a frame.
    size_t held() const { return m_bytes.size() - m_at; }
    // A frame's first bytes are in, not yet the whole of it.
    bool begun() const { return held() > 0; }
    // The line length of the header that ended the cutting (TooLong).
    long long refusedLength() const { return m_refused; }

private:
    std::string m_bytes;
    size_t m_at = 0;  // where the next frame starts in m_bytes
    bool m_tooLong = false;
    long long m_refused = 0;
};

}  // namespace standin
