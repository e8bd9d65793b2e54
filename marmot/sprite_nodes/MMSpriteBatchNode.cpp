/*
 * Draws many sprites that share one texture with a single atlas draw call. Sprites added as
 * children, and their own sprite children, are flattened into m_pobDescendants, where a sprite's
 * position equals its atlas index and the slot of its quad; the add, remove and sort code keeps
 * the three in step. New sprites go to the end, and sortAllChildren later moves them into drawing
 * order. On each visit the node sorts if flagged, applies its transform, lets its children update
 * their quads, and draws the atlas. One of the init methods must succeed before sprites are added,
 * since the atlas and lists are created there.
 */
#include "marmot/sprite_nodes/MMSpriteBatchNode.h"

#include "marmot/cocoa/MMArray.h"
#include "marmot/support/mmCArray.h"
#include "marmot/effects/MMGrid.h"
#include "marmot/math/kmGLMatrix.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureAtlas.h"
#include "marmot/textures/MMTextureCache.h"

namespace marmot {

MMSpriteBatchNode::MMSpriteBatchNode()
    : m_pobTextureAtlas(nullptr)
    , m_blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}
    , m_pobDescendants(nullptr)
{
}

MMSpriteBatchNode::~MMSpriteBatchNode()
{
    MM_SAFE_RELEASE(m_pobTextureAtlas);
    MM_SAFE_RELEASE(m_pobDescendants);
}

MMSpriteBatchNode* MMSpriteBatchNode::createWithTexture(MMTexture2D* tex, unsigned int capacity)
{
    MMSpriteBatchNode* batch = new MMSpriteBatchNode();
    if (batch->initWithTexture(tex, capacity)) {
        batch->autorelease();
        return batch;
    }
    // A failed init can leave a partly built node. It has not been autoreleased yet, so it is
    // deleted directly and the destructor releases what was created.
    delete batch;
    return nullptr;
}

// A null name and an image that fails to load end the same way: a log line and a null result.
MMSpriteBatchNode* MMSpriteBatchNode::create(const char* fileImage, unsigned int capacity)
{
    MMTexture2D* texture = fileImage ? MMTextureCache::sharedTextureCache()->addImage(fileImage) : nullptr;
    if (!texture) {
        MMLog("MMSpriteBatchNode: image %s could not be loaded", fileImage ? fileImage : "(null)");
        return nullptr;
    }
    return createWithTexture(texture, capacity);
}

bool MMSpriteBatchNode::initWithTexture(MMTexture2D* tex, unsigned int capacity)
{
    m_blendFunc.src = GL_ONE;
    m_blendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    // Zero means "use the default", which is how init() asks for it.
    if (capacity == 0) capacity = kMMDefaultSpriteBatchCapacity;

    // The old atlas and both lists are released before being replaced, so a second init starts
    // empty instead of leaking them.
    MM_SAFE_RELEASE(m_pobTextureAtlas);
    m_pobTextureAtlas = new MMTextureAtlas();
    if (!m_pobTextureAtlas->initWithTexture(tex, capacity)) {
        MMLog("MMSpriteBatchNode: no room for %u quads", capacity);
        return false;
    }
    MMTexture2D* atlasTexture = m_pobTextureAtlas->getTexture();
    // GL_ONE suits colours already multiplied by alpha. Straight colours must be multiplied while
    // blending: white at half alpha is stored as 1.0 and needs GL_SRC_ALPHA to contribute 0.5. A
    // missing texture is treated as straight.
    if (!atlasTexture || !atlasTexture->hasPremultipliedAlpha()) {
        m_blendFunc.src = GL_SRC_ALPHA;
        m_blendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }

    MM_SAFE_RELEASE(m_pChildren);
    m_pChildren = new MMArray();
    m_pChildren->initWithCapacity(capacity);
    MM_SAFE_RELEASE(m_pobDescendants);
    m_pobDescendants = new MMArray();
    m_pobDescendants->initWithCapacity(capacity);

    setShaderProgram(MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTextureColor));
    return true;
}

bool MMSpriteBatchNode::init()
{
    MMTexture2D* texture = new MMTexture2D();
    texture->autorelease();
    return initWithTexture(texture, 0);
}

// -------------------------------------------------------------------- children

void MMSpriteBatchNode::addChild(MMNode* child)
{
    MMNode::addChild(child);
}

void MMSpriteBatchNode::addChild(MMNode* child, int zOrder)
{
    MMNode::addChild(child, zOrder);
}

void MMSpriteBatchNode::addChild(MMNode* child, int zOrder, int tag)
{
    MMAssert(child != nullptr, "child should not be null");
    MMSprite* sprite = dynamic_cast<MMSprite*>(child);
    MMAssert(sprite != nullptr, "a sprite batch node only takes sprites as children");
    // One draw call binds one texture, so the GL names must match. Names are compared, not
    // pointers, and the check passes while either side has no texture.
    MMAssert(sprite->getTexture() == nullptr || m_pobTextureAtlas->getTexture() == nullptr ||
                 sprite->getTexture()->getName() == m_pobTextureAtlas->getTexture()->getName(),
             "a batched sprite uses the batch node's texture");
    MMNode::addChild(child, zOrder, tag);
    appendChild(sprite);
}

