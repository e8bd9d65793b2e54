// The stand-in game server's frame cutting (standin::CommandFrames): the
// bytes a connection brings, cut into the client's command frames (the
// 8-byte header of 10000 and a length, then the line) under a bound on the
// line.
//
// The input's first two bytes pick the bound on a line (0 to 1,020 bytes, so
// that the bound is met often) and the seed of how the rest is split into
// reads; the rest is the connection's bytes. They are cut twice: read by
// read, as a connection brings them, and whole, by a plain reading of the
// framing here. A fault is a crash, undefined behaviour, a leak, a frame
// that differs between the two (its header or line), a line past the bound
// let through or one within it refused, anything cut after a refusal, or
// more held than the frame in progress and the last read: a connection may
// never make the server hold a line it will refuse.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "standin/CommandFrames.h"

namespace {

using standin::CommandFrames;

int intAt(const std::string& bytes, size_t at)
{
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return static_cast<int>(bits);
}

[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "world_frames: %s\n", what);
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const size_t mostLine = static_cast<size_t>(data[0]) * 4;
    uint32_t seed = data[1] | 1u;
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    // The framing read plainly, the whole stream at once.
    std::vector<CommandFrames::Frame> expected;
    bool refused = false;
    size_t at = 0;
    while (bytes.size() - at >= 8) {
        const int length = intAt(bytes, at + 4);
        if (length < 0 || static_cast<size_t>(length) > mostLine) {
            refused = true;
            break;
        }
        if (bytes.size() - at - 8 < static_cast<size_t>(length)) break;
        CommandFrames::Frame frame;
        frame.magic = intAt(bytes, at);
        frame.declaredLength = length;
        frame.line = bytes.substr(at + 8, static_cast<size_t>(length));
        expected.push_back(frame);
        at += 8 + static_cast<size_t>(length);
    }

    // Read by read, as a connection brings it.
    CommandFrames frames;
    size_t cut = 0;
    bool tooLong = false;
    for (size_t from = 0; from < bytes.size();) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const size_t read = std::min<size_t>(bytes.size() - from, 1 + seed % 64);
        frames.add(bytes.data() + from, read);
        from += read;
        for (;;) {
            CommandFrames::Frame frame;
            const CommandFrames::Cut result = frames.next(mostLine, frame);
            if (result == CommandFrames::Cut::More) break;
            if (result == CommandFrames::Cut::TooLong) {
                if (!refused || cut != expected.size()) fault("a line within the bound was refused");
                if (frames.held() != 0) fault("a refused line is held");
                tooLong = true;
                break;
            }
            if (tooLong) fault("a frame was cut after a refusal");
            if (cut >= expected.size()) fault("a frame the framing does not hold was cut");
            const CommandFrames::Frame& want = expected[cut++];
            if (frame.magic != want.magic || frame.declaredLength != want.declaredLength || frame.line != want.line)
                fault("a frame differs from the framing's");
            if (frame.line.size() > mostLine) fault("a line past the bound was let through");
        }
        if (!tooLong && frames.held() > 8 + mostLine + read) fault("more is held than the frame in progress");
    }
    if (cut != expected.size()) fault("a whole frame was not cut");
    if (refused != tooLong) fault("a line past the bound was not refused");
    if (!tooLong && frames.held() != bytes.size() - at) fault("what is held is not the frame in progress");
    return 0;
}
