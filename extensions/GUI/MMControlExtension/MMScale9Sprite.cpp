/*
 * Draws an image region at any size by cutting it into nine sprites, so that corners keep their
 * size while edges and centre stretch. The create functions lead through the init overloads to
 * initWithBatchNode, which hands a texture batch to updateWithBatchNode; that function cuts the
 * cells and fills the batch. Size changes only set a dirty flag, and the next visit places and
 * scales the parts before drawing. New cap insets or a new frame rebuild all nine parts, with
 * colour and opacity carried over. Without a batch node the object is an empty shell that ignores
 * insets, colour and opacity.
 */
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteBatchNode.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTexture2D.h"

namespace marmot {
namespace extension {

namespace {

// Place of each part in the batch node: z-order and tag.
enum PartTag {
    // These values are used as child tags; the z-order of each part is given separately in the
    // table in updateWithBatchNode.
    kPosCentre = 0,
    kPosTop,
    kPosLeft,
    kPosRight,
    kPosBottom,
    kPosTopRight,
    kPosTopLeft,
    kPosBottomRight,
    kPosBottomLeft,
};

// The returned sprite is not autoreleased: the caller owns the reference from new and has to
// release it, which releaseParts does. Null means the sprite could not be initialised.
MMSprite* makePart(MMTexture2D* texture, const MMRect& rect, bool rotated)
{
    MMSprite* sprite = new MMSprite();
    if (!sprite->initWithTexture(texture, rect, rotated)) {
        delete sprite;
        return nullptr;
    }
    return sprite;
}

} // namespace

// The defaults are full opacity and white. Setters do nothing until an image exists, so these
// values still hold when the first build runs.
MMScale9Sprite::MMScale9Sprite()
    : m_insetLeft(0)
    , m_insetTop(0)
    , m_insetRight(0)
    , m_insetBottom(0)
    , m_bSpritesGenerated(false)
    , m_bSpriteFrameRotated(false)
    , m_positionsAreDirty(false)
    , m_pScale9Image(nullptr)
    , m_pTopLeft(nullptr)
    , m_pTop(nullptr)
    , m_pTopRight(nullptr)
    , m_pLeft(nullptr)
    , m_pCentre(nullptr)
    , m_pRight(nullptr)
    , m_pBottomLeft(nullptr)
    , m_pBottom(nullptr)
    , m_pBottomRight(nullptr)
    , m_bOpacityModifyRGB(false)
    , m_cOpacity(255)
    , m_tColor(mmc3(255, 255, 255))
{
}

MMScale9Sprite::~MMScale9Sprite()
{
    // The part pointers carry references of their own, apart from the batch node's child list, so
    // they are dropped here as well as the batch node.
    releaseParts();
    MM_SAFE_RELEASE(m_pScale9Image);
}

// Pointers are nulled as well as released, because updatePositions tests them to decide whether
// there is anything to place, and a rebuild stores new sprites in the same slots.
void MMScale9Sprite::releaseParts()
{
    MM_SAFE_RELEASE_NULL(m_pTopLeft);
    MM_SAFE_RELEASE_NULL(m_pTop);
    MM_SAFE_RELEASE_NULL(m_pTopRight);
    MM_SAFE_RELEASE_NULL(m_pLeft);
    MM_SAFE_RELEASE_NULL(m_pCentre);
    MM_SAFE_RELEASE_NULL(m_pRight);
    MM_SAFE_RELEASE_NULL(m_pBottomLeft);
    MM_SAFE_RELEASE_NULL(m_pBottom);
    MM_SAFE_RELEASE_NULL(m_pBottomRight);
}

// ---------------------------------------------------------------- creation

MMScale9Sprite* MMScale9Sprite::create()
{
    // The create functions share one pattern: the new object joins the autorelease pool only after
    // init succeeds. A failed object was never pooled, so deleting it directly cannot lead to a
    // second release.
    MMScale9Sprite* pRet = new MMScale9Sprite();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMScale9Sprite* MMScale9Sprite::create(const char* file)
{
    MMScale9Sprite* pRet = new MMScale9Sprite();
    if (pRet->initWithFile(file)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMScale9Sprite* MMScale9Sprite::create(const char* file, const MMRect& rect, const MMRect& capInsets)
{
    MMScale9Sprite* pRet = new MMScale9Sprite();
    if (pRet->initWithFile(file, rect, capInsets)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMScale9Sprite* MMScale9Sprite::createWithSpriteFrame(MMSpriteFrame* spriteFrame)
{
    MMScale9Sprite* pRet = new MMScale9Sprite();
    if (pRet->initWithSpriteFrame(spriteFrame)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMScale9Sprite* MMScale9Sprite::createWithSpriteFrame(MMSpriteFrame* spriteFrame, const MMRect& capInsets)
{
    MMScale9Sprite* pRet = new MMScale9Sprite();
    if (pRet->initWithSpriteFrame(spriteFrame, capInsets)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMScale9Sprite* MMScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName)
{
    // A zero rectangle asks for the default cut into thirds.
    return createWithSpriteFrameName(spriteFrameName, MMRectZero);
}

MMScale9Sprite* MMScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName, const MMRect& capInsets)
{
    MMScale9Sprite* pRet = new MMScale9Sprite();
    if (pRet->initWithSpriteFrameName(spriteFrameName, capInsets)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    MMLog("Could not allocate MMScale9Sprite()");
    return nullptr;
}

// ---------------------------------------------------------------- initialisers

bool MMScale9Sprite::init()
{
    // Without a batch node this succeeds and leaves an empty nine-slice, which setSpriteFrame can
    // fill later.
    return initWithBatchNode(nullptr, MMRectZero, MMRectZero);
}

bool MMScale9Sprite::initWithBatchNode(MMSpriteBatchNode* batchnode, const MMRect& rect, const MMRect& capInsets)
{
    return initWithBatchNode(batchnode, rect, false, capInsets);
}

bool MMScale9Sprite::initWithBatchNode(MMSpriteBatchNode* batchnode, const MMRect& rect, bool rotated,
                                       const MMRect& capInsets)
{
    // A null batch node skips the build but still counts as success. The return value of
    // updateWithBatchNode is not needed, since it returns true on every path.
    if (batchnode) {
        updateWithBatchNode(batchnode, rect, rotated, capInsets);
        setAnchorPoint(MMPoint(0.5f, 0.5f));
    }
    m_positionsAreDirty = true;
    return true;
}

bool MMScale9Sprite::initWithFile(const char* file, const MMRect& rect, const MMRect& capInsets)
{
    // An image that cannot be loaded makes no nine-slice (null from create).
    MMSpriteBatchNode* batchnode = file ? MMSpriteBatchNode::create(file, 9) : nullptr;
    // Checking here matters because initWithBatchNode would accept a null batch node and report
    // success.
    if (!batchnode || !batchnode->getTexture())
        return false;
    return initWithBatchNode(batchnode, rect, capInsets);
}

bool MMScale9Sprite::initWithFile(const char* file, const MMRect& rect)
{
    return initWithFile(file, rect, MMRectZero);
}

bool MMScale9Sprite::initWithFile(const MMRect& capInsets, const char* file)
{
    return initWithFile(file, MMRectZero, capInsets);
}

bool MMScale9Sprite::initWithFile(const char* file)
{
    // The zero region stands for the whole texture and the zero insets for thirds;
    // updateWithBatchNode resolves both.
    return initWithFile(file, MMRectZero, MMRectZero);
}

bool MMScale9Sprite::initWithSpriteFrame(MMSpriteFrame* spriteFrame, const MMRect& capInsets)
{
    if (!spriteFrame || !spriteFrame->getTexture())
        return false;
    MMSpriteBatchNode* batchnode = MMSpriteBatchNode::createWithTexture(spriteFrame->getTexture(), 9);
    if (!batchnode)
        return false;
    // The frame shares its texture with other images, so its rectangle and rotation flag go along
    // to find the cells inside the sheet.
    return initWithBatchNode(batchnode, spriteFrame->getRect(), spriteFrame->isRotated(), capInsets);
}

bool MMScale9Sprite::initWithSpriteFrame(MMSpriteFrame* spriteFrame)
{
    return initWithSpriteFrame(spriteFrame, MMRectZero);
}

bool MMScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName, const MMRect& capInsets)
{
    if (!spriteFrameName)
        return false;
    MMSpriteFrame* frame = MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName);
    if (!frame) {
        // The missing name is passed to the cache before failing, so the miss is noted there as
        // well as shown by the false result.
        MMSpriteFrameCache::sharedSpriteFrameCache()->noteMissingFrame(spriteFrameName);
        return false;
    }
    return initWithSpriteFrame(frame, capInsets);
}

bool MMScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName)
{
    return initWithSpriteFrameName(spriteFrameName, MMRectZero);
}

// ---------------------------------------------------------------- rebuild

bool MMScale9Sprite::updateWithBatchNode(MMSpriteBatchNode* batchnode, const MMRect& originalRect, bool rotated,
                                         const MMRect& capInsets)
{
    // Saved first because the parts are about to be replaced by new sprites that know nothing of
    // the current opacity and colour. Both are applied again at the end.
    uint8_t opacity = getOpacity();
    mmColor3B color = m_tColor;
    MMRect rect = originalRect;

    // This detaches the batch node from its parent. In a rebuild from setCapInsets it is the same
    // batch node that is used again, and the reference held in m_pScale9Image keeps it alive in
    // between.
    removeAllChildrenWithCleanup(true);
    releaseParts();

    // The new batch node is retained before the old one is released. When both are the same, the
    // reference count is left alone.
    if (m_pScale9Image != batchnode) {
        MM_SAFE_RETAIN(batchnode);
        MM_SAFE_RELEASE(m_pScale9Image);
        m_pScale9Image = batchnode;
    }
    if (!m_pScale9Image)
        return true;
    // A reused batch node still holds the nine sprites of the previous cut; without this they
    // would be drawn together with the new ones.
    m_pScale9Image->removeAllChildrenWithCleanup(true);

    m_bSpriteFrameRotated = rotated;
    m_capInsets = capInsets;

    MMTexture2D* texture = m_pScale9Image->getTexture();
    // A zero rectangle selects the whole texture. Since the resolved rectangle is what
    // m_spriteRect stores, later rebuilds start from real sizes.
    if (rect.equals(MMRectZero) && texture) {
        MMSize textureSize = texture->getContentSize();
        rect = MMRect(0, 0, textureSize.width, textureSize.height);
    }

    m_spriteRect = rect;
    m_originalSize = rect.size;
    m_preferredSize = m_originalSize;
    m_capInsetsInternal = capInsets;

    float w = rect.size.width;
    float h = rect.size.height;
    // Zero insets cut the region into thirds: a 30 by 60 region gets insets (10, 20, 10, 20), so
    // each cell is 10 by 20. m_capInsets keeps the value as passed, m_capInsetsInternal the one in
    // use.
    if (m_capInsetsInternal.equals(MMRectZero))
        m_capInsetsInternal = MMRect(w / 3, h / 3, w / 3, h / 3);

    // The inset rectangle describes the centre cell; right and bottom get what remains. With w =
    // 40, origin.x = 10 and width 16, the right column is 40 - (10 + 16) = 14 wide.
    float left_w = m_capInsetsInternal.origin.x;
    float center_w = m_capInsetsInternal.size.width;
    float right_w = w - (left_w + center_w);
    float top_h = m_capInsetsInternal.origin.y;
    float center_h = m_capInsetsInternal.size.height;
    float bottom_h = h - (top_h + center_h);

    // Cells in the region's own space: origin top left, y down.
    float x = 0.0f;
    float y = 0.0f;
    MMRect lefttopbounds(x, y, left_w, top_h);
    x += left_w;
    MMRect centertopbounds(x, y, center_w, top_h);
    x += center_w;
    MMRect righttopbounds(x, y, right_w, top_h);
    x = 0.0f;
    y += top_h;
    MMRect leftcenterbounds(x, y, left_w, center_h);
    x += left_w;
    MMRect centerbounds(x, y, center_w, center_h);
    x += center_w;
    MMRect rightcenterbounds(x, y, right_w, center_h);
    x = 0.0f;
    y += center_h;
    MMRect leftbottombounds(x, y, left_w, bottom_h);
    x += left_w;
    MMRect centerbottombounds(x, y, center_w, bottom_h);
    x += center_w;
    MMRect rightbottombounds(x, y, right_w, bottom_h);

    // The order in this list does not matter, because the loops below only move each cell's origin
    // from region space into texture space.
    MMRect* cells[9] = {&centerbounds,      &centertopbounds,  &centerbottombounds,
                        &leftcenterbounds,  &rightcenterbounds, &lefttopbounds,
                        &righttopbounds,    &leftbottombounds,  &rightbottombounds};
    if (!rotated) {
        for (MMRect* cell : cells)
            cell->origin = MMPoint(cell->origin.x + rect.origin.x, cell->origin.y + rect.origin.y);
    } else {
        // The region lies turned by 90 degrees in its texture: each cell's
        // place there is its rectangle turned the same way; its size stays.
        MMAffineTransform t = MMAffineTransformMakeIdentity();
        // A point (x, y) of the region ends up at (origin.x + height - y, origin.y + x). For a 30
        // by 60 region stored at (100, 50), the 10 by 20 top left cell turns into a rectangle with
        // its origin at (140, 50).
        t = MMAffineTransformTranslate(t, rect.size.height + rect.origin.x, rect.origin.y);
        t = MMAffineTransformRotate(t, 1.57079633f);
        for (MMRect* cell : cells) {
            MMRect turned = MMRectApplyAffineTransform(*cell, t);
            // Only the origin is taken over. The cell keeps its upright size, and the rotated flag
            // given to makePart tells the sprite that the area is turned.
            cell->origin = turned.origin;
        }
    }

    // Each slot points at a member pointer, so a single loop can create, store and add all nine
    // parts. Corners have z 2, edges 1 and the centre 0, which puts corners on top where parts
    // meet.
    struct PartDef {
        MMSprite** slot;
        const MMRect* cell;
        int z;
        int tag;
    };
    const PartDef parts[9] = {
        {&m_pCentre, &centerbounds, 0, kPosCentre},
        {&m_pTop, &centertopbounds, 1, kPosTop},
        {&m_pBottom, &centerbottombounds, 1, kPosBottom},
        {&m_pLeft, &leftcenterbounds, 1, kPosLeft},
        {&m_pRight, &rightcenterbounds, 1, kPosRight},
        {&m_pTopLeft, &lefttopbounds, 2, kPosTopLeft},
        {&m_pTopRight, &righttopbounds, 2, kPosTopRight},
        {&m_pBottomLeft, &leftbottombounds, 2, kPosBottomLeft},
        {&m_pBottomRight, &rightbottombounds, 2, kPosBottomRight},
    };
    for (const PartDef& part : parts) {
        *part.slot = makePart(texture, *part.cell, rotated);
        // A part that could not be made leaves its slot null. If it is a corner or the centre,
        // updatePositions later places nothing at all.
        if (*part.slot)
            m_pScale9Image->addChild(*part.slot, part.z, part.tag);
    }

    // Every rebuild returns the node to the region's natural size and marks the positions dirty.
    // Callers that want to keep a stretched size have to set it again afterwards, as setCapInsets
    // does.
    setContentSize(rect.size);
    addChild(m_pScale9Image);

    // Skipped on the first build, when opacity and colour still have their defaults. The setters
    // reach the new sprites through the batch node's children, so this has to come after the parts
    // are added.
    if (m_bSpritesGenerated) {
        setOpacity(opacity);
        setColor(color);
    }
    m_bSpritesGenerated = true;
    return true;
}

void MMScale9Sprite::setSpriteFrame(MMSpriteFrame* spriteFrame)
{
    if (!spriteFrame || !spriteFrame->getTexture())
        return;
    MMSpriteBatchNode* batchnode = MMSpriteBatchNode::createWithTexture(spriteFrame->getTexture(), 9);
    updateWithBatchNode(batchnode, spriteFrame->getRect(), spriteFrame->isRotated(), MMRectZero);
    // The insets are cleared directly and not through their setters, since each setter would
    // rebuild all nine parts and the build above already used zero insets.
    m_insetLeft = 0;
    m_insetTop = 0;
    m_insetRight = 0;
    m_insetBottom = 0;
}

void MMScale9Sprite::setCapInsets(const MMRect& capInsets)
{
    // With no image there is nothing to cut, and the passed insets are not remembered.
    if (!m_pScale9Image)
        return;
    // Saved because the rebuild resets the size to that of the region: a 30 by 30 image stretched
    // to 200 by 80 would otherwise shrink back when its insets change.
    MMSize contentSize = m_obContentSize;
    updateWithBatchNode(m_pScale9Image, m_spriteRect, m_bSpriteFrameRotated, capInsets);
    setContentSize(contentSize);
}

void MMScale9Sprite::updateCapInset()
{
    MMRect insets;
    // Only when all four are zero does the cut fall back to thirds. Once one is set, the others
    // count as real zeros: a left inset of 10 on a 30 by 30 region gives (10, 0, 20, 30).
    if (m_insetLeft == 0 && m_insetTop == 0 && m_insetRight == 0 && m_insetBottom == 0) {
        insets = MMRectZero;
    } else {
        // Insets are read in the region's upright space, rotated in its sheet or not.
        insets = MMRect(m_insetLeft, m_insetTop, m_spriteRect.size.width - m_insetLeft - m_insetRight,
                        m_spriteRect.size.height - m_insetTop - m_insetBottom);
    }
    setCapInsets(insets);
}

void MMScale9Sprite::setInsetLeft(float insetLeft)
{
    m_insetLeft = insetLeft;
    // Each inset setter rebuilds at once using the current value of the other three, so setting
    // all four one after another cuts the parts four times. A single setCapInsets call does it
    // once.
    updateCapInset();
}

void MMScale9Sprite::setInsetTop(float insetTop)
{
    m_insetTop = insetTop;
    updateCapInset();
}

void MMScale9Sprite::setInsetRight(float insetRight)
{
    m_insetRight = insetRight;
    updateCapInset();
}

void MMScale9Sprite::setInsetBottom(float insetBottom)
{
    m_insetBottom = insetBottom;
    updateCapInset();
}

// ---------------------------------------------------------------- size and placing

void MMScale9Sprite::setContentSize(const MMSize& size)
{
    MMNode::setContentSize(size);
    // Placing the parts waits until the next visit, so several size changes within one frame cost
    // one layout.
    m_positionsAreDirty = true;
}

void MMScale9Sprite::setPreferredSize(const MMSize& size)
{
    // Goes through the override above, so the parts are laid out again for the new size.
    setContentSize(size);
    m_preferredSize = size;
}

void MMScale9Sprite::visit()
{
    // Must run before the base visit, which draws the children; otherwise they would appear with
    // the previous size's positions and scales.
    if (m_positionsAreDirty) {
        updatePositions();
        m_positionsAreDirty = false;
    }
    MMNodeRGBA::visit();
}

void MMScale9Sprite::updatePositions()
{
    // The four corners and the centre supply the measurements below, so all five are required. The
    // edges are only moved and scaled, and are checked one by one further down.
    if (!(m_pTopLeft && m_pTopRight && m_pBottomRight && m_pBottomLeft && m_pCentre))
        return;

    MMSize size = m_obContentSize;

    // The corners keep their size and the centre takes the rest. At width 100 with 10 wide corners
    // and a 10 wide centre, 80 remains and the horizontal scale is 8.
    float sizableWidth = size.width - m_pTopLeft->getContentSize().width - m_pTopRight->getContentSize().width;
    float sizableHeight = size.height - m_pTopLeft->getContentSize().height - m_pBottomRight->getContentSize().height;
    float horizontalScale = sizableWidth / m_pCentre->getContentSize().width;
    float verticalScale = sizableHeight / m_pCentre->getContentSize().height;
    m_pCentre->setScaleX(horizontalScale);
    m_pCentre->setScaleY(verticalScale);

    // Content size does not include scale, so the drawn size is worked out here. In the example
    // above it is 80, which puts the right column at x = 10 + 80 = 90.
    float rescaledWidth = m_pCentre->getContentSize().width * horizontalScale;
    float rescaledHeight = m_pCentre->getContentSize().height * verticalScale;
    float leftWidth = m_pBottomLeft->getContentSize().width;
    float bottomHeight = m_pBottomLeft->getContentSize().height;

    MMSprite* all[9] = {m_pBottomLeft, m_pBottomRight, m_pTopLeft, m_pTopRight, m_pLeft,
                        m_pRight,      m_pBottom,      m_pTop,     m_pCentre};
    // With the anchor at zero, each position below names a part's lower left corner, and scaling
    // grows the part up and to the right from there.
    for (MMSprite* part : all) {
        if (part)
            part->setAnchorPoint(MMPointZero);
    }

    // Here y grows upwards, the opposite of the cell space used for cutting, so the bottom row
    // sits at 0 and the top row above the centre.
    m_pBottomLeft->setPosition(MMPoint(0, 0));
    m_pBottomRight->setPosition(MMPoint(leftWidth + rescaledWidth, 0));
    m_pTopLeft->setPosition(MMPoint(0, bottomHeight + rescaledHeight));
    m_pTopRight->setPosition(MMPoint(leftWidth + rescaledWidth, bottomHeight + rescaledHeight));
    // Side edges stretch only vertically, and the top and bottom edges only horizontally, so the
    // border keeps its thickness at any size.
    if (m_pLeft) {
        m_pLeft->setPosition(MMPoint(0, bottomHeight));
        m_pLeft->setScaleY(verticalScale);
    }
    if (m_pRight) {
        m_pRight->setPosition(MMPoint(leftWidth + rescaledWidth, bottomHeight));
        m_pRight->setScaleY(verticalScale);
    }
    if (m_pBottom) {
        m_pBottom->setPosition(MMPoint(leftWidth, 0));
        m_pBottom->setScaleX(horizontalScale);
    }
    if (m_pTop) {
        m_pTop->setPosition(MMPoint(leftWidth, bottomHeight + rescaledHeight));
        m_pTop->setScaleX(horizontalScale);
    }
    m_pCentre->setPosition(MMPoint(leftWidth, bottomHeight));
}

// ---------------------------------------------------------------- colour and opacity

uint8_t MMScale9Sprite::getOpacity() { return m_cOpacity; }

void MMScale9Sprite::setOpacity(uint8_t opacity)
{
    // An empty nine-slice keeps nothing: its parts do not exist yet.
    if (!m_pScale9Image)
        return;
    // Stored as well as passed on, because a rebuild reads the value back to apply it to the new
    // sprites.
    m_cOpacity = opacity;
    MMObject* child = nullptr;
    MMARRAY_FOREACH(m_pScale9Image->getChildren(), child)
    {
        // Children that do not implement the colour protocol give a null cast and are passed over.
        MMRGBAProtocol* part = dynamic_cast<MMRGBAProtocol*>(child);
        if (part)
            part->setOpacity(m_cOpacity);
    }
}

void MMScale9Sprite::updateDisplayedOpacity(uint8_t parentOpacity)
{
    MMNodeRGBA::updateDisplayedOpacity(parentOpacity);
    // The parent's value goes through setOpacity, so it reaches all the parts and also replaces
    // the opacity stored here.
    setOpacity(parentOpacity);
}

const mmColor3B& MMScale9Sprite::getColor() { return m_tColor; }

void MMScale9Sprite::setColor(const mmColor3B& color)
{
    // As with opacity, a colour set before there is an image is dropped, not kept for later.
    if (!m_pScale9Image)
        return;
    m_tColor = color;
    MMObject* child = nullptr;
    MMARRAY_FOREACH(m_pScale9Image->getChildren(), child)
    {
        MMRGBAProtocol* part = dynamic_cast<MMRGBAProtocol*>(child);
        if (part)
            part->setColor(m_tColor);
    }
}

void MMScale9Sprite::updateDisplayedColor(const mmColor3B& parentColor)
{
    MMNodeRGBA::updateDisplayedColor(parentColor);
    // Handled like the displayed opacity: the parent's colour becomes the stored colour and is
    // passed to each part.
    setColor(parentColor);
}

void MMScale9Sprite::setOpacityModifyRGB(bool bValue)
{
    if (!m_pScale9Image)
        return;
    // The batch node's children are the ones drawn, so the flag has to be handed to each of them;
    // the member only answers isOpacityModifyRGB.
    m_bOpacityModifyRGB = bValue;
    MMObject* child = nullptr;
    MMARRAY_FOREACH(m_pScale9Image->getChildren(), child)
    {
        MMRGBAProtocol* part = dynamic_cast<MMRGBAProtocol*>(child);
        if (part)
            part->setOpacityModifyRGB(m_bOpacityModifyRGB);
    }
}

bool MMScale9Sprite::isOpacityModifyRGB() { return m_bOpacityModifyRGB; }

} // namespace extension
} // namespace marmot
