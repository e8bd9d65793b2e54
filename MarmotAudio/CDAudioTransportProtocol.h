#pragma once
// Transport of one playable sound; each call tells whether it succeeded.

namespace MarmotAudio {

class CDAudioTransportProtocol {
public:
    virtual ~CDAudioTransportProtocol() = default;
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool rewind() = 0;
};

}  // namespace MarmotAudio
