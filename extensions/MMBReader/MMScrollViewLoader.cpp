/*
 * Builds scroll views and fills them from the named properties of a layout. Handlers match on the
 * node's class and the property name, and pass whatever they do not know to MMNodeLoader. Some
 * names mean something different here than on a plain node: the content size sets the view size,
 * and the container arrives as an already built node from another layout file.
 */
#include "extensions/MMBReader/MMScrollViewLoader.h"

#include "extensions/GUI/MMScrollView/MMScrollView.h"

#include <cstring>

namespace marmot {
namespace extension {

// Autoreleased; registration in the library is what keeps it alive.
MMScrollViewLoader* MMScrollViewLoader::loader()
{
    MMScrollViewLoader* ret = new MMScrollViewLoader();
    ret->autorelease();
    return ret;
}

MMNode* MMScrollViewLoader::createCCNode(MMNode* pParent, MMBReader* pReader)
{
    (void)pParent;
    (void)pReader;
    return MMScrollView::create();
}

// "contentSize" is caught here so that it sets the visible area and does not go to the base
// handler.
void MMScrollViewLoader::onHandlePropTypeSize(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMSize& pSize, MMBReader* pReader)
{
    MMScrollView* view = dynamic_cast<MMScrollView*>(pNode);
    if (view && std::strcmp(pPropertyName, "contentSize") == 0)
        view->setViewSize(pSize);
    else
        MMNodeLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pReader);
}

void MMScrollViewLoader::onHandlePropTypeCCBFile(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMNode* pCCBFileNode, MMBReader* pReader)
{
    MMScrollView* view = dynamic_cast<MMScrollView*>(pNode);
    if (view && std::strcmp(pPropertyName, "container") == 0) {
        view->setContainer(pCCBFileNode);
        // Comes after setContainer so that the update works with the new container and not the
        // previous one.
        view->updateInset();
    } else {
        MMNodeLoader::onHandlePropTypeCCBFile(pNode, pParent, pPropertyName, pCCBFileNode, pReader);
    }
}

void MMScrollViewLoader::onHandlePropTypeCheck(MMNode* pNode, MMNode* pParent, const char* pPropertyName, bool pCheck, MMBReader* pReader)
{
    MMScrollView* view = dynamic_cast<MMScrollView*>(pNode);
    if (view && std::strcmp(pPropertyName, "clipsToBounds") == 0)
        view->setClippingToBounds(pCheck);
    else if (view && std::strcmp(pPropertyName, "bounces") == 0)
        view->setBounceable(pCheck);
    else
        MMNodeLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pReader);
}

// One float is applied through the single-argument setScale. The cast is only a class test, as the
// setter is called on the MMNode pointer itself.
void MMScrollViewLoader::onHandlePropTypeFloat(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float pFloat, MMBReader* pReader)
{
    if (dynamic_cast<MMScrollView*>(pNode) && std::strcmp(pPropertyName, "scale") == 0)
        pNode->setScale(pFloat);
    else
        MMNodeLoader::onHandlePropTypeFloat(pNode, pParent, pPropertyName, pFloat, pReader);
}

// The range is checked before the cast, so setDirection never gets a number below None or above
// Both. A rejected number also skips the base handler, because the property name was recognised.
void MMScrollViewLoader::onHandlePropTypeIntegerLabeled(MMNode* pNode, MMNode* pParent, const char* pPropertyName, int pIntegerLabeled, MMBReader* pReader)
{
    MMScrollView* view = dynamic_cast<MMScrollView*>(pNode);
    if (view && std::strcmp(pPropertyName, "direction") == 0) {
        // A direction the enum does not name is ignored: the view keeps its own.
        if (pIntegerLabeled >= kMMScrollViewDirectionNone && pIntegerLabeled <= kMMScrollViewDirectionBoth)
            view->setDirection(static_cast<MMScrollViewDirection>(pIntegerLabeled));
    } else
        MMNodeLoader::onHandlePropTypeIntegerLabeled(pNode, pParent, pPropertyName, pIntegerLabeled, pReader);
}

} // namespace extension
} // namespace marmot
