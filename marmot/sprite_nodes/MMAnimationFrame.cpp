/*
 * Holds counted references to a sprite frame and to optional user data, next to the frame's delay.
 * Initialisation goes through the setters, so they alone manage those references, and the
 * destructor gives them up.
 */
#include "marmot/sprite_nodes/MMAnimationFrame.h"

#include "marmot/cocoa/MMDictionary.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"

namespace marmot {

MMAnimationFrame::MMAnimationFrame()
    : m_pSpriteFrame(nullptr)
    , m_fDelayUnits(0.0f)
    , m_pUserInfo(nullptr)
{
}

MMAnimationFrame::~MMAnimationFrame()
{
    MM_SAFE_RELEASE(m_pSpriteFrame);
    MM_SAFE_RELEASE(m_pUserInfo);
}

bool MMAnimationFrame::initWithSpriteFrame(MMSpriteFrame* spriteFrame, float delayUnits, MMDictionary* userInfo)
{
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

void MMAnimationFrame::setSpriteFrame(MMSpriteFrame* pSpriteFrame)
{
    // The early return skips needless counting when the same frame is set again; a null frame is
    // accepted and clears the field.
    if (pSpriteFrame == m_pSpriteFrame) return;
    MM_SAFE_RETAIN(pSpriteFrame);
    MM_SAFE_RELEASE(m_pSpriteFrame);
    m_pSpriteFrame = pSpriteFrame;
}

void MMAnimationFrame::setUserInfo(MMDictionary* pUserInfo)
{
    if (pUserInfo == m_pUserInfo) return;
    MM_SAFE_RETAIN(pUserInfo);
    MM_SAFE_RELEASE(m_pUserInfo);
    m_pUserInfo = pUserInfo;
}

MMObject* MMAnimationFrame::copyWithZone(MMZone* pZone)
{
    (void)pZone;
    MMAnimationFrame* copy = new MMAnimationFrame();
    // The sprite frame and user data are copied as well, so changing them in the copy leaves this
    // frame alone. autorelease drops the reference from copy() after the setters have taken
    // theirs.
    MMSpriteFrame* frameCopy =
        m_pSpriteFrame ? static_cast<MMSpriteFrame*>(m_pSpriteFrame->copy()->autorelease()) : nullptr;
    MMDictionary* infoCopy = m_pUserInfo ? static_cast<MMDictionary*>(m_pUserInfo->copy()->autorelease()) : nullptr;
    copy->initWithSpriteFrame(frameCopy, m_fDelayUnits, infoCopy);
    return copy;
}

}  // namespace marmot
