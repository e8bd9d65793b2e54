/*
 * Keeps one textured, coloured quad up to date and gets it drawn in one of two ways. Without a
 * batch node the quad holds corners in the sprite's own space and draw submits it; with one,
 * updateTransform writes transformed corners into the sprite's slot in the batch's texture atlas.
 * Frame, rectangle and flip changes meet in setTextureRect, colour and opacity changes in
 * updateColor, and position, scale and similar changes in markTransformDirty. m_pobBatchNode
 * selects the path throughout, so it must be settled before the texture or rectangle is set.
 */
#include "marmot/sprite_nodes/MMSprite.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMImage.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/sprite_nodes/MMAnimation.h"
#include "marmot/sprite_nodes/MMAnimationCache.h"
#include "marmot/sprite_nodes/MMAnimationFrame.h"
#include "marmot/sprite_nodes/MMSpriteBatchNode.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureAtlas.h"
#include "marmot/textures/MMTextureCache.h"

namespace marmot {

// Texture cache key under which setTexture stores and finds the white texture for sprites that
// have none.
const char* const MMSprite::kWhiteTextureKey = "mm_2x2_white_image";

namespace {

// Factor from points, in which rectangles and offsets are kept here, to texture pixels.
float scaleFactor()
{
    return MMDirector::sharedDirector()->getContentScaleFactor();
}

// Shared by the create functions: init receives the new sprite and reports success. On success the
// caller gets an autoreleased sprite it does not own; on failure the sprite is deleted and null is
// returned.
template <class Init>
MMSprite* makeSprite(Init init)
{
    MMSprite* sprite = new MMSprite();
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

}  // namespace

MMSprite::MMSprite()
    : m_pobTextureAtlas(nullptr)
    , m_uAtlasIndex(kMMSpriteIndexNotInitialized)
    , m_pobBatchNode(nullptr)
    , m_bDirty(false)
    , m_bRecursiveDirty(false)
    , m_bHasChildren(false)
    , m_bShouldBeHidden(false)
    , m_transformToBatch(MMAffineTransformIdentity)
    , m_sBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}
    , m_pobTexture(nullptr)
    , m_obRect(MMRectZero)
    , m_bRectRotated(false)
    , m_obOffsetPosition(MMPointZero)
    , m_obUnflippedOffsetPositionFromCenter(MMPointZero)
    , m_bOpacityModifyRGB(true)
    , m_bFlipX(false)
    , m_bFlipY(false)
{
    std::memset(&m_sQuad, 0, sizeof(m_sQuad));
    // White at full opacity leaves the texture's colours unchanged until updateColor writes a
    // tint.
    mmColor4B white = {255, 255, 255, 255};
    m_sQuad.tl.colors = m_sQuad.bl.colors = m_sQuad.tr.colors = m_sQuad.br.colors = white;
}

MMSprite::~MMSprite()
{
    // Only the texture is released: setBatchNode stores the batch node and its atlas without
    // retaining them.
    MM_SAFE_RELEASE(m_pobTexture);
}

// ------------------------------------------------------------------- creation

MMSprite* MMSprite::create()
{
    return makeSprite([](MMSprite* s) { return s->init(); });
}

MMSprite* MMSprite::create(const char* pszFileName)
{
    return makeSprite([&](MMSprite* s) { return s->initWithFile(pszFileName); });
}

MMSprite* MMSprite::create(const char* pszFileName, const MMRect& rect)
{
    return makeSprite([&](MMSprite* s) { return s->initWithFile(pszFileName, rect); });
}

MMSprite* MMSprite::createWithTexture(MMTexture2D* pTexture)
{
    return makeSprite([&](MMSprite* s) { return s->initWithTexture(pTexture); });
}

MMSprite* MMSprite::createWithTexture(MMTexture2D* pTexture, const MMRect& rect)
{
    return makeSprite([&](MMSprite* s) { return s->initWithTexture(pTexture, rect); });
}

MMSprite* MMSprite::createWithSpriteFrame(MMSpriteFrame* pSpriteFrame)
{
    if (!pSpriteFrame) return nullptr;
    return makeSprite([&](MMSprite* s) { return s->initWithSpriteFrame(pSpriteFrame); });
}

MMSprite* MMSprite::createWithSpriteFrameName(const char* pszSpriteFrameName)
{
    MMSpriteFrameCache* frames = MMSpriteFrameCache::sharedSpriteFrameCache();
    MMSpriteFrame* frame = frames->spriteFrameByName(pszSpriteFrameName);
    // The missing name is reported here because createWithSpriteFrame just returns null for a null
    // frame.
    if (!frame) frames->noteMissingFrame(pszSpriteFrameName);
    return createWithSpriteFrame(frame);
}

bool MMSprite::init()
{
    // The null texture makes setTexture fall back to the shared white one, and the empty rectangle
    // gives the sprite no area until a rectangle is set.
    return initWithTexture(nullptr, MMRectZero);
}

bool MMSprite::initWithTexture(MMTexture2D* pTexture, const MMRect& rect, bool rotated)
{
    if (!MMNodeRGBA::init()) return false;
    // Cleared before anything else: with a batch node still set, setTexture would return at once
    // and setAnchorPoint would mark the sprite dirty.
    m_pobBatchNode = nullptr;
    m_bRecursiveDirty = false;
    setDirty(false);
    m_bOpacityModifyRGB = true;
    m_sBlendFunc.src = GL_ONE;
    m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    m_bFlipX = m_bFlipY = false;
    setAnchorPoint(MMPointMake(0.5f, 0.5f));
    m_obOffsetPosition = MMPointZero;
    m_bHasChildren = false;

    std::memset(&m_sQuad, 0, sizeof(m_sQuad));
    mmColor4B white = {255, 255, 255, 255};
    m_sQuad.tl.colors = m_sQuad.bl.colors = m_sQuad.tr.colors = m_sQuad.br.colors = white;

    setShaderProgram(MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTextureColor));
    // The texture goes before the rectangle, because setTextureCoords divides by the texture's
    // pixel size.
    setTexture(pTexture);
    setTextureRect(rect, rotated, rect.size);
    // Resets the atlas index and atlas pointer as well, and rebuilds the corners for drawing
    // without a batch.
    setBatchNode(nullptr);
    return true;
}

