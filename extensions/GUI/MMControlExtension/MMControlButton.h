/*
 * Declares a control that pairs one title label with one nine-slice background and can hold a
 * different title, colour, label and background for each control state. Four dictionaries, one for
 * each of those kinds, stand beside fields for the current title, its colour, the label and the
 * background. The four touch overrides are where input enters, and the enabled, selected and
 * highlighted setters are overridden so that a change of state passes through this class. Size,
 * margins, label anchor and the adjust flag are the inputs to layout, for which needsLayout is the
 * entry point.
 */
#pragma once
// The push button of the layouts: a nine-slice background with a title label
// on top, title, colour, label and background chosen per control state. It
// highlights while pressed, may zoom while highlighted, and turns touches into
// control events.
#include "extensions/GUI/MMControlExtension/MMControl.h"

#include <string>

namespace marmot {
// Forward declarations are enough because this header only passes and stores pointers to these
// types; code that calls into them has to include their own headers.
class MMDictionary;
class MMNode;
class MMSpriteFrame;
class MMString;

namespace extension {

class MMScale9Sprite;

// Tag of the zoom action run while pressed.
const int kZoomActionTag = static_cast<int>(0xCCCB0001u);

class MMControlButton : public MMControl {
public:
    MMControlButton();
    ~MMControlButton() override;

    static MMControlButton* create();
    static MMControlButton* create(MMNode* label, MMScale9Sprite* backgroundSprite);
    static MMControlButton* create(const std::string& title, const char* fontName, float fontSize);
    static MMControlButton* create(MMScale9Sprite* sprite);

    bool init() override;
    virtual bool initWithLabelAndBackgroundSprite(MMNode* label, MMScale9Sprite* backgroundSprite);
    virtual bool initWithTitleAndFontNameAndFontSize(const std::string& title, const char* fontName, float fontSize);
    virtual bool initWithBackgroundSprite(MMScale9Sprite* sprite);

    bool mmTouchBegan(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchMoved(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchEnded(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchCancelled(MMTouch* pTouch, MMEvent* pEvent) override;

    void setOpacity(uint8_t var) override;
    uint8_t getOpacity() override;
    void setColor(const mmColor3B& color) override;
    // Returned by reference, so an implementation must hand out storage that outlives the call,
    // never a local.
    const mmColor3B& getColor() override;

    void setEnabled(bool enabled) override;
    void setSelected(bool enabled) override;
    void setHighlighted(bool enabled) override;
    void needsLayout() override;

    virtual MMString* getCurrentTitle();
    virtual const mmColor3B& getCurrentTitleColor();
    virtual MMNode* getTitleLabel();
    virtual void setTitleLabel(MMNode* label);
    virtual MMScale9Sprite* getBackgroundSprite();
    virtual void setBackgroundSprite(MMScale9Sprite* sprite);
    virtual MMSize getPreferredSize();
    virtual void setPreferredSize(MMSize size);
    virtual bool getZoomOnTouchDown();
    virtual void setZoomOnTouchDown(bool var);
    virtual MMPoint getLabelAnchorPoint();
    virtual void setLabelAnchorPoint(MMPoint var);
    virtual MMDictionary* getTitleDispatchTable();
    virtual void setTitleDispatchTable(MMDictionary* table);
    virtual MMDictionary* getTitleColorDispatchTable();
    virtual void setTitleColorDispatchTable(MMDictionary* table);
    virtual MMDictionary* getTitleLabelDispatchTable();
    virtual void setTitleLabelDispatchTable(MMDictionary* table);
    virtual MMDictionary* getBackgroundSpriteDispatchTable();
    virtual void setBackgroundSpriteDispatchTable(MMDictionary* table);
    virtual int getVerticalMargin();
    virtual int getHorizontalOrigin();
    // Horizontal comes first here, while the fields below are declared vertical first. Both are
    // plain ints, so swapped arguments compile without a warning.
    virtual void setMargins(int marginH, int marginV);

    // Null when neither the state nor the normal state has a title.
    virtual MMString* getTitleForState(MMControlState state);
    virtual void setTitleForState(MMString* title, MMControlState state);
    // Returned by value, unlike getCurrentTitleColor, so the caller gets its own copy and holds no
    // reference into the button's storage.
    virtual const mmColor3B getTitleColorForState(MMControlState state);
    virtual void setTitleColorForState(mmColor3B color, MMControlState state);
    virtual MMNode* getTitleLabelForState(MMControlState state);
    virtual void setTitleLabelForState(MMNode* label, MMControlState state);
    virtual void setTitleTTFForState(const char* fntFile, MMControlState state);
    virtual const char* getTitleTTFForState(MMControlState state);
    virtual void setTitleTTFSizeForState(float size, MMControlState state);
    virtual float getTitleTTFSizeForState(MMControlState state);
    virtual void setTitleBMFontForState(const char* fntFile, MMControlState state);
    virtual const char* getTitleBMFontForState(MMControlState state);
    virtual MMScale9Sprite* getBackgroundSpriteForState(MMControlState state);
    virtual void setBackgroundSpriteForState(MMScale9Sprite* sprite, MMControlState state);
    // Takes a sprite frame where setBackgroundSpriteForState takes a finished nine-slice, so the
    // caller need not build the sprite.
    virtual void setBackgroundSpriteFrameForState(MMSpriteFrame* spriteFrame, MMControlState state);

    void setAdjustBackgroundImage(bool adjustBackgroundImage);
    bool doesAdjustBackgroundImage() const { return m_doesAdjustBackgroundImage; }
    bool isPushed() const { return m_isPushed; }

protected:
    // None of these fields has an initialiser here, so the constructor has to set the raw
    // pointers, flags and ints before a setter or the destructor reads them.
    MMString* m_currentTitle;
    mmColor3B m_currentTitleColor;
    bool m_doesAdjustBackgroundImage;
    MMNode* m_titleLabel;
    MMScale9Sprite* m_backgroundSprite;
    MMSize m_preferredSize;
    bool m_zoomOnTouchDown;
    MMPoint m_labelAnchorPoint;
    bool m_isPushed;
    bool m_bParentInited;
    MMDictionary* m_titleDispatchTable;
    MMDictionary* m_titleColorDispatchTable;
    MMDictionary* m_titleLabelDispatchTable;
    MMDictionary* m_backgroundSpriteDispatchTable;
    int m_marginV;
    int m_marginH;
};

} // namespace extension
} // namespace marmot
