#pragma once
// A 32-bit type identifier of an audio engine class.

namespace MarmotAudio {

class TypeInfo {
public:
    virtual ~TypeInfo() = default;
    virtual unsigned int getClassTypeInfo() = 0;
};

}  // namespace MarmotAudio
