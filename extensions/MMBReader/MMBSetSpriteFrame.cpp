/*
 * Instant action that swaps the picture of a sprite. It holds a reference to the frame from
 * initWithSpriteFrame until it is replaced or the action is destroyed, so the frame outlives the
 * caller's use of it.
 */
#include "extensions/MMBReader/MMBSetSpriteFrame.h"

#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"

namespace marmot {
namespace extension {

MMBSetSpriteFrame::~MMBSetSpriteFrame()
{
    if (mSpriteFrame) mSpriteFrame->release();
}

MMBSetSpriteFrame* MMBSetSpriteFrame::create(MMSpriteFrame* pSpriteFrame)
{
    MMBSetSpriteFrame* ret = new MMBSetSpriteFrame();
    if (ret->initWithSpriteFrame(pSpriteFrame)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool MMBSetSpriteFrame::initWithSpriteFrame(MMSpriteFrame* pSpriteFrame)
{
    // Retain comes before release so that passing the frame already held does not free it.
    if (pSpriteFrame) pSpriteFrame->retain();
    if (mSpriteFrame) mSpriteFrame->release();
    mSpriteFrame = pSpriteFrame;
    return true;
}

MMObject* MMBSetSpriteFrame::copyWithZone(MMZone* pZone)
{
    MMBSetSpriteFrame* pCopy = actionCopyObject<MMBSetSpriteFrame>(pZone);
    MMZone zone(pCopy);
    MMActionInstant::copyWithZone(&zone);
    pCopy->initWithSpriteFrame(mSpriteFrame);
    return pCopy;
}

void MMBSetSpriteFrame::update(float time)
{
    // A target that is no sprite gives null here, and the action then does nothing, as it does
    // without a frame.
    MMSprite* sprite = dynamic_cast<MMSprite*>(m_pTarget);
    if (sprite && mSpriteFrame) sprite->setDisplayFrame(mSpriteFrame);
}

} // namespace extension
} // namespace marmot
