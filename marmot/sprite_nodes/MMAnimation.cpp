/*
 * Keeps a list of frames together with the running sum of their delay units, from which the length
 * of one loop follows. Frames arrive as a whole array through initWithAnimationFrames or one at a
 * time through addSpriteFrame, and both add to that sum. MMAnimate reads the frames, the duration
 * and the loop count from here to build its timing.
 */
#include "marmot/sprite_nodes/MMAnimation.h"

#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMAnimationFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"

namespace marmot {

MMAnimation::MMAnimation()
    : m_fTotalDelayUnits(0.0f)
    , m_fDelayPerUnit(0.0f)
    , m_fDuration(0.0f)
    , m_pFrames(nullptr)
    , m_bRestoreOriginalFrame(false)
    , m_uLoops(0)
{
}

MMAnimation::~MMAnimation()
{
    MM_SAFE_RELEASE(m_pFrames);
}

MMAnimation* MMAnimation::create()
{
    MMAnimation* animation = new MMAnimation();
    if (animation->init()) {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
}

MMAnimation* MMAnimation::create(MMArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops)
{
    MMAnimation* animation = new MMAnimation();
    if (animation->initWithAnimationFrames(arrayOfAnimationFrames, delayPerUnit, loops)) {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
}

// The delay per unit starts at 0, so the duration stays 0 until setDelayPerUnit is called, however
// many frames are added.
bool MMAnimation::init()
{
    setFrames(MMArray::create());
    m_fTotalDelayUnits = 0.0f;
    m_fDelayPerUnit = 0.0f;
    m_uLoops = 1;
    m_bRestoreOriginalFrame = false;
    return true;
}

bool MMAnimation::initWithAnimationFrames(MMArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops)
{
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;
    // A new array holding the same frame objects: copies of an animation share
    // their frames (MMArray::createWithArray would copy every frame).
    unsigned int count = arrayOfAnimationFrames ? arrayOfAnimationFrames->count() : 0;
    MMArray* frames = MMArray::createWithCapacity(count ? count : 1);
    if (arrayOfAnimationFrames) frames->addObjectsFromArray(arrayOfAnimationFrames);
    setFrames(frames);

    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_pFrames, object)
    {
        MMAnimationFrame* frame = static_cast<MMAnimationFrame*>(object);
        m_fTotalDelayUnits += frame->getDelayUnits();
    }
    return true;
}

// The frame lasts one delay unit, and the sum has to grow by the same amount as the value passed
// to the frame.
void MMAnimation::addSpriteFrame(MMSpriteFrame* pFrame)
{
    if (!m_pFrames) setFrames(MMArray::create());
    MMAnimationFrame* animFrame = new MMAnimationFrame();
    animFrame->initWithSpriteFrame(pFrame, 1.0f, nullptr);
    m_pFrames->addObject(animFrame);
    // Gives up the reference from new; the array keeps the frame from here on.
    animFrame->release();
    m_fTotalDelayUnits += 1.0f;
}

bool MMAnimation::addSpriteFrameWithFileName(const char* pszFileName)
{
    MMTexture2D* texture = pszFileName ? MMTextureCache::sharedTextureCache()->addImage(pszFileName) : nullptr;
    if (!texture) {
        MMLog("MMAnimation: image %s could not be loaded, no frame added", pszFileName ? pszFileName : "(null)");
        return false;
    }
    // The frame covers the whole image, from the origin to the texture's content size.
    MMRect rect = MMRectZero;
    rect.size = texture->getContentSize();
    addSpriteFrame(MMSpriteFrame::createWithTexture(texture, rect));
    return true;
}

float MMAnimation::getDuration() const
{
    // One loop only: 4 units of 0.1 s last 0.4 s. MMAnimate multiplies by the loop count.
    return m_fTotalDelayUnits * m_fDelayPerUnit;
}

void MMAnimation::setFrames(MMArray* pFrames)
{
    if (pFrames == m_pFrames) return;
    // Retained before the old array is released, in case the old one holds the last other
    // reference to the new one.
    MM_SAFE_RETAIN(pFrames);
    MM_SAFE_RELEASE(m_pFrames);
    m_pFrames = pFrames;
}

MMObject* MMAnimation::copyWithZone(MMZone* pZone)
{
    (void)pZone;
    // The copy gets an array of its own, so adding a frame to one animation does not change the
    // other. The caller owns the returned reference.
    MMAnimation* copy = new MMAnimation();
    copy->initWithAnimationFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    copy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return copy;
}

}  // namespace marmot
