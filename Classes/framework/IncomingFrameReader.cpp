/*
 * Cuts a byte stream into frames by reading a fixed header, checking the length it announces and
 * then reading that many body bytes. Both reads go through one loop that gathers partial reads and
 * picks the receive function by whether the frame has begun.
 */
#include "Classes/framework/IncomingFrameReader.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/SocketException.h"

#include <new>
#include <utility>

IncomingFrameReader::IncomingFrameReader(Receive receive, Receive withinFrame)
    : m_receive(std::move(receive)), m_withinFrame(std::move(withinFrame)), m_header{}
{
}

void IncomingFrameReader::decodeHeader(const unsigned char* header, int& typeId, int& bodyLength, int& sequence)
{
    typeId = Maths::littleEndianInt(header + 4);
    bodyLength = Maths::littleEndianInt(header + 8);
    sequence = Maths::littleEndianInt(header + 12);
}

IncomingFrameReader::Status IncomingFrameReader::next(Frame& frame)
{
    readExactly(m_header, kHeaderLength, false);
    decodeHeader(m_header, frame.typeId, frame.bodyLength, frame.sequence);
    // Header bytes are reported before the length check, so a refused frame is counted too.
    if (m_bytesOfType) m_bytesOfType(frame.typeId, kHeaderLength);
    frame.body.reset();
    // The body of a refused frame stays unread, so the stream no longer stands at a frame
    // boundary.
    if (frame.bodyLength < 0 || frame.bodyLength > kMaxBodyLength) return Status::BadLength;
    // One spare byte so an empty body still has a buffer.
    frame.body.reset(new (std::nothrow) char[static_cast<size_t>(frame.bodyLength) + 1]);
    if (!frame.body) return Status::NoMemory;
    readExactly(frame.body.get(), frame.bodyLength, true, frame.typeId);
    return Status::Frame;
}

void IncomingFrameReader::readExactly(void* buffer, int length, bool begun, std::optional<int> bodyOf)
{
    auto* bytes = static_cast<char*>(buffer);
    int have = 0;
    while (have < length) {
        try {
            // Chosen anew for each piece: if a header arrives as 8 and then 12 bytes, the first
            // read uses m_receive and the second m_withinFrame, when one is given.
            const Receive& receive = (begun || have > 0) && m_withinFrame ? m_withinFrame : m_receive;
            const int count = receive(bytes + have, length - have);
            // A source that reports nothing read is treated as a closed peer.
            if (count <= 0) throw SocketException(SocketException::errNotConnected);
            have += count;
            if (bodyOf && m_bytesOfType) m_bytesOfType(*bodyOf, count);
        } catch (const SocketException& exception) {
            // `have` survives an interruption, so the retry continues where the data stopped.
            if (exception.code() != SocketException::errInterrupted) throw;
        }
    }
}