bool MMSprite::initWithTexture(MMTexture2D* pTexture, const MMRect& rect)
{
    return initWithTexture(pTexture, rect, false);
}

bool MMSprite::initWithTexture(MMTexture2D* pTexture)
{
    // A null texture fails here, since its size is needed for the rectangle; the overloads that
    // take a rectangle accept null.
    if (!pTexture) return false;
    MMRect rect = MMRectZero;
    rect.size = pTexture->getContentSize();
    return initWithTexture(pTexture, rect);
}

bool MMSprite::initWithFile(const char* pszFilename)
{
    if (!pszFilename) return false;
    MMTexture2D* texture = MMTextureCache::sharedTextureCache()->addImage(pszFilename);
    if (!texture) return false;
    MMRect rect = MMRectZero;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool MMSprite::initWithFile(const char* pszFilename, const MMRect& rect)
{
    if (!pszFilename) return false;
    MMTexture2D* texture = MMTextureCache::sharedTextureCache()->addImage(pszFilename);
    if (!texture) return false;
    return initWithTexture(texture, rect);
}

bool MMSprite::initWithSpriteFrame(MMSpriteFrame* pSpriteFrame)
{
    if (!pSpriteFrame) return false;
    // This first pass treats the frame as unrotated and untrimmed. setDisplayFrame then applies
    // its rotation, offset and original size.
    bool result = initWithTexture(pSpriteFrame->getTexture(), pSpriteFrame->getRect());
    setDisplayFrame(pSpriteFrame);
    return result;
}

bool MMSprite::initWithSpriteFrameName(const char* pszSpriteFrameName)
{
    MMSpriteFrameCache* frames = MMSpriteFrameCache::sharedSpriteFrameCache();
    MMSpriteFrame* frame = frames->spriteFrameByName(pszSpriteFrameName);
    if (!frame) frames->noteMissingFrame(pszSpriteFrameName);
    return initWithSpriteFrame(frame);
}

// -------------------------------------------------------- texture and blending

void MMSprite::setTexture(MMTexture2D* texture)
{
    // A batched sprite draws with its batch node's texture.
    if (m_pobBatchNode) return;

    // Sprites without a texture share one opaque white texture, so they can be drawn with the same
    // shader and tinted by colour. It is built on first use: 2 x 2 pixels of 4 bytes make the 16
    // bytes below, each 0xff.
    if (!texture) {
        MMTextureCache* cache = MMTextureCache::sharedTextureCache();
        texture = cache->textureForKey(kWhiteTextureKey);
        if (!texture) {
            unsigned char pixels[16];
            std::memset(pixels, 0xff, sizeof(pixels));
            MMImage* image = new MMImage();
            if (image->initWithImageData(pixels, sizeof(pixels), MMImage::kFmtRawData, 2, 2, 8)) {
                texture = cache->addUIImage(image, kWhiteTextureKey);
            }
            image->release();
        }
    }
    // The blend function is chosen again only when the texture really changes. The new texture is
    // retained before the old one is released.
    if (m_pobTexture != texture) {
        MM_SAFE_RETAIN(texture);
        MM_SAFE_RELEASE(m_pobTexture);
        m_pobTexture = texture;
        updateBlendFunc();
    }
}

MMTexture2D* MMSprite::getTexture()
{
    return m_pobTexture;
}

void MMSprite::updateBlendFunc()
{
    // Premultiplied pixels already contain their alpha, so the source factor is GL_ONE and opacity
    // must also scale the vertex colour. Otherwise GL_SRC_ALPHA applies alpha while blending, and
    // scaling the colour as well would darken the sprite twice.
    if (m_pobTexture && m_pobTexture->hasPremultipliedAlpha()) {
        m_sBlendFunc.src = GL_ONE;
        m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
        setOpacityModifyRGB(true);
    } else {
        m_sBlendFunc.src = GL_SRC_ALPHA;
        m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
        setOpacityModifyRGB(false);
    }
}

// -------------------------------------------------------- rectangles and frames

void MMSprite::setTextureRect(const MMRect& rect)
{
    setTextureRect(rect, false, rect.size);
}

// rect is the trimmed area in points, with width and height as the sprite appears even if it is
// stored rotated; untrimmedSize becomes the content size, so trimming does not move the anchor or
// the children.
void MMSprite::setTextureRect(const MMRect& rect, bool rotated, const MMSize& untrimmedSize)
{
    // Set before setTextureCoords, which reads the flag to choose the layout of the corners.
    m_bRectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    // Finds the lower left corner of the trimmed area inside the untrimmed one. For 100 x 80
    // trimmed to 60 x 40 with offset (5, -10) it is (5 + 20, -10 + 20) = (25, 10); flipped in x it
    // becomes (15, 10). The stored offset stays unflipped, so repeated flips do not add up.
    MMPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX) relativeOffset.x = -relativeOffset.x;
    if (m_bFlipY) relativeOffset.y = -relativeOffset.y;

    const MMSize& size = getContentSize();
    m_obOffsetPosition.x = relativeOffset.x + (size.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relativeOffset.y + (size.height - m_obRect.size.height) / 2;

    // A batched quad needs the transform to the batch, so its corners wait for updateTransform.
    if (m_pobBatchNode) {
        setDirty(true);
    } else {
        setSelfRenderedVertices();
    }
}

void MMSprite::setSelfRenderedVertices()
{
    // The corners stay in the sprite's own space, so moving or scaling a sprite outside a batch
    // does not require new ones.
    float x1 = m_obOffsetPosition.x;
    float y1 = m_obOffsetPosition.y;
    float x2 = x1 + m_obRect.size.width;
    float y2 = y1 + m_obRect.size.height;
    m_sQuad.bl.vertices = vertex3(x1, y1, 0);
    m_sQuad.br.vertices = vertex3(x2, y1, 0);
    m_sQuad.tl.vertices = vertex3(x1, y2, 0);
    m_sQuad.tr.vertices = vertex3(x2, y2, 0);
}

void MMSprite::setVertexRect(const MMRect& rect)
{
    m_obRect = rect;
}

void MMSprite::setTextureCoords(const MMRect& rectInPoints)
{
    // Turns points into pixels and then into shares of the texture. At scale 1, the rectangle (64,
    // 32) of 32 x 16 in a 256 x 128 texture gives left 0.25, right 0.375, top 0.25 and bottom
    // 0.375.
    float f = scaleFactor();
    MMRect rect = MMRectMake(rectInPoints.origin.x * f, rectInPoints.origin.y * f, rectInPoints.size.width * f,
                             rectInPoints.size.height * f);

    // In a batch the atlas texture is the one drawn, whatever m_pobTexture holds. With no texture
    // the old coordinates stay.
    MMTexture2D* tex = m_pobBatchNode ? m_pobTextureAtlas->getTexture() : m_pobTexture;
    if (!tex) return;

    float atlasWidth = static_cast<float>(tex->getPixelsWide());
    float atlasHeight = static_cast<float>(tex->getPixelsHigh());
    float left, right, top, bottom;

    // A rotated frame lies turned 90 degrees clockwise in the sheet, so its width runs down the
    // texture and its height across. The 32 x 16 example then covers 16 x 32 pixels, with right
    // 0.3125 and bottom 0.5.
    if (m_bRectRotated) {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.height) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        // The sprite's horizontal axis is vertical in the sheet here, so flipping in x swaps top
        // and bottom, and flipping in y swaps left and right.
        if (m_bFlipX) std::swap(top, bottom);
        if (m_bFlipY) std::swap(left, right);

        m_sQuad.bl.texCoords.u = left;
        m_sQuad.bl.texCoords.v = top;
        m_sQuad.br.texCoords.u = left;
        m_sQuad.br.texCoords.v = bottom;
        m_sQuad.tl.texCoords.u = right;
        m_sQuad.tl.texCoords.v = top;
        m_sQuad.tr.texCoords.u = right;
        m_sQuad.tr.texCoords.v = bottom;
    } else {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.width) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (m_bFlipX) std::swap(left, right);
        if (m_bFlipY) std::swap(top, bottom);

        // Image rows are counted from the top, so the lower corners take the larger v.
        m_sQuad.bl.texCoords.u = left;
        m_sQuad.bl.texCoords.v = bottom;
        m_sQuad.br.texCoords.u = right;
        m_sQuad.br.texCoords.v = bottom;
        m_sQuad.tl.texCoords.u = left;
        m_sQuad.tl.texCoords.v = top;
        m_sQuad.tr.texCoords.u = right;
        m_sQuad.tr.texCoords.v = top;
    }
}

