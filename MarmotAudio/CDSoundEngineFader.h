#pragma once
// Fades the effect engine's master gain; stops every effect at the end when asked.

#include <memory>

#include "MarmotAudio/CDPropertyModifier.h"

namespace MarmotAudio {

class CDSoundEngine;

class CDSoundEngineFader : public CDPropertyModifier {
public:
    CDSoundEngineFader(std::shared_ptr<CDSoundEngine> target, int interpolationType, float startVal, float endVal)
        : CDPropertyModifier(std::move(target), interpolationType, startVal, endVal) {}

    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const char* _allowableType() const override { return "CDSoundEngine"; }
};

}  // namespace MarmotAudio