void MMSpriteBatchNode::reorderChild(MMNode* child, int zOrder)
{
    MMAssert(child != nullptr, "the child should not be null");
    // An unchanged z returns early, which also keeps the sprite's place among siblings of equal z.
    if (zOrder == child->getZOrder()) return;
    MMNode::reorderChild(child, zOrder);
}

void MMSpriteBatchNode::removeChild(MMNode* child, bool cleanup)
{
    MMSprite* sprite = dynamic_cast<MMSprite*>(child);
    // Only a child of this node has quads here to give back.
    if (!sprite || !m_pChildren || !m_pChildren->containsObject(sprite)) return;
    // The atlas goes first, while the sprite still has the index and children this step walks.
    removeSpriteFromAtlas(sprite);
    MMNode::removeChild(sprite, cleanup);
}

void MMSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    MMObject* obj = nullptr;
    MMARRAY_FOREACH(m_pobDescendants, obj)
    {
        // Sprites may outlive this node's lists if someone else retains them, so each is detached
        // before the lists are emptied. No indices need shifting because the whole atlas is
        // cleared.
        static_cast<MMSprite*>(obj)->setBatchNode(nullptr);
    }
    MMNode::removeAllChildrenWithCleanup(cleanup);
    m_pobDescendants->removeAllObjects();
    m_pobTextureAtlas->removeAllQuads();
}

void MMSpriteBatchNode::sortAllChildren()
{
    if (!m_bReorderChildDirty) return;
    // Insertion sort directly on the array's storage, cheap when the list is nearly sorted. Lower
    // z comes first; equal z falls back to order of arrival.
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

    if (m_pChildren->count() > 0) {
        MMObject* obj = nullptr;
        MMARRAY_FOREACH(m_pChildren, obj)
        {
            // Each child's own list must be sorted before indices are handed out, because
            // updateAtlasIndex takes the first entry as the lowest z.
            static_cast<MMSprite*>(obj)->sortAllChildren();
        }
        // One counter runs through all the subtrees, so each continues where the previous one
        // stopped.
        int index = 0;
        MMARRAY_FOREACH(m_pChildren, obj)
        {
            updateAtlasIndex(static_cast<MMSprite*>(obj), &index);
        }
    }
    m_bReorderChildDirty = false;
}

// Exchanges two slots in both the descendant list and the quad array. Only the displaced sprite
// gets its index here; the caller has already set the moving one's. With A, B, C in slots 0 to 2,
// placing C first calls swap(2, 0): A gets index 2 and the order becomes C, B, A.
void MMSpriteBatchNode::swap(int oldIndex, int newIndex)
{
    MMObject** items = m_pobDescendants->data->items;
    mmV3F_C4B_T2F_Quad* quads = m_pobTextureAtlas->getQuads();

    MMObject* tempItem = items[oldIndex];
    mmV3F_C4B_T2F_Quad tempQuad = quads[oldIndex];

    // The sprite that sat at the new index takes the old one.
    static_cast<MMSprite*>(items[newIndex])->setAtlasIndex(static_cast<unsigned int>(oldIndex));

    items[oldIndex] = items[newIndex];
    quads[oldIndex] = quads[newIndex];
    items[newIndex] = tempItem;
    quads[newIndex] = tempQuad;
}

// Numbers a subtree in drawing order: children with negative z, then the sprite, then the rest.
// With children at z -1 and 0 and a counter of 0, the first child gets 0, the sprite 1 and the
// second child 2.
void MMSpriteBatchNode::updateAtlasIndex(MMSprite* sprite, int* curIndex)
{
    auto place = [&](MMSprite* s) {
        int oldIndex = static_cast<int>(s->getAtlasIndex());
        s->setAtlasIndex(static_cast<unsigned int>(*curIndex));
        s->setOrderOfArrival(0);
        if (oldIndex != *curIndex) swap(oldIndex, *curIndex);
        (*curIndex)++;
    };

    MMArray* children = sprite->getChildren();
    unsigned int count = children ? children->count() : 0;
    if (count == 0) {
        place(sprite);
        return;
    }

    bool needNewIndex = true;
    if (static_cast<MMNode*>(children->objectAtIndex(0))->getZOrder() >= 0) {
        place(sprite);
        needNewIndex = false;
    }
    MMObject* obj = nullptr;
    MMARRAY_FOREACH(children, obj)
    {
        MMSprite* child = static_cast<MMSprite*>(obj);
        if (needNewIndex && child->getZOrder() >= 0) {
            place(sprite);
            needNewIndex = false;
        }
        updateAtlasIndex(child, curIndex);
    }
    // Reached when every child has a negative z: the sprite comes after them all.
    if (needNewIndex) place(sprite);
}

