#include "Classes/framework/IncomingFrameReader.h"

#include "Classes/framework/SocketException.h"
#include "standin/StandInGameServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using standin::StandInGameServer;

namespace {

// Feeds a byte string in pieces of at most `piece` bytes; the end is a closed peer.
struct Source {
    std::string bytes;
    size_t piece = 1;
    size_t at = 0;
    bool interruptOnce = false;

    int operator()(void* buffer, int length)
    {
        if (interruptOnce) {
            interruptOnce = false;
            throw SocketException(SocketException::errInterrupted);
        }
        if (at >= bytes.size()) throw SocketException(SocketException::errNotConnected);
        const size_t n = std::min({piece, static_cast<size_t>(length), bytes.size() - at});
        std::memcpy(buffer, bytes.data() + at, n);
        at += n;
        return static_cast<int>(n);
    }
};

}  // namespace

TEST(IncomingFrameReader, AssemblesFramesFromPieces)
{
    Source source;
    source.bytes = standin::StandInGameServer::frame(1005, "bye", 3) + standin::StandInGameServer::frame(12, "", -1);
    source.piece = 3;
    source.interruptOnce = true;
    IncomingFrameReader reader([&](void* b, int n) { return source(b, n); });

    IncomingFrameReader::Frame frame;
    ASSERT_EQ(reader.next(frame), IncomingFrameReader::Status::Frame);
    EXPECT_EQ(frame.typeId, 1005);
    EXPECT_EQ(frame.sequence, 3);
    ASSERT_EQ(frame.bodyLength, 3);
    EXPECT_EQ(std::string(frame.body.get(), 3), "bye");

    ASSERT_EQ(reader.next(frame), IncomingFrameReader::Status::Frame);
    EXPECT_EQ(frame.bodyLength, 0);
    EXPECT_EQ(frame.sequence, -1);
    EXPECT_NE(frame.body, nullptr);

    EXPECT_THROW(reader.next(frame), SocketException);
}

TEST(IncomingFrameReader, RefusesBodyLengthsOutOfRangeBeforeAllocating)
{
    const int lengths[] = {-1, INT32_MIN, IncomingFrameReader::kMaxBodyLength + 1, 0x7FFFFFFF};
    for (int length : lengths) {
        Source source;
        source.bytes = standin::StandInGameServer::frameHeader(1, length, 0);
        source.piece = 64;
        IncomingFrameReader reader([&](void* b, int n) { return source(b, n); });
        IncomingFrameReader::Frame frame;
        EXPECT_EQ(reader.next(frame), IncomingFrameReader::Status::BadLength) << length;
        EXPECT_EQ(frame.body, nullptr);
    }
}

TEST(IncomingFrameReader, TruncatedBodyIsAClosedPeer)
{
    Source source;
    source.bytes = standin::StandInGameServer::frame(1, "abcdef").substr(0, 23);
    source.piece = 100;
    IncomingFrameReader reader([&](void* b, int n) { return source(b, n); });
    IncomingFrameReader::Frame frame;
    try {
        reader.next(frame);
        FAIL();
    } catch (const SocketException& e) {
        EXPECT_EQ(e.code(), SocketException::errNotConnected);
    }
}

// Once a frame has begun (its header's first bytes in), the rest of it is
// read through the within-frame read, where the caller bounds a silence;
// the first bytes of each frame through the plain one, where the server may
// be silent for ever.
TEST(IncomingFrameReader, ReadsInsideAFrameThroughTheWithinFrameRead)
{
    Source source;
    source.bytes = standin::StandInGameServer::frame(7, "abcdef") + standin::StandInGameServer::frame(8, "");
    source.piece = 4;
    std::string reads;  // "p" plain, "w" within, one letter per read
    IncomingFrameReader reader(
        [&](void* b, int n) {
            reads += 'p';
            return source(b, n);
        },
        [&](void* b, int n) {
            reads += 'w';
            return source(b, n);
        });
    IncomingFrameReader::Frame frame;
    ASSERT_EQ(reader.next(frame), IncomingFrameReader::Status::Frame);
    EXPECT_EQ(std::string(frame.body.get(), 6), "abcdef");
    // Header: 5 reads of 4 bytes, the first plain; body: 2 reads (4 + 2).
    EXPECT_EQ(reads, "pwwwwww");
    reads.clear();
    ASSERT_EQ(reader.next(frame), IncomingFrameReader::Status::Frame);
    EXPECT_EQ(frame.typeId, 8);
    EXPECT_EQ(reads, "pwwww");
}
