#pragma once
// One image region drawn as a resizable panel: cap insets cut it into a 3x3
// grid whose corners keep their size, edges stretch one way and the centre
// both. The nine parts are sprites of one batch node (one draw call).
#include "marmot/base_nodes/MMNodeRGBA.h"

namespace marmot {
class MMSprite;
class MMSpriteBatchNode;
class MMSpriteFrame;

namespace extension {

class MMScale9Sprite : public MMNodeRGBA {
public:
    MMScale9Sprite();
    ~MMScale9Sprite() override;

    // Empty, without image.
    static MMScale9Sprite* create();
    static MMScale9Sprite* create(const char* file);
    static MMScale9Sprite* create(const char* file, const MMRect& rect, const MMRect& capInsets);
    static MMScale9Sprite* createWithSpriteFrame(MMSpriteFrame* spriteFrame);
    static MMScale9Sprite* createWithSpriteFrame(MMSpriteFrame* spriteFrame, const MMRect& capInsets);
    static MMScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName);
    static MMScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName, const MMRect& capInsets);

    virtual MMSize getOriginalSize() const { return m_originalSize; }
    virtual MMSize getPreferredSize() const { return m_preferredSize; }
    virtual void setPreferredSize(const MMSize& size);
    virtual MMRect getCapInsets() const { return m_capInsets; }
    virtual void setCapInsets(const MMRect& capInsets);
    virtual float getInsetLeft() const { return m_insetLeft; }
    virtual void setInsetLeft(float insetLeft);
    virtual float getInsetTop() const { return m_insetTop; }
    virtual void setInsetTop(float insetTop);
    virtual float getInsetRight() const { return m_insetRight; }
    virtual void setInsetRight(float insetRight);
    virtual float getInsetBottom() const { return m_insetBottom; }
    virtual void setInsetBottom(float insetBottom);

    bool init() override;
    virtual bool initWithBatchNode(MMSpriteBatchNode* batchnode, const MMRect& rect, bool rotated,
                                   const MMRect& capInsets);
    virtual bool initWithBatchNode(MMSpriteBatchNode* batchnode, const MMRect& rect, const MMRect& capInsets);
    virtual bool initWithFile(const char* file, const MMRect& rect, const MMRect& capInsets);
    virtual bool initWithFile(const char* file, const MMRect& rect);
    virtual bool initWithFile(const MMRect& capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    virtual bool initWithSpriteFrame(MMSpriteFrame* spriteFrame, const MMRect& capInsets);
    virtual bool initWithSpriteFrame(MMSpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName, const MMRect& capInsets);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);

    // Rebuilds the nine parts from a region of the batch node's texture.
    virtual bool updateWithBatchNode(MMSpriteBatchNode* batchnode, const MMRect& rect, bool rotated,
                                     const MMRect& capInsets);
    // New image; the insets go back to 0 and the size to the frame's.
    virtual void setSpriteFrame(MMSpriteFrame* spriteFrame);

    void setContentSize(const MMSize& size) override;
    void visit() override;

    uint8_t getOpacity() override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    const mmColor3B& getColor() override;
    void setColor(const mmColor3B& color) override;
    void updateDisplayedColor(const mmColor3B& parentColor) override;
    void setOpacityModifyRGB(bool bValue) override;
    bool isOpacityModifyRGB() override;

    // The batch node holding the parts (null while empty); tests and loaders.
    MMSpriteBatchNode* getBatchNode() const { return m_pScale9Image; }

protected:
    void updateCapInset();
    void updatePositions();
    void releaseParts();

    MMSize m_originalSize;
    MMSize m_preferredSize;
    MMRect m_capInsets;
    float m_insetLeft;
    float m_insetTop;
    float m_insetRight;
    float m_insetBottom;
    bool m_bSpritesGenerated;
    MMRect m_spriteRect;
    bool m_bSpriteFrameRotated;
    MMRect m_capInsetsInternal;
    bool m_positionsAreDirty;
    MMSpriteBatchNode* m_pScale9Image;
    MMSprite* m_pTopLeft;
    MMSprite* m_pTop;
    MMSprite* m_pTopRight;
    MMSprite* m_pLeft;
    MMSprite* m_pCentre;
    MMSprite* m_pRight;
    MMSprite* m_pBottomLeft;
    MMSprite* m_pBottom;
    MMSprite* m_pBottomRight;
    bool m_bOpacityModifyRGB;
    uint8_t m_cOpacity;
    mmColor3B m_tColor;
};

} // namespace extension
} // namespace marmot
