/*
 * Maps a scene laid out in design units onto a frame measured in pixels, and turns raw finger
 * events into MMTouch objects in design units. setFrameSize() has to come first;
 * setDesignResolutionSize() then derives the scales and the centred viewport. Viewport, scissor
 * and touch conversion read those same numbers, which keeps them in agreement. A finger gets a
 * slot when it goes down, keeps its MMTouch while it moves and gives the slot back on end or
 * cancel. The slot table, its bitmap and the id dictionary are shared by the whole process and
 * must change together.
 */
#include "marmot/platform/MMEGLViewProtocol.h"

#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMSet.h"
#include "marmot/platform/MMTime.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/touch_dispatcher/EGLTouchDelegate.h"
#include "marmot/touch_dispatcher/MMTouch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace marmot {

namespace {

// Process-wide touch table: one MMTouch per finger, in the lowest free slot.
MMTouch* s_pTouches[kMMMaxTouches] = {};
// Bit i is set while slot i is taken: getUnUsedIndex() sets it, removeUsedIndexBit() and
// resetTouches() clear it.
unsigned int s_indexBitsUsed = 0;
// Platform touch id -> slot index (boxed).
MMDictionary* s_TouchesIntergerDict = nullptr;

// Created on first use; resetTouches() empties the dictionary but keeps the object.
MMDictionary* touchIds()
{
    if (!s_TouchesIntergerDict)
        s_TouchesIntergerDict = new MMDictionary();
    return s_TouchesIntergerDict;
}

// Reserves the slot as well as finding it, so the caller must fill it or clear the bit again. With
// bits 00101, slot 0 is taken and slot 1 is free: the bits become 00111 and 1 is returned.
int getUnUsedIndex()
{
    unsigned int temp = s_indexBitsUsed;
    for (int i = 0; i < kMMMaxTouches; ++i) {
        if (!(temp & 0x00000001)) {
            s_indexBitsUsed |= (1u << i);
            return i;
        }
        temp >>= 1;
    }
    // All slots taken.
    return -1;
}

void removeUsedIndexBit(int index)
{
    // Shifting by a negative count is undefined, so the range is tested before the mask is built.
    if (index < 0 || index >= kMMMaxTouches)
        return;
    s_indexBitsUsed &= ~(1u << index);
}

} // namespace

// Scales of 1 let the coordinate conversions divide before a design resolution has been set.
MMEGLViewProtocol::MMEGLViewProtocol()
    : m_pDelegate(nullptr)
    , m_fScaleX(1.0f)
    , m_fScaleY(1.0f)
    , m_eResolutionPolicy(kResolutionUnKnown)
{
    std::memset(m_szViewName, 0, sizeof(m_szViewName));
}

MMEGLViewProtocol::~MMEGLViewProtocol() = default;

void MMEGLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    // Both values are divisors below; a zero leaves the earlier resolution, scales and policy in
    // place.
    if (width == 0.0f || height == 0.0f)
        return;

    m_obDesignResolutionSize.setSize(width, height);
    m_fScaleX = m_obScreenSize.width / m_obDesignResolutionSize.width;
    m_fScaleY = m_obScreenSize.height / m_obDesignResolutionSize.height;

    // Example: a 1920x1080 frame and a 960x640 design give scales 2 and 1.6875. No-border takes 2,
    // so the viewport is 1920x1280 and hangs over the frame; show-all takes 1.6875, so it is
    // 1620x1080 with bars at the sides.
    if (resolutionPolicy == kResolutionNoBorder) {
        m_fScaleX = m_fScaleY = std::max(m_fScaleX, m_fScaleY);
    } else if (resolutionPolicy == kResolutionShowAll) {
        m_fScaleX = m_fScaleY = std::min(m_fScaleX, m_fScaleY);
    } else if (resolutionPolicy == kResolutionFixedHeight) {
        m_fScaleX = m_fScaleY;
        // Rounded up so the design area still reaches the frame's edge: 1920 / 1.6875 is 1137.8
        // and becomes 1138.
        m_obDesignResolutionSize.width = std::ceil(m_obScreenSize.width / m_fScaleX);
    } else if (resolutionPolicy == kResolutionFixedWidth) {
        m_fScaleY = m_fScaleX;
        // Example: a 1080x2400 frame with a design width of 720 has scale 1.5 and would get height
        // 1600. Its ratio of 2.22 is over the limit, so the height becomes 2160 / 1.5 = 1440.
        m_obDesignResolutionSize.height = std::ceil(m_obScreenSize.height / m_fScaleY);
        // Very tall screens: the design area stays at most twice as tall as wide.
        if (m_obScreenSize.height / m_obScreenSize.width > 2.1f)
            m_obDesignResolutionSize.height = std::ceil(m_obScreenSize.width * 2 / m_fScaleX);
    }

    float viewPortW = m_obDesignResolutionSize.width * m_fScaleX;
    float viewPortH = m_obDesignResolutionSize.height * m_fScaleY;
    // Centres the design area. The origin turns negative when the area is larger than the frame:
    // in the no-border example y is (1080 - 1280) / 2 = -100.
    m_obViewPortRect.setRect((m_obScreenSize.width - viewPortW) / 2, (m_obScreenSize.height - viewPortH) / 2,
                             viewPortW, viewPortH);

    // Stored before the director is told, so the getters already answer with the new layout.
    m_eResolutionPolicy = resolutionPolicy;

    // The director draws through this view only once it was handed to it.
    MMDirector* director = MMDirector::sharedDirector();
    if (static_cast<MMEGLViewProtocol*>(director->getOpenGLView()) == this)
        director->updateWinSizeFromView();
}

