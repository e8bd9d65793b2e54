#pragma once
// Receiver of the hardware back and menu keys. Every keypad delegate must
// also be an MMObject: its handler keeps it alive while it is registered.

namespace marmot {

class MMKeypadDelegate {
public:
    virtual ~MMKeypadDelegate() = default;

    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

}  // namespace marmot
