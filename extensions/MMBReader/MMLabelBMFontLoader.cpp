/*
 * Creates bitmap-font labels and applies their colour, opacity, blend function, font file and text
 * from a layout. The reader's property loop picks a handler by value type, and the handler then
 * picks a setter by property name. Names or nodes that do not match go on to MMNodeLoader, which
 * logs them for these value types.
 */
#include "extensions/MMBReader/MMLabelBMFontLoader.h"

#include "marmot/label_nodes/MMLabelBMFont.h"

#include <cstring>

namespace marmot {
namespace extension {

// The loader is returned autoreleased, so a caller that wants to keep it has to retain it.
MMLabelBMFontLoader* MMLabelBMFontLoader::loader()
{
    MMLabelBMFontLoader* ret = new MMLabelBMFontLoader();
    ret->autorelease();
    return ret;
}

// The label starts without font or text; the property handlers below supply them later, in the
// order the layout lists them.
MMNode* MMLabelBMFontLoader::createCCNode(MMNode* pParent, MMBReader* pReader)
{
    return MMLabelBMFont::create();
}

void MMLabelBMFontLoader::onHandlePropTypeColor3(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor3B pColor3B, MMBReader* pReader)
{
    MMLabelBMFont* label = dynamic_cast<MMLabelBMFont*>(pNode);
    if (label && std::strcmp(pPropertyName, "color") == 0) {
        label->setColor(pColor3B);
    } else {
        MMNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pColor3B, pReader);
    }
}

void MMLabelBMFontLoader::onHandlePropTypeByte(MMNode* pNode, MMNode* pParent, const char* pPropertyName, unsigned char pByte, MMBReader* pReader)
{
    MMLabelBMFont* label = dynamic_cast<MMLabelBMFont*>(pNode);
    if (label && std::strcmp(pPropertyName, "opacity") == 0) {
        label->setOpacity(pByte);
    } else {
        MMNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pReader);
    }
}

void MMLabelBMFontLoader::onHandlePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmBlendFunc pBlendFunc, MMBReader* pReader)
{
    MMLabelBMFont* label = dynamic_cast<MMLabelBMFont*>(pNode);
    if (label && std::strcmp(pPropertyName, "blendFunc") == 0) {
        label->setBlendFunc(pBlendFunc);
    } else {
        MMNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pBlendFunc, pReader);
    }
}

// The name has already been through resolveFileName in parseProperties. When that fails this
// handler is not called, and the label keeps the font it has.
void MMLabelBMFontLoader::onHandlePropTypeFntFile(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pFntFile, MMBReader* pReader)
{
    MMLabelBMFont* label = dynamic_cast<MMLabelBMFont*>(pNode);
    if (label && std::strcmp(pPropertyName, "fntFile") == 0) {
        label->setFntFile(pFntFile);
    } else {
        MMNodeLoader::onHandlePropTypeFntFile(pNode, pParent, pPropertyName, pFntFile, pReader);
    }
}

void MMLabelBMFontLoader::onHandlePropTypeText(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pText, MMBReader* pReader)
{
    MMLabelBMFont* label = dynamic_cast<MMLabelBMFont*>(pNode);
    // Only the text value type arrives here. A property called "string" but stored with the string
    // type goes to onHandlePropTypeString, which files it as a custom property.
    if (label && std::strcmp(pPropertyName, "string") == 0) {
        label->setString(pText);
    } else {
        MMNodeLoader::onHandlePropTypeText(pNode, pParent, pPropertyName, pText, pReader);
    }
}

} // namespace extension
} // namespace marmot