const MMSize& MMEGLViewProtocol::getDesignResolutionSize() const
{
    return m_obDesignResolutionSize;
}

const MMSize& MMEGLViewProtocol::getFrameSize() const
{
    return m_obScreenSize;
}

void MMEGLViewProtocol::setFrameSize(float width, float height)
{
    // Resets the design size to the frame size but leaves scales, viewport and policy alone; call
    // setDesignResolutionSize() afterwards to bring them in line.
    m_obDesignResolutionSize = m_obScreenSize = MMSize(width, height);
}

MMSize MMEGLViewProtocol::getVisibleSize() const
{
    // No-border cuts part of the design area off, so the visible part is the frame divided by the
    // scale: 1920x1080 at scale 2 shows 960x540 of a 960x640 design.
    if (m_eResolutionPolicy == kResolutionNoBorder)
        return MMSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    return m_obDesignResolutionSize;
}

MMPoint MMEGLViewProtocol::getVisibleOrigin() const
{
    // Half of what is cut off on each axis: (640 - 540) / 2 puts the visible area's lower edge at
    // y = 50.
    if (m_eResolutionPolicy == kResolutionNoBorder)
        return MMPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    return MMPoint(0, 0);
}

void MMEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* pDelegate)
{
    m_pDelegate = pDelegate;
}

void MMEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h)
{
    // Position is scaled and then shifted by the viewport origin, while the size is only scaled.
    // The casts drop fractions of a pixel.
    glViewport(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
               static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y),
               static_cast<GLsizei>(w * m_fScaleX), static_cast<GLsizei>(h * m_fScaleY));
}

void MMEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h)
{
    glScissor(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
              static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y),
              static_cast<GLsizei>(w * m_fScaleX), static_cast<GLsizei>(h * m_fScaleY));
}

bool MMEGLViewProtocol::isScissorEnabled()
{
    return GL_FALSE != glIsEnabled(GL_SCISSOR_TEST);
}

// Reverses setScissorInPoints() on the box GL holds. Since that box is in whole pixels, a width of
// 10 at scale 1.6875 was stored as 16 and comes back as about 9.48.
MMRect MMEGLViewProtocol::getScissorRect()
{
    GLfloat params[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, params);
    float x = (params[0] - m_obViewPortRect.origin.x) / m_fScaleX;
    float y = (params[1] - m_obViewPortRect.origin.y) / m_fScaleY;
    float w = params[2] / m_fScaleX;
    float h = params[3] / m_fScaleY;
    return MMRect(x, y, w, h);
}

void MMEGLViewProtocol::setViewName(const char* pszViewName)
{
    // A null or empty name keeps the previous one.
    if (pszViewName && pszViewName[0] != '\0') {
        // Always terminated: a 50-byte name keeps its first 49 bytes.
        std::strncpy(m_szViewName, pszViewName, sizeof(m_szViewName) - 1);
        m_szViewName[sizeof(m_szViewName) - 1] = '\0';
    }
}

const char* MMEGLViewProtocol::getViewName()
{
    return m_szViewName;
}

void MMEGLViewProtocol::setNextEventTime(double seconds)
{
    m_nextEventTime = seconds;
    m_hasNextEventTime = true;
}

// Clears the flag, so a time that was set serves one batch of touches and cannot leak into the
// next.
double MMEGLViewProtocol::takeEventTime()
{
    if (!m_hasNextEventTime) return MMTime::monotonicSeconds();
    m_hasNextEventTime = false;
    return m_nextEventTime;
}

