#ifndef CLASSES_FRAMEWORK_UTILS_SMARTRES_H
#define CLASSES_FRAMEWORK_UTILS_SMARTRES_H

#include <functional>

#include "marmot/cocoa/MMGeometry.h"

// The virtual screen: the long side fixed at 960 points, the scale to device
// pixels, its edges and the centre at which panels, popups, boxes and toasts
// are placed. At start-up it also sets the design resolution by the
// configuration key "ShowScreenMode". Created on first use, never destroyed.
class SmartRes {
public:
    static SmartRes* sharedRes();
    bool init();

    // Sets the virtual screen from the window and the design resolution by
    // mode (1 exact fit 640 x virtual height; 2 show all 640 x 960 with the
    // "edge.png" letterbox edges; else show all 640 x 960). With `skipConfig`
    // the configuration is not read (mode 0). The width argument is unused.
    void setVirtualScreenWidth(float width, bool skipConfig);
    // Moves the centre down by `offset` (the global offset is <= 0, so up).
    void setGlobalHeigthOffset(float offset);

    marmot::MMPoint getCenter() const { return m_center; }
    float getTop() const { return m_top; }
    float getRight() const { return m_right; }
    float getBottom() const { return m_bottom; }
    float getLeft() const { return m_left; }
    marmot::MMSize getSize() const { return m_size; }
    float getScale() const { return m_scale; }

    // Told the window size in pixels each time the virtual screen is set;
    // start-up points it at the session state above this layer.
    using WindowSizeSink = std::function<void(const marmot::MMSize& pixels)>;
    static void setWindowSizeSink(WindowSizeSink sink);

    // Tests: forget the instance.
    static void destroyForTests();

private:
    SmartRes() = default;

    marmot::MMSize m_size;
    marmot::MMPoint m_center;
    float m_scale = 1.0f;
    float m_top = 0;
    float m_right = 0;
    float m_bottom = 0;
    float m_left = 0;
};

#endif
