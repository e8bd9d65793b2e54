// Feeds arbitrary bytes to the incoming-frame reader, in pieces whose sizes the
// input also chooses, and names every frame through the message-type table.

#include "Classes/framework/IncomingFrameReader.h"
#include "Classes/framework/SocketException.h"
#include "Classes/main/Msgs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool tableFilled = (Msgs::initProtocolDic(), true);
    (void)tableFilled;
    if (size == 0) return 0;

    // The first byte sets the largest piece a read may return (1..256).
    const size_t piece = static_cast<size_t>(data[0]) + 1;
    const uint8_t* stream = data + 1;
    const size_t length = size - 1;
    size_t at = 0;

    IncomingFrameReader reader([&](void* buffer, int wanted) {
        if (at >= length) throw SocketException(SocketException::errNotConnected);
        const size_t n = std::min({piece, static_cast<size_t>(wanted), length - at});
        std::memcpy(buffer, stream + at, n);
        at += n;
        return static_cast<int>(n);
    });

    IncomingFrameReader::Frame frame;
    try {
        for (;;) {
            if (reader.next(frame) != IncomingFrameReader::Status::Frame) break;
            const char* name = Msgs::valueForProtocol(static_cast<Vx::Protocol::GoogleProtoType>(frame.typeId));
            if (name == nullptr) __builtin_trap();
            if (frame.bodyLength < 0 || frame.bodyLength > IncomingFrameReader::kMaxBodyLength) __builtin_trap();
            // Touch every body byte so a short buffer would show.
            volatile char sink = 0;
            for (int i = 0; i < frame.bodyLength; ++i) sink = sink ^ frame.body[static_cast<size_t>(i)];
        }
    } catch (const SocketException&) {
        // The end of the input is a closed peer.
    }
    return 0;
}
