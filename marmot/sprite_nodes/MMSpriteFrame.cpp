/*
 * Holds one texture rectangle in both points and pixels and keeps the two units in step through
 * the content scale factor. The create methods lead into the five-argument initWithTexture, which
 * takes pixels and derives the points from them; the paired setters for the rectangle and the
 * offset convert whichever unit they are given. The frame either retains its texture or carries a
 * file name that getTexture hands to the texture cache when no texture is held.
 */
#include "marmot/sprite_nodes/MMSpriteFrame.h"

#include "marmot/MMDirector.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"

namespace marmot {

namespace {

// Read afresh at each conversion and not stored in the frame, so values already converted do not
// follow a later change of the factor.
float scaleFactor()
{
    return MMDirector::sharedDirector()->getContentScaleFactor();
}

MMRect rectScaled(const MMRect& r, float f)
{
    return MMRectMake(r.origin.x * f, r.origin.y * f, r.size.width * f, r.size.height * f);
}

}  // namespace

MMSpriteFrame::MMSpriteFrame()
    : m_bRotated(false)
    , m_pobTexture(nullptr)
{
}

MMSpriteFrame::~MMSpriteFrame()
{
    MM_SAFE_RELEASE(m_pobTexture);
}

MMSpriteFrame* MMSpriteFrame::createWithTexture(MMTexture2D* pobTexture, const MMRect& rect)
{
    MMSpriteFrame* frame = new MMSpriteFrame();
    if (frame->initWithTexture(pobTexture, rect)) {
        // The frame goes back autoreleased: a caller that keeps it has to retain it.
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

MMSpriteFrame* MMSpriteFrame::createWithTexture(MMTexture2D* pobTexture, const MMRect& rectInPixels, bool rotated,
                                                const MMPoint& offsetInPixels, const MMSize& originalSizeInPixels)
{
    MMSpriteFrame* frame = new MMSpriteFrame();
    if (frame->initWithTexture(pobTexture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

bool MMSpriteFrame::initWithTexture(MMTexture2D* pobTexture, const MMRect& rect)
{
    // Points become pixels here and the longer overload divides them back. With a factor of 2, a
    // width of 50 is stored as 100 pixels and 50 points. A frame made this way counts as
    // untrimmed: no offset, and an original size equal to the rectangle.
    MMRect rectInPixels = rectScaled(rect, scaleFactor());
    return initWithTexture(pobTexture, rectInPixels, false, MMPointZero, rectInPixels.size);
}

bool MMSpriteFrame::initWithTexture(MMTexture2D* pobTexture, const MMRect& rectInPixels, bool rotated,
                                    const MMPoint& offsetInPixels, const MMSize& originalSizeInPixels)
{
    if (pobTexture != m_pobTexture) {
        // The new texture is retained before the old one is released, so it cannot be freed in
        // between if the old one held its last reference.
        MM_SAFE_RETAIN(pobTexture);
        MM_SAFE_RELEASE(m_pobTexture);
        m_pobTexture = pobTexture;
    }
    float f = scaleFactor();
    m_obRectInPixels = rectInPixels;
    m_obRect = rectScaled(rectInPixels, 1.0f / f);
    m_obOffsetInPixels = offsetInPixels;
    m_obOffset = MMPointMake(offsetInPixels.x / f, offsetInPixels.y / f);
    m_obOriginalSizeInPixels = originalSizeInPixels;
    m_obOriginalSize = MMSizeMake(originalSizeInPixels.width / f, originalSizeInPixels.height / f);
    m_bRotated = rotated;
    return true;
}

bool MMSpriteFrame::initWithTextureFilename(const char* filename, const MMRect& rectInPixels, bool rotated,
                                            const MMPoint& offsetInPixels, const MMSize& originalSizeInPixels)
{
    // The null texture drops one held earlier; otherwise getTexture would go on returning it and
    // never reach the file name.
    initWithTexture(nullptr, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    m_strTextureFilename = filename ? filename : "";
    return true;
}

MMObject* MMSpriteFrame::copyWithZone(MMZone* pZone)
{
    (void)pZone;
    MMSpriteFrame* copy = new MMSpriteFrame();
    copy->initWithTextureFilename(m_strTextureFilename.c_str(), m_obRectInPixels, m_bRotated, m_obOffsetInPixels,
                                  m_obOriginalSizeInPixels);
    // Must follow the init call, which clears the texture. The copy then shares the texture and
    // keeps the file name too, and it is returned with the reference from new, for the caller to
    // release.
    copy->setTexture(m_pobTexture);
    return copy;
}

void MMSpriteFrame::setRect(const MMRect& rect)
{
    m_obRect = rect;
    // With a factor of 2, a rectangle of 10, 20, 30, 40 in points becomes 20, 40, 60, 80 in
    // pixels.
    m_obRectInPixels = rectScaled(rect, scaleFactor());
}

void MMSpriteFrame::setRectInPixels(const MMRect& rectInPixels)
{
    m_obRectInPixels = rectInPixels;
    m_obRect = rectScaled(rectInPixels, 1.0f / scaleFactor());
}

void MMSpriteFrame::setOffset(const MMPoint& offsets)
{
    float f = scaleFactor();
    m_obOffset = offsets;
    m_obOffsetInPixels = MMPointMake(offsets.x * f, offsets.y * f);
}

void MMSpriteFrame::setOffsetInPixels(const MMPoint& offsetInPixels)
{
    float f = scaleFactor();
    m_obOffsetInPixels = offsetInPixels;
    m_obOffset = MMPointMake(offsetInPixels.x / f, offsetInPixels.y / f);
}

MMTexture2D* MMSpriteFrame::getTexture()
{
    // A held texture wins over the file name. What the cache returns below is not retained here,
    // so a later call asks the cache again.
    if (m_pobTexture) return m_pobTexture;
    if (!m_strTextureFilename.empty()) {
        return MMTextureCache::sharedTextureCache()->addImage(m_strTextureFilename.c_str());
    }
    return nullptr;
}

void MMSpriteFrame::setTexture(MMTexture2D* pobTexture)
{
    if (m_pobTexture != pobTexture) {
        MM_SAFE_RELEASE(m_pobTexture);
        MM_SAFE_RETAIN(pobTexture);
        m_pobTexture = pobTexture;
    }
}

}  // namespace marmot
