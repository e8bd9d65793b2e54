/*
 * Creates control buttons and applies their properties as a layout is read. Each handler first
 * checks that the node is a button and that the property name is one it knows; anything else goes
 * on to MMControlLoader with its arguments unchanged. Names that carry a state suffix are decoded
 * by stateOf, whose result doubles as the sign that the property belongs here.
 */
#include "extensions/MMBReader/MMControlButtonLoader.h"

#include "extensions/GUI/MMControlExtension/MMControlButton.h"
#include "marmot/cocoa/MMString.h"

#include <cstring>

namespace marmot {
namespace extension {

namespace {

// The control state a per-state property addresses ("|1" normal, "|2"
// highlighted, "|3" disabled), or 0 when the name is not base + one of them.
MMControlState stateOf(const char* name, const char* base)
{
    // For "title|2" and base "title", n is 5, name[5] is the bar, name[6] is '2' and name[7] ends
    // the string, so the result is highlighted.
    const size_t n = std::strlen(base);
    // The order of these tests matters: each one proves that the string reaches far enough for the
    // next index. Requiring the bar right after the base also keeps "titleTTF|1" from matching
    // "title", and the end check rejects "title|12".
    if (std::strncmp(name, base, n) != 0 || name[n] != '|' || name[n + 1] == '\0' || name[n + 2] != '\0')
        return 0;
    switch (name[n + 1]) {
    case '1': return MMControlStateNormal;
    case '2': return MMControlStateHighlighted;
    case '3': return MMControlStateDisabled;
    // A well-formed suffix with another digit counts as no match, so the caller hands the property
    // to its base class.
    default: return 0;
    }
}

} // namespace

MMControlButtonLoader* MMControlButtonLoader::loader()
{
    // Autoreleased, so a caller that wants to keep the loader must retain it.
    MMControlButtonLoader* ret = new MMControlButtonLoader();
    ret->autorelease();
    return ret;
}

MMNode* MMControlButtonLoader::createCCNode(MMNode* pParent, MMBReader* pReader)
{
    (void)pParent;
    (void)pReader;
    // The button starts with its defaults; the property handlers fill it in afterwards.
    return MMControlButton::create();
}

void MMControlButtonLoader::onHandlePropTypeCheck(MMNode* pNode, MMNode* pParent, const char* pPropertyName, bool pCheck, MMBReader* pReader)
{
    MMControlButton* button = dynamic_cast<MMControlButton*>(pNode);
    if (button && std::strcmp(pPropertyName, "zoomOnTouchDown") == 0)
        button->setZoomOnTouchDown(pCheck);
    else
        MMControlLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pReader);
}

void MMControlButtonLoader::onHandlePropTypeString(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pString, MMBReader* pReader)
{
    MMControlButton* button = dynamic_cast<MMControlButton*>(pNode);
    // Zero stands both for a node that is not a button and for a name that does not match, so one
    // test below covers the two cases.
    const MMControlState state = button ? stateOf(pPropertyName, "title") : 0;
    if (state)
        button->setTitleForState(MMString::create(pString ? pString : ""), state);
    else
        MMControlLoader::onHandlePropTypeString(pNode, pParent, pPropertyName, pString, pReader);
}

void MMControlButtonLoader::onHandlePropTypeFontTTF(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pFontTTF, MMBReader* pReader)
{
    MMControlButton* button = dynamic_cast<MMControlButton*>(pNode);
    // The base must be the full name up to the bar: "titleTTFSize|1" fails here because an 'S'
    // follows "titleTTF".
    const MMControlState state = button ? stateOf(pPropertyName, "titleTTF") : 0;
    if (state)
        button->setTitleTTFForState(pFontTTF ? pFontTTF : "", state);
    else
        MMControlLoader::onHandlePropTypeFontTTF(pNode, pParent, pPropertyName, pFontTTF, pReader);
}

void MMControlButtonLoader::onHandlePropTypeFloatScale(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float pFloatScale, MMBReader* pReader)
{
    MMControlButton* button = dynamic_cast<MMControlButton*>(pNode);
    // The value is passed on as the font size just as it arrives; no resolution scale is applied
    // at this point.
    const MMControlState state = button ? stateOf(pPropertyName, "titleTTFSize") : 0;
    if (state)
        button->setTitleTTFSizeForState(pFloatScale, state);
    else
        MMControlLoader::onHandlePropTypeFloatScale(pNode, pParent, pPropertyName, pFloatScale, pReader);
}

void MMControlButtonLoader::onHandlePropTypePoint(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMPoint& pPoint, MMBReader* pReader)
{
    MMControlButton* button = dynamic_cast<MMControlButton*>(pNode);
    // Applies to the button as a whole, so the name is compared entire and has no state suffix.
    if (button && std::strcmp(pPropertyName, "labelAnchorPoint") == 0)
        button->setLabelAnchorPoint(pPoint);
    else
        MMControlLoader::onHandlePropTypePoint(pNode, pParent, pPropertyName, pPoint, pReader);
}

void MMControlButtonLoader::onHandlePropTypeSize(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMSize& pSize, MMBReader* pReader)
{
    MMControlButton* button = dynamic_cast<MMControlButton*>(pNode);
    // Spelled so in the layout files.
    if (button && std::strcmp(pPropertyName, "preferedSize") == 0)
        button->setPreferredSize(pSize);
    else
        MMControlLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pReader);
}

void MMControlButtonLoader::onHandlePropTypeSpriteFrame(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMSpriteFrame* pSpriteFrame, MMBReader* pReader)
{
    MMControlButton* button = dynamic_cast<MMControlButton*>(pNode);
    const MMControlState state = button ? stateOf(pPropertyName, "backgroundSpriteFrame") : 0;
    // The state is tested apart from the frame so that a null frame for a known state ends here
    // instead of reaching the base class.
    if (state) {
        // A missing frame keeps the state's previous background.
        if (pSpriteFrame)
            button->setBackgroundSpriteFrameForState(pSpriteFrame, state);
    } else {
        MMControlLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pSpriteFrame, pReader);
    }
}

void MMControlButtonLoader::onHandlePropTypeColor3(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor3B pColor3B, MMBReader* pReader)
{
    MMControlButton* button = dynamic_cast<MMControlButton*>(pNode);
    // "titleColor|3" sets the disabled colour alone; the other states keep theirs.
    const MMControlState state = button ? stateOf(pPropertyName, "titleColor") : 0;
    if (state)
        button->setTitleColorForState(pColor3B, state);
    else
        MMControlLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pColor3B, pReader);
}

} // namespace extension
} // namespace marmot
