#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Reads the server's frames off a byte stream: a 20-byte header of five
// little-endian signed 32-bit integers (not read, type id, body length,
// sequence number, not read), then the body.
//
// The body length comes from the wire and is checked before anything is
// allocated: a negative length or one above kMaxBodyLength is refused.
class IncomingFrameReader {
public:
    static constexpr int kHeaderLength = 20;
    // Far above the largest reply (the all-state lists), far below a length
    // that could exhaust memory.
    static constexpr int kMaxBodyLength = 16 * 1024 * 1024;

    enum class Status { Frame, BadLength, NoMemory };

    struct Frame {
        int typeId = 0;
        int bodyLength = 0;
        int sequence = 0;
        std::unique_ptr<char[]> body;
    };

    // `receive(buffer, length)` reads at least one byte or raises
    // SocketException; an interrupted read (code 30) is retried.
    using Receive = std::function<int(void*, int)>;

    // `receive` reads between frames, where the server may be silent for
    // as long as it likes; `withinFrame`, when given, reads once a frame has
    // begun (the rest of its header, its body), where the caller bounds a
    // silence. What a frame cut off that way read is never handed out.
    explicit IncomingFrameReader(Receive receive, Receive withinFrame = nullptr);

    // Reads one whole frame into `frame`. BadLength and NoMemory leave the
    // stream unusable; socket failures arrive as SocketException.
    Status next(Frame& frame);

    // Told, on the reading thread, of a frame's bytes as they come, once its
    // header has named its type: the header's, then each piece of its body.
    using BytesOfType = std::function<void(int typeId, int bytes)>;
    void setBytesOfType(BytesOfType told) { m_bytesOfType = std::move(told); }

    // Decodes the three read fields of a header.
    static void decodeHeader(const unsigned char* header, int& typeId, int& bodyLength, int& sequence);

private:
    // `begun`: a frame has begun before this read. `bodyOf`: the type of the
    // frame whose body this is (told of each piece); none for a header.
    void readExactly(void* buffer, int length, bool begun, std::optional<int> bodyOf = std::nullopt);

    Receive m_receive;
    Receive m_withinFrame;
    BytesOfType m_bytesOfType;
    // Reused for every frame of a connection.
    unsigned char m_header[kHeaderLength];
};
