/*
 * Creates system-font labels and applies their layout properties, including outline and shadow.
 * Those two effects are spread over several properties that may come in different orders. A
 * handler therefore combines its new value with what the label already holds: when the effect is
 * on it is enabled again with the full set, otherwise the value is only stored until the outline
 * size or shadow opacity switches the effect on.
 */
#include "extensions/MMBReader/MMLabelTTFLoader.h"

#include "marmot/label_nodes/MMLabelTTF.h"

#include <cstring>

namespace marmot {
namespace extension {

// The result is autoreleased; retain it to keep it beyond the current pool.
MMLabelTTFLoader* MMLabelTTFLoader::loader()
{
    MMLabelTTFLoader* ret = new MMLabelTTFLoader();
    ret->autorelease();
    return ret;
}

// Makes a bare label. Font, size and text follow through the handlers.
MMNode* MMLabelTTFLoader::createCCNode(MMNode* pParent, MMBReader* pReader)
{
    return MMLabelTTF::create();
}

void MMLabelTTFLoader::onHandlePropTypeColor3(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor3B pColor3B, MMBReader* pReader)
{
    MMLabelTTF* label = dynamic_cast<MMLabelTTF*>(pNode);
    if (label && std::strcmp(pPropertyName, "color") == 0) {
        label->setColor(pColor3B);
    } else if (label && std::strcmp(pPropertyName, "outlineColor") == 0) {
        // With an outline already on, the colour has to go through enableStroke together with the
        // current size. For size 2 followed by a colour, the call is enableStroke(colour, 2,
        // true).
        if (label->getOutlineSize() > 0) {
            label->enableStroke(pColor3B, static_cast<float>(label->getOutlineSize()), true);
        } else {
            // No outline yet: the colour is parked on the label, and the "outlineSize" branch
            // reads it back with getOutlineColor when a positive size arrives.
            label->setOutlineColor(pColor3B);
        }
    } else {
        MMNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pColor3B, pReader);
    }
}

void MMLabelTTFLoader::onHandlePropTypeByte(MMNode* pNode, MMNode* pParent, const char* pPropertyName, unsigned char pByte, MMBReader* pReader)
{
    MMLabelTTF* label = dynamic_cast<MMLabelTTF*>(pNode);
    if (label && std::strcmp(pPropertyName, "opacity") == 0) {
        label->setOpacity(pByte);
    } else {
        MMNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pReader);
    }
}

void MMLabelTTFLoader::onHandlePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmBlendFunc pBlendFunc, MMBReader* pReader)
{
    MMLabelTTF* label = dynamic_cast<MMLabelTTF*>(pNode);
    if (label && std::strcmp(pPropertyName, "blendFunc") == 0) {
        label->setBlendFunc(pBlendFunc);
    } else {
        MMNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pBlendFunc, pReader);
    }
}

void MMLabelTTFLoader::onHandlePropTypeFontTTF(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pFontTTF, MMBReader* pReader)
{
    MMLabelTTF* label = dynamic_cast<MMLabelTTF*>(pNode);
    if (label && std::strcmp(pPropertyName, "fontName") == 0) {
        // Gets the name that resolveFileName produced, not the raw one from the layout.
        label->setFontName(pFontTTF);
    } else {
        MMNodeLoader::onHandlePropTypeFontTTF(pNode, pParent, pPropertyName, pFontTTF, pReader);
    }
}

void MMLabelTTFLoader::onHandlePropTypeText(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pText, MMBReader* pReader)
{
    MMLabelTTF* label = dynamic_cast<MMLabelTTF*>(pNode);
    if (label && std::strcmp(pPropertyName, "string") == 0) {
        label->setString(pText);
    } else {
        MMNodeLoader::onHandlePropTypeText(pNode, pParent, pPropertyName, pText, pReader);
    }
}

