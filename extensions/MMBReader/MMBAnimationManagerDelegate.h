#pragma once
// Told when a timeline sequence of a layout has completed.
namespace marmot {
namespace extension {

class MMBAnimationManagerDelegate {
public:
    virtual ~MMBAnimationManagerDelegate() = default;
    virtual void onSequenceCompleted(const char* name) = 0;
};

} // namespace extension
} // namespace marmot
