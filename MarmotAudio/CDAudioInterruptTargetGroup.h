#pragma once
// Audio objects that take their mute and enable switches together.

#include <memory>
#include <vector>

#include "MarmotAudio/CDAudioInterruptProtocol.h"

namespace MarmotAudio {

class CDAudioInterruptTargetGroup : public CDAudioInterruptProtocol {
public:
    CDAudioInterruptTargetGroup();

    // Gives the target the group's switches, then keeps it.
    void addAudioInterruptTarget(std::shared_ptr<CDAudioInterruptProtocol> target);
    // Drops every occurrence of that very object.
    void removeAudioInterruptTarget(const CDAudioInterruptProtocol* target);

    bool mute() const override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    size_t count() const { return children_.size(); }

private:
    bool mute_ = false;
    bool enabled_ = true;
    std::vector<std::shared_ptr<CDAudioInterruptProtocol>> children_;
};

}  // namespace MarmotAudio
