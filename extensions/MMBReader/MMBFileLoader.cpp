/*
 * Creates the placeholder node for a nested file and stores the loaded node in it once the
 * matching property arrives. Other properties of that type go to the base loader.
 */
#include "extensions/MMBReader/MMBFileLoader.h"

#include "extensions/MMBReader/MMBFile.h"

#include <cstring>

namespace marmot {
namespace extension {

MMBFileLoader* MMBFileLoader::loader()
{
    MMBFileLoader* ret = new MMBFileLoader();
    ret->autorelease();
    return ret;
}

MMNode* MMBFileLoader::createCCNode(MMNode* pParent, MMBReader* pReader)
{
    return MMBFile::create();
}

void MMBFileLoader::onHandlePropTypeCCBFile(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMNode* pCCBFileNode, MMBReader* pReader)
{
    // Null when the node is not a placeholder; the base class then handles the property.
    MMBFile* placeholder = dynamic_cast<MMBFile*>(pNode);
    if (placeholder && std::strcmp(pPropertyName, "mmbFile") == 0) {
        placeholder->setCCBFileNode(pCCBFileNode);
    } else {
        MMNodeLoader::onHandlePropTypeCCBFile(pNode, pParent, pPropertyName, pCCBFileNode, pReader);
    }
}

} // namespace extension
} // namespace marmot
