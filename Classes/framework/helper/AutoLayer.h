#ifndef CLASSES_FRAMEWORK_HELPER_AUTOLAYER_H
#define CLASSES_FRAMEWORK_HELPER_AUTOLAYER_H

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMNode;
}

// Fits screens designed for 640 x 960 to taller design areas: the global
// offset (480 - design height / 2; 0 on 640 x 960, -88 on 640 x 1136) by
// which screens move their top and bottom parts apart. Computed once, from
// the design resolution in force at the first use.
class AutoLayer : public marmot::MMObject {
public:
    // The instance; the first call reads the design resolution, so it must
    // come after the application has set it.
    static AutoLayer* shared();
    bool init();

    float getScaleX() const { return m_scaleX; }
    float getGlobalOffset() const { return m_globalOffset; }

    // Moves `node` away from the vertical centre by height x (0.5 - 0.5 / scale):
    // up when it lies above its parent's origin, down otherwise.
    void autoPos(marmot::MMNode* node, float scale, float height);
    // Does nothing.
    void autoSize(marmot::MMNode* node, float scale, float width, float height);
    // autoPos on every direct child not at y = 0; a child at y = 0 tagged 134
    // has its own children laid out instead. Answers true.
    bool setAutoLayout(marmot::MMNode* node, float scale, float height);

    // Tests: forget the instance (the next shared() measures again).
    static void destroyForTests();

private:
    AutoLayer() = default;

    float m_scaleX = 1.0f;
    float m_globalOffset = 0;
};

#endif
