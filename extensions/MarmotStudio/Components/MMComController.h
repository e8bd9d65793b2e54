#pragma once
// A component that takes its owner's per-frame updates and, when switched on,
// touch, accelerometer and keypad input: the base of game logic on a node.
// Derived controllers put their logic in update and the input handlers.

#include "extensions/MarmotStudio/Components/MMInputDelegate.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"
#include "marmot/support/component/MMComponent.h"

namespace marmot {
namespace extension {

class MMComController : public MMComponent, public MMInputDelegate {
public:
    MMComController();
    ~MMComController() override;

    static MMObject* createInstance();
    // Autoreleased, or null.
    static MMComController* create();
    static ObjectFactory::TInfo Type;

    bool init() override;
    // Schedules the owner's update, which then updates this component every frame.
    void onEnter() override;
    // Leaves the owner's update scheduled.
    void onExit() override;
    void update(float delta) override;
    bool isEnabled() const override;
    void setEnabled(bool b) override;
};

}  // namespace extension
}  // namespace marmot