void MMEGLViewProtocol::handleTouchesBegin(int num, int ids[], float xs[], float ys[])
{
    // Taken once, before the loop, so the touches of one batch share a time, and a preset time is
    // used up even if every finger is skipped.
    const double time = takeEventTime();
    MMSet set;
    for (int i = 0; i < num; ++i) {
        int id = ids[i];
        float x = xs[i];
        float y = ys[i];

        // An id that is already down keeps its slot and touch; a repeated begin for it is ignored.
        MMInteger* pIndex = static_cast<MMInteger*>(touchIds()->objectForKey(id));
        if (pIndex)
            continue;
        int nUnusedIndex = getUnUsedIndex();
        // More fingers than slots: this one is ignored for its whole life.
        if (nUnusedIndex == -1)
            continue;

        // The table owns the reference from new until the touch ends or resetTouches() runs.
        MMTouch* pTouch = s_pTouches[nUnusedIndex] = new MMTouch();
        // Pixels to design units: with a left bar of 150 and scale 1.6875, x = 960 becomes 480.
        // The viewport is centred, so its margin is equal at top and bottom and fits positions
        // counted from the top too.
        pTouch->setTouchInfo(nUnusedIndex, (x - m_obViewPortRect.origin.x) / m_fScaleX,
                             (y - m_obViewPortRect.origin.y) / m_fScaleY);
        pTouch->setTime(time);
        MMInteger* pInterObj = new MMInteger(nUnusedIndex);
        touchIds()->setObject(pInterObj, id);
        set.addObject(pTouch);
        pInterObj->release();
    }

    if (set.count() == 0)
        return;
    if (m_pDelegate)
        m_pDelegate->touchesBegan(&set, nullptr);
}

void MMEGLViewProtocol::handleTouchesMove(int num, int ids[], float xs[], float ys[])
{
    const double time = takeEventTime();
    MMSet set;
    for (int i = 0; i < num; ++i) {
        int id = ids[i];
        MMInteger* pIndex = static_cast<MMInteger*>(touchIds()->objectForKey(id));
        // Fingers that got no slot at begin have no entry here, so their moves are dropped.
        if (!pIndex)
            continue;
        MMTouch* pTouch = s_pTouches[pIndex->getValue()];
        if (!pTouch)
            return;
        // The same MMTouch is updated in place, so a delegate sees one object for the whole life
        // of a finger.
        pTouch->setTouchInfo(pIndex->getValue(), (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                             (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);
        pTouch->setTime(time);
        set.addObject(pTouch);
    }

    if (set.count() == 0)
        return;
    if (m_pDelegate)
        m_pDelegate->touchesMoved(&set, nullptr);
}

// Moves the ended touches out of the shared table into the caller's set, after giving them their
// last position and time.
void MMEGLViewProtocol::getSetOfTouchesEndOrCancel(MMSet& set, int num, int ids[], float xs[], float ys[],
                                                   double time)
{
    for (int i = 0; i < num; ++i) {
        int id = ids[i];
        MMInteger* pIndex = static_cast<MMInteger*>(touchIds()->objectForKey(id));
        if (!pIndex)
            continue;
        // Copied out because removing the dictionary entry below may destroy the boxed index.
        int index = pIndex->getValue();
        MMTouch* pTouch = s_pTouches[index];
        if (!pTouch)
            return;
        pTouch->setTouchInfo(index, (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                             (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);
        pTouch->setTime(time);
        set.addObject(pTouch);
        // The set keeps the touch alive until the delegates have seen it.
        pTouch->release();
        s_pTouches[index] = nullptr;
        removeUsedIndexBit(index);
        touchIds()->removeObjectForKey(id);
    }
}

void MMEGLViewProtocol::handleTouchesEnd(int num, int ids[], float xs[], float ys[])
{
    MMSet set;
    // The slots are free again before the delegate is called, and are freed even when no delegate
    // is set.
    getSetOfTouchesEndOrCancel(set, num, ids, xs, ys, takeEventTime());
    if (m_pDelegate)
        m_pDelegate->touchesEnded(&set, nullptr);
}

void MMEGLViewProtocol::handleTouchesCancel(int num, int ids[], float xs[], float ys[])
{
    MMSet set;
    getSetOfTouchesEndOrCancel(set, num, ids, xs, ys, takeEventTime());
    if (m_pDelegate)
        m_pDelegate->touchesCancelled(&set, nullptr);
}

const MMRect& MMEGLViewProtocol::getViewPortRect() const
{
    return m_obViewPortRect;
}

float MMEGLViewProtocol::getScaleX() const
{
    return m_fScaleX;
}

float MMEGLViewProtocol::getScaleY() const
{
    return m_fScaleY;
}

// Drops the table's references without telling the delegate; later moves or ends of those fingers
// find no id and are skipped.
void MMEGLViewProtocol::resetTouches()
{
    for (MMTouch*& touch : s_pTouches) {
        if (touch) {
            touch->release();
            touch = nullptr;
        }
    }
    s_indexBitsUsed = 0;
    if (s_TouchesIntergerDict)
        s_TouchesIntergerDict->removeAllObjects();
}

unsigned int MMEGLViewProtocol::getTouchIndexBits()
{
    return s_indexBitsUsed;
}

} // namespace marmot
