#pragma once

#include <functional>
#include <memory>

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

    explicit IncomingFrameReader(Receive receive);

    // Reads one whole frame into `frame`. BadLength and NoMemory leave the
    // stream unusable; socket failures arrive as SocketException.
    Status next(Frame& frame);

    // Decodes the three read fields of a header.
    static void decodeHeader(const unsigned char* header, int& typeId, int& bodyLength, int& sequence);

private:
    void readExactly(void* buffer, int length);

    Receive m_receive;
    // Reused for every frame of a connection.
    unsigned char m_header[kHeaderLength];
};