void MMSpriteBatchNode::increaseAtlasCapacity()
{
    // Grows by about a third, so 29 becomes 40. Adding 1 first keeps integer division from
    // stalling at small sizes: 0 becomes 1, and 1 becomes 2.
    unsigned int quantity = (m_pobTextureAtlas->getCapacity() + 1) * 4 / 3;
    m_pobTextureAtlas->resizeCapacity(quantity);
}

void MMSpriteBatchNode::appendChild(MMSprite* sprite)
{
    m_bReorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);

    // Room is made before the insert, which needs a free slot.
    if (m_pobTextureAtlas->getTotalQuads() == m_pobTextureAtlas->getCapacity()) increaseAtlasCapacity();

    m_pobDescendants->addObject(sprite);
    // The last list position doubles as the atlas index. The z order is ignored here; the flag set
    // above makes the next sort correct it.
    unsigned int index = m_pobDescendants->count() - 1;
    sprite->setAtlasIndex(index);

    mmV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);

    MMObject* obj = nullptr;
    MMARRAY_FOREACH(sprite->getChildren(), obj)
    {
        appendChild(static_cast<MMSprite*>(obj));
    }
}

void MMSpriteBatchNode::removeSpriteFromAtlas(MMSprite* sprite)
{
    // Kept alive through the removal: the descendants may hold its last reference.
    sprite->retain();
    // Skips sprites with no slot, or with an index beyond the quads in use.
    if (sprite->getAtlasIndex() != kMMSpriteIndexNotInitialized &&
        sprite->getAtlasIndex() < m_pobTextureAtlas->getTotalQuads()) {
        m_pobTextureAtlas->removeQuadAtIndex(sprite->getAtlasIndex());
    }
    sprite->setBatchNode(nullptr);

    unsigned int index = m_pobDescendants->indexOfObject(sprite);
    if (index != MM_INVALID_INDEX) {
        m_pobDescendants->removeObjectAtIndex(index);
        unsigned int count = m_pobDescendants->count();
        // After the removal, index points at the sprite that followed. It and those behind it step
        // down by one: taking out slot 1 of 4 turns 2 and 3 into 1 and 2.
        for (; index < count; ++index) {
            MMSprite* s = static_cast<MMSprite*>(m_pobDescendants->objectAtIndex(index));
            s->setAtlasIndex(s->getAtlasIndex() - 1);
        }
    }

    MMObject* obj = nullptr;
    MMARRAY_FOREACH(sprite->getChildren(), obj)
    {
        // Children go after the renumbering, so each call reads an index that is already adjusted.
        removeSpriteFromAtlas(static_cast<MMSprite*>(obj));
    }
    sprite->release();
}

// Puts a sprite's quad at a given slot without adding the sprite to the children or descendants
// itself. draw() updates only m_pChildren, hence the direct updateTransform call at the end.
void MMSpriteBatchNode::insertQuadFromSprite(MMSprite* sprite, unsigned int index)
{
    MMAssert(sprite != nullptr, "Argument must be non-NULL");
    // May grow more than once: for index 45, a capacity of 29 goes to 40 and then 54.
    while (index >= m_pobTextureAtlas->getCapacity() ||
           m_pobTextureAtlas->getCapacity() == m_pobTextureAtlas->getTotalQuads()) {
        increaseAtlasCapacity();
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    mmV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);
    sprite->setDirty(true);
    sprite->updateTransform();
}

// ------------------------------------------------------------- texture, drawing

MMTexture2D* MMSpriteBatchNode::getTexture()
{
    return m_pobTextureAtlas->getTexture();
}

void MMSpriteBatchNode::setTexture(MMTexture2D* texture)
{
    m_pobTextureAtlas->setTexture(texture);
    if (!texture || !texture->hasPremultipliedAlpha()) {
        m_blendFunc.src = GL_SRC_ALPHA;
        m_blendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

// Children are not visited one by one, as their quads are drawn by draw(). Sorting must come
// before it, so that quads are already in their final slots.
void MMSpriteBatchNode::visit()
{
    if (!m_bVisible) return;
    kmGLPushMatrix();
    bool gridActive = m_pGrid && m_pGrid->isActive();
    if (gridActive) {
        m_pGrid->beforeDraw();
        transformAncestors();
    }
    sortAllChildren();
    transform();
    draw();
    if (gridActive) m_pGrid->afterDraw(this);
    kmGLPopMatrix();
    setOrderOfArrival(0);
}

void MMSpriteBatchNode::draw()
{
    if (m_pobTextureAtlas->getTotalQuads() == 0) return;
    mmGLEnable(m_eGLServerState);
    getShaderProgram()->use();
    getShaderProgram()->setUniformsForBuiltins();

    MMObject* obj = nullptr;
    MMARRAY_FOREACH(m_pChildren, obj)
    {
        // Must run before drawQuads, so that changes made since the last frame reach the atlas in
        // time.
        static_cast<MMSprite*>(obj)->updateTransform();
    }
    mmGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_pobTextureAtlas->drawQuads();
}

}  // namespace marmot