void MMLabelTTFLoader::onHandlePropTypeFloatScale(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float pFloatScale, MMBReader* pReader)
{
    MMLabelTTF* label = dynamic_cast<MMLabelTTF*>(pNode);
    if (label && std::strcmp(pPropertyName, "fontSize") == 0) {
        // The size has already been multiplied by the resolution scale in parsePropTypeFloatScale
        // if the layout stored it with scale type 1.
        label->setFontSize(pFloatScale);
    } else if (label && std::strcmp(pPropertyName, "shadowOpacity") == 0) {
        // Opacity is the switch of the shadow. An opacity of 0.5 enables it with the offset and
        // blur the label holds at that moment; zero or a negative value turns it off.
        if (pFloatScale > 0) {
            label->enableShadow(label->getShadowOffset(), pFloatScale, label->getShadowBlur(), true);
        } else {
            label->disableShadow(true);
        }
    } else if (label && std::strcmp(pPropertyName, "shadowBlur") == 0) {
        // A blur that comes after a positive opacity re-enables the shadow with the stored offset
        // and opacity. One that comes before is only stored, and the opacity branch picks it up
        // through getShadowBlur.
        if (label->getShadowOpacity() > 0) {
            label->enableShadow(label->getShadowOffset(), static_cast<float>(label->getShadowOpacity()), pFloatScale, true);
        } else {
            label->setShadowBlur(pFloatScale);
        }
    } else {
        MMNodeLoader::onHandlePropTypeFloatScale(pNode, pParent, pPropertyName, pFloatScale, pReader);
    }
}

void MMLabelTTFLoader::onHandlePropTypeIntegerLabeled(MMNode* pNode, MMNode* pParent, const char* pPropertyName, int pIntegerLabeled, MMBReader* pReader)
{
    MMLabelTTF* label = dynamic_cast<MMLabelTTF*>(pNode);
    // An alignment the enums do not name is ignored: the label keeps its own.
    if (label && std::strcmp(pPropertyName, "horizontalAlignment") == 0) {
        // The bounds are inclusive and checked before the cast, so an integer from the layout
        // cannot become an enum value outside the named range. This relies on Left being the
        // lowest and Right the highest enumerator.
        if (pIntegerLabeled >= kMMTextAlignmentLeft && pIntegerLabeled <= kMMTextAlignmentRight)
            label->setHorizontalAlignment(static_cast<MMTextAlignment>(pIntegerLabeled));
    } else if (label && std::strcmp(pPropertyName, "verticalAlignment") == 0) {
        if (pIntegerLabeled >= kMMVerticalTextAlignmentTop && pIntegerLabeled <= kMMVerticalTextAlignmentBottom)
            label->setVerticalAlignment(static_cast<MMVerticalTextAlignment>(pIntegerLabeled));
    } else {
        MMNodeLoader::onHandlePropTypeIntegerLabeled(pNode, pParent, pPropertyName, pIntegerLabeled, pReader);
    }
}

void MMLabelTTFLoader::onHandlePropTypeSize(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMSize& pSize, MMBReader* pReader)
{
    MMLabelTTF* label = dynamic_cast<MMLabelTTF*>(pNode);
    if (label && std::strcmp(pPropertyName, "dimensions") == 0) {
        label->setDimensions(pSize);
    } else if (label && std::strcmp(pPropertyName, "shadowOffset") == 0) {
        // Same rule as for the blur: a visible shadow is rebuilt with the new offset, and without
        // one the offset waits for the opacity.
        if (label->getShadowOpacity() > 0) {
            label->enableShadow(pSize, static_cast<float>(label->getShadowOpacity()), label->getShadowBlur(), true);
        } else {
            label->setShadowOffset(pSize);
        }
    } else {
        MMNodeLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pReader);
    }
}

void MMLabelTTFLoader::onHandlePropTypeInteger(MMNode* pNode, MMNode* pParent, const char* pPropertyName, int pInteger, MMBReader* pReader)
{
    MMLabelTTF* label = dynamic_cast<MMLabelTTF*>(pNode);
    if (label && std::strcmp(pPropertyName, "outlineSize") == 0) {
        // Size is the switch of the outline. A size of 3 enables a stroke of 3.0 in the stored
        // outline colour; zero or less disables it.
        if (pInteger > 0) {
            label->enableStroke(label->getOutlineColor(), static_cast<float>(pInteger), true);
        } else {
            label->disableStroke(true);
        }
    } else {
        // Other integers reach the base, which applies "tag" and stores the rest as custom
        // properties.
        MMNodeLoader::onHandlePropTypeInteger(pNode, pParent, pPropertyName, pInteger, pReader);
    }
}

} // namespace extension
} // namespace marmot
