#pragma once
// A textured rectangle: a whole image, a region of it or a sprite frame, tinted
// by its displayed colour and opacity and optionally mirrored. Drawn by itself
// (one triangle strip) or as one quad of a sprite batch node's atlas.

#include <string>

#include "marmot/MMTypes.h"
#include "marmot/base_nodes/MMNodeRGBA.h"
#include "marmot/base_nodes/MMTextureProtocol.h"
#include "marmot/cocoa/MMAffineTransform.h"

namespace marmot {

class MMSpriteBatchNode;
class MMSpriteFrame;
class MMTexture2D;
class MMTextureAtlas;

// The atlas index of a sprite that is not in a batch.
enum { kMMSpriteIndexNotInitialized = 0xffffffff };

class MMSprite : public MMNodeRGBA, public MMTextureProtocol {
public:
    MMSprite();
    ~MMSprite() override;

    // The 2x2 white texture and a zero rect.
    static MMSprite* create();
    // Null when the image cannot be loaded.
    static MMSprite* create(const char* pszFileName);
    static MMSprite* create(const char* pszFileName, const MMRect& rect);
    static MMSprite* createWithTexture(MMTexture2D* pTexture);
    static MMSprite* createWithTexture(MMTexture2D* pTexture, const MMRect& rect);
    // Null for a null frame or an unknown name.
    static MMSprite* createWithSpriteFrame(MMSpriteFrame* pSpriteFrame);
    static MMSprite* createWithSpriteFrameName(const char* pszSpriteFrameName);

    bool init() override;
    void setVertexZ(float fVertexZ) override;
    void setScaleX(float fScaleX) override;
    void setScaleY(float fScaleY) override;
    void setScale(float fScale) override;
    void setScale(float fScaleX, float fScaleY) override;
    void setPosition(const MMPoint& pos) override;
    using MMNode::setPosition;
    void setSkewX(float sx) override;
    void setSkewY(float sy) override;
    void setAnchorPoint(const MMPoint& anchor) override;
    void setVisible(bool bVisible) override;
    void setRotation(float fRotation) override;
    void setRotationX(float fRotationX) override;
    void setRotationY(float fRotationY) override;
    void ignoreAnchorPointForPosition(bool value) override;
    void addChild(MMNode* pChild) override;
    void addChild(MMNode* pChild, int zOrder) override;
    void addChild(MMNode* pChild, int zOrder, int tag) override;
    void removeChild(MMNode* pChild, bool bCleanup) override;
    using MMNode::removeChild;
    void removeAllChildrenWithCleanup(bool bCleanup) override;
    void reorderChild(MMNode* pChild, int zOrder) override;
    void sortAllChildren() override;
    void draw() override;
    void updateTransform() override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setColor(const mmColor3B& color3) override;
    void updateDisplayedColor(const mmColor3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() override;

    virtual bool initWithTexture(MMTexture2D* pTexture);
    virtual bool initWithTexture(MMTexture2D* pTexture, const MMRect& rect);
    virtual bool initWithTexture(MMTexture2D* pTexture, const MMRect& rect, bool rotated);
    virtual bool initWithSpriteFrame(MMSpriteFrame* pSpriteFrame);
    virtual bool initWithSpriteFrameName(const char* pszSpriteFrameName);
    virtual bool initWithFile(const char* pszFilename);
    virtual bool initWithFile(const char* pszFilename, const MMRect& rect);

    void setTexture(MMTexture2D* texture) override;
    MMTexture2D* getTexture() override;
    void setBlendFunc(mmBlendFunc blendFunc) override { m_sBlendFunc = blendFunc; }
    mmBlendFunc getBlendFunc() override { return m_sBlendFunc; }

    virtual MMSpriteBatchNode* getBatchNode();
    virtual void setBatchNode(MMSpriteBatchNode* pobSpriteBatchNode);
    virtual void setTextureRect(const MMRect& rect);
    virtual void setTextureRect(const MMRect& rect, bool rotated, const MMSize& untrimmedSize);
    virtual void setVertexRect(const MMRect& rect);
    virtual void setDisplayFrame(MMSpriteFrame* pNewFrame);
    virtual bool isFrameDisplayed(MMSpriteFrame* pFrame);
    // A new autoreleased frame describing what the sprite shows now.
    virtual MMSpriteFrame* displayFrame();
    // Shows frame `frameIndex` of a cached animation; false when there is none.
    virtual bool setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);
    virtual bool isDirty();
    virtual void setDirty(bool bDirty);
    virtual void setTextureCoords(const MMRect& rect);
    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool bValue);

    void setFlipX(bool bFlipX);
    bool isFlipX();
    void setFlipY(bool bFlipY);
    bool isFlipY();
    void updateColor();

    mmV3F_C4B_T2F_Quad getQuad() { return m_sQuad; }
    const MMRect& getTextureRect() { return m_obRect; }
    bool isTextureRectRotated() { return m_bRectRotated; }
    MMTextureAtlas* getTextureAtlas() { return m_pobTextureAtlas; }
    void setTextureAtlas(MMTextureAtlas* pobTextureAtlas) { m_pobTextureAtlas = pobTextureAtlas; }
    unsigned int getAtlasIndex() { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int uAtlasIndex) { m_uAtlasIndex = uAtlasIndex; }
    const MMPoint& getOffsetPosition() { return m_obOffsetPosition; }
    bool isReorderChildDirty() const { return m_bReorderChildDirty; }

    // The key of the white texture a sprite without one shows.
    static const char* const kWhiteTextureKey;

protected:
    // After a transform change of a batched sprite: its quad and its descendants' must be redone.
    void markTransformDirty();
    // The self-rendered vertices from the offset position and the rect.
    void setSelfRenderedVertices();

    MMTextureAtlas* m_pobTextureAtlas;
    unsigned int m_uAtlasIndex;
    MMSpriteBatchNode* m_pobBatchNode;
    bool m_bDirty;
    bool m_bRecursiveDirty;
    bool m_bHasChildren;
    bool m_bShouldBeHidden;
    MMAffineTransform m_transformToBatch;
    mmBlendFunc m_sBlendFunc;
    MMTexture2D* m_pobTexture;
    MMRect m_obRect;
    bool m_bRectRotated;
    MMPoint m_obOffsetPosition;
    MMPoint m_obUnflippedOffsetPositionFromCenter;
    mmV3F_C4B_T2F_Quad m_sQuad;
    bool m_bOpacityModifyRGB;
    bool m_bFlipX;
    bool m_bFlipY;
};

}  // namespace marmot