void MMSprite::setDisplayFrame(MMSpriteFrame* pNewFrame)
{
    if (!pNewFrame) return;
    // The offset must be stored first because setTextureRect reads it, and the texture must be in
    // place before coordinates are computed from its size. In a batch, setTexture does nothing and
    // the atlas texture stays in use.
    m_obUnflippedOffsetPositionFromCenter = pNewFrame->getOffset();
    MMTexture2D* newTexture = pNewFrame->getTexture();
    if (newTexture != m_pobTexture) setTexture(newTexture);
    m_bRectRotated = pNewFrame->isRotated();
    setTextureRect(pNewFrame->getRect(), m_bRectRotated, pNewFrame->getOriginalSize());
}

bool MMSprite::isFrameDisplayed(MMSpriteFrame* pFrame)
{
    if (!pFrame) return false;
    MMTexture2D* frameTexture = pFrame->getTexture();
    // Textures are compared by GL name rather than by pointer, so two objects for the same GL
    // texture match.
    return pFrame->getRect().equals(m_obRect) && frameTexture && m_pobTexture &&
           frameTexture->getName() == m_pobTexture->getName() &&
           pFrame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

MMSpriteFrame* MMSprite::displayFrame()
{
    // The rectangle, offset and size are scaled to pixels for the new frame: at factor 2, 50 x 40
    // points become 100 x 80. The unflipped offset is used, so a flip is not built into the frame
    // and then applied again when it is shown. MMAnimate saves this frame to restore it later.
    float f = scaleFactor();
    const MMSize& size = getContentSize();
    return MMSpriteFrame::createWithTexture(
        m_pobTexture,
        MMRectMake(m_obRect.origin.x * f, m_obRect.origin.y * f, m_obRect.size.width * f, m_obRect.size.height * f),
        m_bRectRotated,
        MMPointMake(m_obUnflippedOffsetPositionFromCenter.x * f, m_obUnflippedOffsetPositionFromCenter.y * f),
        MMSizeMake(size.width * f, size.height * f));
}

bool MMSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex)
{
    MMAnimation* animation = MMAnimationCache::sharedAnimationCache()->animationByName(animationName);
    // A negative index is rejected before the cast, which would turn it into a large unsigned
    // number. An unknown name, missing frames or an index past the end also return false and leave
    // the sprite unchanged.
    if (!animation || !animation->getFrames() || frameIndex < 0 ||
        static_cast<unsigned int>(frameIndex) >= animation->getFrames()->count()) {
        return false;
    }
    MMAnimationFrame* frame = static_cast<MMAnimationFrame*>(animation->getFrames()->objectAtIndex(frameIndex));
    setDisplayFrame(frame->getSpriteFrame());
    return true;
}

