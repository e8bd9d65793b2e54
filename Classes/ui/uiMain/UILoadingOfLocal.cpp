/*
 * Creates one touch-blocking layer on demand and keeps it for its own lifetime, moving it to the
 * running scene on each call and leaving the blocking and the timing to the layer.
 */
#include "Classes/ui/uiMain/UILoadingOfLocal.h"

#include "Classes/ui/uiMain/UILoadingTouchLayer.h"
#include "marmot/MMDirector.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/MMCommon.h"

UILoadingOfLocal::~UILoadingOfLocal()
{
    if (m_touchLayer != nullptr) {
        m_touchLayer->removeFromParentAndCleanup(true);
        m_touchLayer->release();
    }
}

void UILoadingOfLocal::setLoading(bool visible, bool keepTimer)
{
    if (m_touchLayer == nullptr) {
        m_touchLayer = UILoadingTouchLayer::create();
        if (m_touchLayer == nullptr) return;
        m_touchLayer->retain();
        m_touchLayer->setPosition(marmot::MMPoint(0, 0));
    }
    marmot::MMScene* scene = marmot::MMDirector::sharedDirector()->getRunningScene();
    // The move passes false for cleanup, so a tick already scheduled is not dropped with it; a
    // keepTimer call relies on that tick.
    if (scene != nullptr && m_touchLayer->getParent() != scene) {
        m_touchLayer->removeFromParentAndCleanup(false);
        scene->addChild(m_touchLayer, kZOrder);
    } else if (scene == nullptr) {
        marmot::MMLog("UILoadingOfLocal: no running scene");
    }
    m_touchLayer->setLoadingVisible(visible, keepTimer);
}

void UILoadingOfLocal::removeLoading()
{
    if (m_touchLayer != nullptr) m_touchLayer->removeLoading();
}
