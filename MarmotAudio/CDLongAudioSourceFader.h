#pragma once
// Fades a music channel's volume; pauses the channel (not stops) at the end when asked.

#include <memory>

#include "MarmotAudio/CDPropertyModifier.h"

namespace MarmotAudio {

class CDLongAudioSource;

class CDLongAudioSourceFader : public CDPropertyModifier {
public:
    CDLongAudioSourceFader(std::shared_ptr<CDLongAudioSource> target, int interpolationType, float startVal, float endVal)
        : CDPropertyModifier(std::move(target), interpolationType, startVal, endVal) {}

    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const char* _allowableType() const override { return "CDLongAudioSource"; }
};

}  // namespace MarmotAudio
