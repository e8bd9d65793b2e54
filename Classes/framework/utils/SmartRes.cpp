/*
 * Derives a virtual screen from the window's pixel size and chooses the view's design resolution.
 * setVirtualScreenWidth computes the scale, size, centre and edges that the getters return, so it
 * has to run before they are read. setGlobalHeigthOffset shifts the centre computed there and must
 * follow it, since another setVirtualScreenWidth call overwrites the shift.
 */
#include "Classes/framework/utils/SmartRes.h"

#include "Classes/framework/ConfigTXT.h"
#include "marmot/MMDirector.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/sprite_nodes/MMSpriteBatchNode.h"

namespace {

SmartRes* s_instance = nullptr;
SmartRes::WindowSizeSink s_windowSizeSink;

const float kLongSide = 960.0f;

}  // namespace

SmartRes* SmartRes::sharedRes()
{
    if (!s_instance) {
        s_instance = new SmartRes();
        s_instance->init();
    }
    return s_instance;
}

bool SmartRes::init()
{
    return true;
}

void SmartRes::destroyForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

void SmartRes::setVirtualScreenWidth(float width, bool skipConfig)
{
    (void)width;
    marmot::MMDirector* director = marmot::MMDirector::sharedDirector();
    const marmot::MMSize pixels = director->getWinSizeInPixels();
    if (s_windowSizeSink) s_windowSizeSink(pixels);

    const int mode = skipConfig ? 0 : ConfigTXT().readInt("ShowScreenMode");

    // A 1080 x 1920 window gives scale 2 and a size of 540 x 960; turned to 1920 x 1080 it gives
    // 960 x 540.
    if (pixels.width <= pixels.height) {
        m_scale = pixels.height / kLongSide;
        m_size = marmot::MMSize(pixels.width / m_scale, kLongSide);
    } else {
        m_scale = pixels.width / kLongSide;
        m_size = marmot::MMSize(kLongSide, pixels.height / m_scale);
    }

    marmot::MMEGLView* view = director->getOpenGLView();
    if (view) {
        if (mode == 1) {
            view->setDesignResolutionSize(640, m_size.height, marmot::kResolutionExactFit);
        } else if (mode == 2) {
            view->setDesignResolutionSize(640, 960, marmot::kResolutionShowAll);
            marmot::MMSpriteBatchNode* edges = marmot::MMSpriteBatchNode::create("edge.png", 1);
            if (edges) {
                director->setEdgeSp(edges, 2, true);
            } else {
                marmot::MMLog("SmartRes: no edge.png; letterbox bars stay plain");
            }
        } else {
            view->setDesignResolutionSize(640, 960, marmot::kResolutionShowAll);
        }
    }

    const marmot::MMSize points = director->getWinSize();
    m_center = marmot::MMPoint(points.width / 2, points.height / 2);
    m_left = 0;
    // The right and top edges are the last whole coordinates inside the size: a width of 540 gives
    // 539.
    m_right = m_size.width - 1;
    m_top = m_size.height - 1;
    m_bottom = 0;
}

void SmartRes::setWindowSizeSink(WindowSizeSink sink)
{
    s_windowSizeSink = std::move(sink);
}

void SmartRes::setGlobalHeigthOffset(float offset)
{
    // Calls add up: two calls with -20 raise the centre by 40.
    m_center.y -= offset;
}