void MMSprite::setFlipX(bool bFlipX)
{
    if (m_bFlipX == bFlipX) return;
    m_bFlipX = bFlipX;
    // Runs the same rectangle through again, which swaps the texture coordinates and mirrors the
    // trim offset. The node's scale is untouched, so children are not mirrored.
    setTextureRect(m_obRect, m_bRectRotated, getContentSize());
}

bool MMSprite::isFlipX()
{
    return m_bFlipX;
}

void MMSprite::setFlipY(bool bFlipY)
{
    if (m_bFlipY == bFlipY) return;
    m_bFlipY = bFlipY;
    setTextureRect(m_obRect, m_bRectRotated, getContentSize());
}

bool MMSprite::isFlipY()
{
    return m_bFlipY;
}

// --------------------------------------------------------------------- colour

void MMSprite::updateColor()
{
    // Uses the displayed colour and opacity, which include what the parent passes down, rather
    // than the sprite's own values.
    mmColor4B color4 = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    // Matches premultiplied blending: colour (200, 100, 50) at opacity 128 is scaled by about
    // 0.502 and cut to (100, 50, 25), while alpha stays 128.
    if (m_bOpacityModifyRGB) {
        float k = _displayedOpacity / 255.0f;
        color4.r = static_cast<uint8_t>(color4.r * k);
        color4.g = static_cast<uint8_t>(color4.g * k);
        color4.b = static_cast<uint8_t>(color4.b * k);
    }
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = color4;

    // With a slot in the atlas the quad is written there at once, with no transform update needed.
    // Without a slot the sprite is marked dirty, so updateTransform writes it later.
    if (m_pobBatchNode) {
        if (m_uAtlasIndex != kMMSpriteIndexNotInitialized) {
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        } else {
            setDirty(true);
        }
    }
}

