#pragma once
// Draws many sprites of one texture with one draw call. Every descendant sprite
// keeps its quad in one texture atlas, ordered so that drawing the atlas in
// index order gives the scene graph's drawing order.

#include "marmot/MMTypes.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/base_nodes/MMTextureProtocol.h"

namespace marmot {

class MMArray;
class MMSprite;
class MMTexture2D;
class MMTextureAtlas;

// Room for this many quads when no capacity is given.
enum { kMMDefaultSpriteBatchCapacity = 29 };

class MMSpriteBatchNode : public MMNode, public MMTextureProtocol {
public:
    MMSpriteBatchNode();
    ~MMSpriteBatchNode() override;

    static MMSpriteBatchNode* createWithTexture(MMTexture2D* tex, unsigned int capacity = kMMDefaultSpriteBatchCapacity);
    // Null (with a log line) when the image cannot be loaded.
    static MMSpriteBatchNode* create(const char* fileImage, unsigned int capacity = kMMDefaultSpriteBatchCapacity);

    bool init() override;
    bool initWithTexture(MMTexture2D* tex, unsigned int capacity);

    void addChild(MMNode* child) override;
    void addChild(MMNode* child, int zOrder) override;
    void addChild(MMNode* child, int zOrder, int tag) override;
    void removeChild(MMNode* child, bool cleanup) override;
    using MMNode::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(MMNode* child, int zOrder) override;
    void sortAllChildren() override;
    void draw() override;
    void visit() override;

    MMTexture2D* getTexture() override;
    void setTexture(MMTexture2D* texture) override;
    void setBlendFunc(mmBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
    mmBlendFunc getBlendFunc() override { return m_blendFunc; }

    // Puts a sprite and its subtree into the atlas after every other descendant.
    void appendChild(MMSprite* sprite);
    // Takes a sprite and its subtree out of the atlas; they draw themselves again.
    void removeSpriteFromAtlas(MMSprite* sprite);
    // Renumbers the subtree of `sprite` in drawing order from *curIndex on.
    void updateAtlasIndex(MMSprite* sprite, int* curIndex);
    void reorderBatch(bool reorder) { m_bReorderChildDirty = reorder; }
    // Puts a sprite's quad at `index` without making it a child (labels use this).
    void insertQuadFromSprite(MMSprite* sprite, unsigned int index);

    MMTextureAtlas* getTextureAtlas() { return m_pobTextureAtlas; }
    MMArray* getDescendants() { return m_pobDescendants; }

protected:
    void increaseAtlasCapacity();
    void swap(int oldIndex, int newIndex);

    MMTextureAtlas* m_pobTextureAtlas;
    mmBlendFunc m_blendFunc;
    MMArray* m_pobDescendants;
};

}  // namespace marmot
