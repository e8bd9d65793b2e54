/*
 * Passes mute and enable changes on to a list of shared targets, each of which takes on the
 * group's current switches when it joins.
 */
#include "MarmotAudio/CDAudioInterruptTargetGroup.h"

#include <algorithm>

namespace MarmotAudio {

CDAudioInterruptTargetGroup::CDAudioInterruptTargetGroup() { children_.reserve(32); }

void CDAudioInterruptTargetGroup::addAudioInterruptTarget(std::shared_ptr<CDAudioInterruptProtocol> target) {
    if (!target) return;
    target->setMute(mute_);
    target->setEnabled(enabled_);
    // Duplicates are not checked for, so a target added twice is held, and switched, twice.
    children_.push_back(std::move(target));
}

void CDAudioInterruptTargetGroup::removeAudioInterruptTarget(const CDAudioInterruptProtocol* target) {
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [target](const std::shared_ptr<CDAudioInterruptProtocol>& c) {
                                       return c.get() == target;
                                   }),
                    children_.end());
}

void CDAudioInterruptTargetGroup::setMute(bool muteValue) {
    // An unchanged value goes no further: a child switched on its own in the meantime keeps its
    // setting until the group's value really changes.
    if (muteValue == mute_) return;
    mute_ = muteValue;
    for (auto& child : children_) child->setMute(mute_);
}

void CDAudioInterruptTargetGroup::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    enabled_ = enabledValue;
    for (auto& child : children_) child->setEnabled(enabled_);
}

}  // namespace MarmotAudio