void MMSprite::setOpacity(uint8_t opacity)
{
    MMNodeRGBA::setOpacity(opacity);
    updateColor();
}

void MMSprite::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // Called when the parent's opacity changes; the quad holds the combined value and must be
    // rebuilt even though the sprite's own opacity is the same.
    MMNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void MMSprite::setColor(const mmColor3B& color3)
{
    MMNodeRGBA::setColor(color3);
    updateColor();
}

void MMSprite::updateDisplayedColor(const mmColor3B& parentColor)
{
    MMNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void MMSprite::setOpacityModifyRGB(bool modify)
{
    if (m_bOpacityModifyRGB != modify) {
        // The flag changes first because updateColor reads it to decide whether to scale the
        // colour.
        m_bOpacityModifyRGB = modify;
        updateColor();
    }
}

bool MMSprite::isOpacityModifyRGB()
{
    return m_bOpacityModifyRGB;
}

// ------------------------------------------------------------------ batch mode

MMSpriteBatchNode* MMSprite::getBatchNode()
{
    return m_pobBatchNode;
}

// Switches between the two ways of drawing. Leaving a batch drops the slot and the dirty flags and
// rebuilds the corners in the sprite's own space, since those left from the batch are already
// transformed. Joining one takes its atlas but assigns no slot: m_uAtlasIndex has to be set
// separately.
void MMSprite::setBatchNode(MMSpriteBatchNode* pobSpriteBatchNode)
{
    m_pobBatchNode = pobSpriteBatchNode;
    if (!m_pobBatchNode) {
        m_uAtlasIndex = kMMSpriteIndexNotInitialized;
        m_pobTextureAtlas = nullptr;
        m_bRecursiveDirty = false;
        setDirty(false);
        setSelfRenderedVertices();
    } else {
        m_transformToBatch = MMAffineTransformIdentity;
        m_pobTextureAtlas = m_pobBatchNode->getTextureAtlas();
    }
}

bool MMSprite::isDirty()
{
    return m_bDirty;
}

void MMSprite::setDirty(bool bDirty)
{
    m_bDirty = bDirty;
}

void MMSprite::setDirtyRecursively(bool bValue)
{
    m_bRecursiveDirty = bValue;
    setDirty(bValue);
    if (m_bHasChildren) {
        MMObject* obj = nullptr;
        MMARRAY_FOREACH(m_pChildren, obj)
        {
            // Children's corners are computed through this sprite's transform, so they go stale
            // with it. Children that are not sprites are passed over.
            if (MMSprite* child = dynamic_cast<MMSprite*>(obj)) child->setDirtyRecursively(true);
        }
    }
}

// Flags this sprite and its ancestor sprites below the batch node. sortAllChildren returns at once
// on an unflagged node, so an unflagged ancestor would keep the sort from reaching this one. The
// early return also ends the repeated walks that the recursion would start.
void MMSprite::setReorderChildDirtyRecursively()
{
    if (m_bReorderChildDirty) return;
    m_bReorderChildDirty = true;
    MMNode* node = m_pParent;
    while (node && node != m_pobBatchNode) {
        if (MMSprite* sprite = dynamic_cast<MMSprite*>(node)) sprite->setReorderChildDirtyRecursively();
        node = node->getParent();
    }
}

// Called by the geometry setters after the base class has stored the new value. Only batched
// sprites need it, as their corners contain the transform. m_bRecursiveDirty means the subtree is
// already marked, so setting position, scale and rotation in one frame walks the children once;
// updateTransform clears it.
void MMSprite::markTransformDirty()
{
    if (m_pobBatchNode && !m_bRecursiveDirty) {
        m_bRecursiveDirty = true;
        setDirty(true);
        if (m_bHasChildren) setDirtyRecursively(true);
    }
}

void MMSprite::setPosition(const MMPoint& pos)
{
    MMNode::setPosition(pos);
    markTransformDirty();
}

void MMSprite::setRotation(float fRotation)
{
    MMNode::setRotation(fRotation);
    markTransformDirty();
}

void MMSprite::setRotationX(float fRotationX)
{
    MMNode::setRotationX(fRotationX);
    markTransformDirty();
}

void MMSprite::setRotationY(float fRotationY)
{
    MMNode::setRotationY(fRotationY);
    markTransformDirty();
}

void MMSprite::setSkewX(float sx)
{
    MMNode::setSkewX(sx);
    markTransformDirty();
}

void MMSprite::setSkewY(float sy)
{
    MMNode::setSkewY(sy);
    markTransformDirty();
}

void MMSprite::setScaleX(float fScaleX)
{
    MMNode::setScaleX(fScaleX);
    markTransformDirty();
}

void MMSprite::setScaleY(float fScaleY)
{
    MMNode::setScaleY(fScaleY);
    markTransformDirty();
}

void MMSprite::setScale(float fScale)
{
    MMNode::setScale(fScale);
    markTransformDirty();
}

void MMSprite::setScale(float fScaleX, float fScaleY)
{
    MMNode::setScale(fScaleX, fScaleY);
    markTransformDirty();
}

void MMSprite::setVertexZ(float fVertexZ)
{
    // The depth is written into each batched corner, so a change needs a new quad just as a move
    // does.
    MMNode::setVertexZ(fVertexZ);
    markTransformDirty();
}

void MMSprite::setAnchorPoint(const MMPoint& anchor)
{
    MMNode::setAnchorPoint(anchor);
    markTransformDirty();
}

void MMSprite::setVisible(bool bVisible)
{
    // Visibility counts as geometry in a batch: updateTransform hides a sprite by collapsing its
    // quad, and the children must follow.
    MMNode::setVisible(bVisible);
    markTransformDirty();
}

void MMSprite::ignoreAnchorPointForPosition(bool value)
{
    MMNode::ignoreAnchorPointForPosition(value);
}

// -------------------------------------------------------------------- children

void MMSprite::addChild(MMNode* pChild)
{
    MMNode::addChild(pChild);
}

void MMSprite::addChild(MMNode* pChild, int zOrder)
{
    MMNode::addChild(pChild, zOrder);
}

void MMSprite::addChild(MMNode* pChild, int zOrder, int tag)
{
    MMAssert(pChild != nullptr, "Argument must be non-NULL");
    // A batch draws its quads from one atlas, so children must be sprites using that texture. The
    // GL names are compared, and a child without a texture passes.
    if (m_pobBatchNode) {
        MMSprite* childSprite = dynamic_cast<MMSprite*>(pChild);
        MMAssert(childSprite, "a batched sprite only takes sprites as children");
        MMAssert(childSprite->getTexture() == nullptr ||
                     childSprite->getTexture()->getName() == m_pobTextureAtlas->getTexture()->getName(),
                 "a batched sprite's children use the batch node's texture");
        m_pobBatchNode->appendChild(childSprite);
        if (!m_bReorderChildDirty) setReorderChildDirtyRecursively();
    }
    MMNode::addChild(pChild, zOrder, tag);
    // Lets setDirtyRecursively and markTransformDirty skip the walk for sprites that never had
    // children.
    m_bHasChildren = true;
}

void MMSprite::reorderChild(MMNode* pChild, int zOrder)
{
    MMAssert(pChild != nullptr, "child must be non null");
    // An unchanged z order returns early and avoids a needless sort of the batch.
    if (zOrder == pChild->getZOrder()) return;
    if (m_pobBatchNode && !m_bReorderChildDirty) {
        setReorderChildDirtyRecursively();
        m_pobBatchNode->reorderBatch(true);
    }
    MMNode::reorderChild(pChild, zOrder);
}

void MMSprite::removeChild(MMNode* pChild, bool bCleanup)
{
    // The child gives up its atlas slot while it is still attached. The containsObject test keeps
    // a sprite that belongs to another parent from being taken out of the atlas.
    if (m_pobBatchNode && m_pChildren && m_pChildren->containsObject(pChild)) {
        if (MMSprite* sprite = dynamic_cast<MMSprite*>(pChild)) m_pobBatchNode->removeSpriteFromAtlas(sprite);
    }
    MMNode::removeChild(pChild, bCleanup);
}

void MMSprite::removeAllChildrenWithCleanup(bool bCleanup)
{
    // The slots are freed first, because the base call afterwards takes away the list this loop
    // walks.
    if (m_pobBatchNode) {
        MMObject* obj = nullptr;
        MMARRAY_FOREACH(m_pChildren, obj)
        {
            if (MMSprite* child = dynamic_cast<MMSprite*>(obj)) m_pobBatchNode->removeSpriteFromAtlas(child);
        }
    }
    MMNode::removeAllChildrenWithCleanup(bCleanup);
    m_bHasChildren = false;
}

void MMSprite::sortAllChildren()
{
    if (!m_bReorderChildDirty) return;
    if (m_pChildren) {
        // Insertion sort directly on the array's storage, by z order and then by arrival; it is
        // cheap when the list is nearly sorted. Pairs of z and arrival (1, 3), (0, 5), (1, 2) end
        // as (0, 5), (1, 2), (1, 3). The pointers only change places, so no reference counts are
        // touched.
        int length = static_cast<int>(m_pChildren->data->count);
        MMObject** x = m_pChildren->data->items;
        for (int i = 1; i < length; ++i) {
            MMNode* item = static_cast<MMNode*>(x[i]);
            int j = i - 1;
            while (j >= 0 && (item->getZOrder() < static_cast<MMNode*>(x[j])->getZOrder() ||
                              (item->getZOrder() == static_cast<MMNode*>(x[j])->getZOrder() &&
                               item->getOrderOfArrival() < static_cast<MMNode*>(x[j])->getOrderOfArrival()))) {
                x[j + 1] = x[j];
                --j;
            }
            x[j + 1] = item;
        }
        // In a batch the children's own lists are sorted now too, since the order of the quads
        // depends on the whole tree.
        if (m_pobBatchNode && m_bHasChildren) {
            MMObject* obj = nullptr;
            MMARRAY_FOREACH(m_pChildren, obj)
            {
                static_cast<MMNode*>(obj)->sortAllChildren();
            }
        }
    }
    // Cleared only after sorting; until then further reorder requests find the flag set and do not
    // walk the ancestors again.
    m_bReorderChildDirty = false;
}

// --------------------------------------------------------------------- drawing

void MMSprite::updateTransform()
{
    if (isDirty()) {
        // A parent other than the batch node is taken to be a sprite, which addChild asserts when
        // it accepts children in a batch.
        MMSprite* parentSprite =
            (m_pParent && m_pParent != m_pobBatchNode) ? static_cast<MMSprite*>(m_pParent) : nullptr;
        // All corners at one point give the quad no area, so nothing shows while the slot stays
        // occupied. m_bShouldBeHidden passes the state on to children that are visible themselves.
        if (!m_bVisible || (parentSprite && parentSprite->m_bShouldBeHidden)) {
            m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = m_sQuad.bl.vertices = vertex3(0, 0, 0);
            m_bShouldBeHidden = true;
        } else {
            m_bShouldBeHidden = false;
            if (!parentSprite) {
                m_transformToBatch = nodeToParentTransform();
            } else {
                // Own transform first, then the parent's path to the batch. The parent must have
                // been updated before this, or its older matrix would be used.
                m_transformToBatch = MMAffineTransformConcat(nodeToParentTransform(), parentSprite->m_transformToBatch);
            }

            const MMAffineTransform& t = m_transformToBatch;
            // Each corner goes through the matrix: with a = d = 2, b = c = 0, tx = 10 and ty = 20,
            // an area from (0, 0) to (30, 40) runs from (10, 20) to (70, 100).
            float x1 = m_obOffsetPosition.x;
            float y1 = m_obOffsetPosition.y;
            float x2 = x1 + m_obRect.size.width;
            float y2 = y1 + m_obRect.size.height;
            float z = m_fVertexZ;
            m_sQuad.bl.vertices = vertex3(x1 * t.a + y1 * t.c + t.tx, x1 * t.b + y1 * t.d + t.ty, z);
            m_sQuad.br.vertices = vertex3(x2 * t.a + y1 * t.c + t.tx, x2 * t.b + y1 * t.d + t.ty, z);
            m_sQuad.tl.vertices = vertex3(x1 * t.a + y2 * t.c + t.tx, x1 * t.b + y2 * t.d + t.ty, z);
            m_sQuad.tr.vertices = vertex3(x2 * t.a + y2 * t.c + t.tx, x2 * t.b + y2 * t.d + t.ty, z);
        }
        // Written for hidden sprites too, since the collapsed quad has to replace the old one in
        // the atlas.
        if (m_pobTextureAtlas) m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        m_bRecursiveDirty = false;
        setDirty(false);
    }
    MMNode::updateTransform();
}

void MMSprite::draw()
{
    // These calls go through the state cache, so sprites drawn in a row with the same program,
    // blending and texture cause few GL calls.
    mmGLEnable(m_eGLServerState);
    getShaderProgram()->use();
    getShaderProgram()->setUniformsForBuiltins();
    mmGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    mmGLBindTexture2D(m_pobTexture ? m_pobTexture->getName() : 0);
    mmGLEnableVertexAttribs(kMMVertexAttribFlag_PosColorTex);

    // The attribute pointers are addresses inside m_sQuad itself, not offsets into a buffer
    // object, so no GL_ARRAY_BUFFER may be bound here. The stride is one whole vertex, and the
    // offsets pick the position, coordinates and colour within it.
    const long offset = reinterpret_cast<long>(&m_sQuad);
    const int stride = sizeof(m_sQuad.bl);
    glVertexAttribPointer(kMMVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset + offsetof(mmV3F_C4B_T2F, vertices)));
    glVertexAttribPointer(kMMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset + offsetof(mmV3F_C4B_T2F, texCoords)));
    // GL_TRUE maps the colour bytes from 0 to 255 onto 0.0 to 1.0 for the shader.
    glVertexAttribPointer(kMMVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offset + offsetof(mmV3F_C4B_T2F, colors)));
    // The four vertices are read in memory order as a strip of two triangles, so the order of the
    // corners inside the quad structure matters.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    MM_INCREMENT_GL_DRAWS(1);
}

}  // namespace marmot
