/*
 * Turns the elapsed share of an action into a frame of its animation and shows that frame on the
 * target sprite. initWithAnimation works out once when each frame starts, startWithTarget rewinds
 * the position, and update walks forward from m_nNextFrame, so a call handles just the frames that
 * have fallen due. A target that is not a sprite still passes through the frames, but nothing is
 * shown.
 */
#include "marmot/sprite_nodes/MMAnimate.h"

#include <cmath>

#include "marmot/cocoa/MMArray.h"
#include "marmot/sprite_nodes/MMAnimation.h"
#include "marmot/sprite_nodes/MMAnimationFrame.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"

namespace marmot {

MMAnimate::MMAnimate()
    : m_pAnimation(nullptr)
    , m_nNextFrame(0)
    , m_pOrigFrame(nullptr)
    , m_uExecutedLoops(0)
{
}

MMAnimate::~MMAnimate()
{
    MM_SAFE_RELEASE(m_pAnimation);
    MM_SAFE_RELEASE(m_pOrigFrame);
}

MMAnimate* MMAnimate::create(MMAnimation* pAnimation)
{
    MMAnimate* animate = new MMAnimate();
    if (animate->initWithAnimation(pAnimation)) {
        animate->autorelease();
        return animate;
    }
    delete animate;
    return nullptr;
}

bool MMAnimate::initWithAnimation(MMAnimation* pAnimation)
{
    MMAssert(pAnimation != nullptr, "Animate: argument Animation must be non-NULL");
    float singleDuration = pAnimation->getDuration();
    MMActionInterval::initWithDuration(singleDuration * pAnimation->getLoops());

    m_nNextFrame = 0;
    setAnimation(pAnimation);
    MM_SAFE_RELEASE_NULL(m_pOrigFrame);
    m_uExecutedLoops = 0;

    m_splitTimes.clear();
    m_splitTimes.reserve(pAnimation->getFrames() ? pAnimation->getFrames()->count() : 0);
    // A frame starts at the delay units before it as a share of all units: delays of 1, 2 and 1 at
    // 0.1 s per unit make a loop of 0.4 s with split times 0, 0.25 and 0.75.
    float accumUnitsOfTime = 0;
    float newUnitOfTimeValue = singleDuration / pAnimation->getTotalDelayUnits();
    MMObject* obj = nullptr;
    MMARRAY_FOREACH(pAnimation->getFrames(), obj)
    {
        MMAnimationFrame* frame = static_cast<MMAnimationFrame*>(obj);
        // The first frame starts at 0 even when the animation has no length.
        float value = m_splitTimes.empty() ? 0.0f : (accumUnitsOfTime * newUnitOfTimeValue) / singleDuration;
        m_splitTimes.push_back(value);
        accumUnitsOfTime += frame->getDelayUnits();
    }
    return true;
}

void MMAnimate::setAnimation(MMAnimation* pAnimation)
{
    if (pAnimation == m_pAnimation) return;
    MM_SAFE_RETAIN(pAnimation);
    MM_SAFE_RELEASE(m_pAnimation);
    m_pAnimation = pAnimation;
}

MMObject* MMAnimate::copyWithZone(MMZone* pZone)
{
    MMAnimate* pCopy = actionCopyObject<MMAnimate>(pZone);
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    // The copy gets its own animation object, which shares the frame objects with this one. The
    // autorelease gives up the reference that copy() returned, since setAnimation retains its own.
    pCopy->initWithAnimation(static_cast<MMAnimation*>(m_pAnimation->copy()->autorelease()));
    return pCopy;
}

void MMAnimate::startWithTarget(MMNode* pTarget)
{
    MMActionInterval::startWithTarget(pTarget);
    MM_SAFE_RELEASE_NULL(m_pOrigFrame);
    MMSprite* sprite = dynamic_cast<MMSprite*>(pTarget);
    // The frame has to be saved before the first update replaces it. Without a sprite or the
    // restore flag m_pOrigFrame stays null.
    if (m_pAnimation->getRestoreOriginalFrame() && sprite) {
        m_pOrigFrame = sprite->displayFrame();
        m_pOrigFrame->retain();
    }
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

void MMAnimate::stop()
{
    MMSprite* sprite = dynamic_cast<MMSprite*>(m_pTarget);
    // setDisplayFrame ignores a null frame, so stopping before any frame was saved leaves the
    // sprite as it is.
    if (m_pAnimation->getRestoreOriginalFrame() && sprite) sprite->setDisplayFrame(m_pOrigFrame);
    MMActionInterval::stop();
}

void MMAnimate::update(float t)
{
    // Folds the whole action into one loop: with 2 loops, t = 0.75 becomes 1.5, loop 1 restarts at
    // frame 0 and t ends as 0.5. At t = 1 nothing is folded, because fmod would give 0 and the
    // last frames of the final loop would be missed.
    if (t < 1.0f) {
        t *= m_pAnimation->getLoops();
        unsigned int loopNumber = static_cast<unsigned int>(t);
        if (loopNumber > m_uExecutedLoops) {
            m_nNextFrame = 0;
            m_uExecutedLoops++;
        }
        t = std::fmod(t, 1.0f);
    }

    MMArray* frames = m_pAnimation->getFrames();
    MMSprite* sprite = dynamic_cast<MMSprite*>(m_pTarget);
    unsigned int numberOfFrames = frames ? frames->count() : 0;
    // After a long step several frames can be due at once; they are set in turn and the latest one
    // stays on the sprite.
    for (unsigned int i = static_cast<unsigned int>(m_nNextFrame); i < numberOfFrames && i < m_splitTimes.size();
         ++i) {
        if (m_splitTimes[i] > t) break;
        MMAnimationFrame* frame = static_cast<MMAnimationFrame*>(frames->objectAtIndex(i));
        if (sprite) sprite->setDisplayFrame(frame->getSpriteFrame());
        m_nNextFrame = static_cast<int>(i) + 1;
    }
}

MMFiniteTimeAction* MMAnimate::reverse()
{
    MMArray* oldFrames = m_pAnimation->getFrames();
    MMArray* newFrames = MMArray::createWithCapacity(oldFrames && oldFrames->count() ? oldFrames->count() : 1);
    MMObject* obj = nullptr;
    // Each copied frame keeps its own delay units, so uneven timing is mirrored too: delays 1 and
    // 3 become 3 and 1, which moves the second split time from 0.25 to 0.75.
    MMARRAY_FOREACH_REVERSE(oldFrames, obj)
    {
        MMObject* copy = obj->copy();
        newFrames->addObject(copy);
        copy->release();
    }
    MMAnimation* newAnim =
        MMAnimation::create(newFrames, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
    newAnim->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    return MMAnimate::create(newAnim);
}

}  // namespace marmot
