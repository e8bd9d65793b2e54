/*
 * Builds a scene node as large as the director's window, anchored at its centre.
 */
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"

#include "marmot/MMDirector.h"

namespace marmot {

MMScene::MMScene()
{
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(MMPoint(0.5f, 0.5f));
}

MMScene::~MMScene() = default;

bool MMScene::init()
{
    // Read once, so the director must know its window size before a scene is created.
    setContentSize(MMDirector::sharedDirector()->getWinSize());
    return true;
}

MMScene* MMScene::create()
{
    MMScene* pRet = new MMScene();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

} // namespace marmot
