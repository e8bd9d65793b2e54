#pragma once
// Fades the gain of a sound source; stops it at the end when asked.

#include <memory>

#include "MarmotAudio/CDPropertyModifier.h"

namespace MarmotAudio {

class CDSoundSource;

class CDSoundSourceFader : public CDPropertyModifier {
public:
    CDSoundSourceFader(std::shared_ptr<CDSoundSource> target, int interpolationType, float startVal, float endVal)
        : CDPropertyModifier(std::move(target), interpolationType, startVal, endVal) {}

    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const char* _allowableType() const override { return "CDSoundSource"; }
};

}  // namespace MarmotAudio
