/*
 * Holds one reference to the node it is given, until that node is replaced or the placeholder is
 * destroyed.
 */
#include "extensions/MMBReader/MMBFile.h"

namespace marmot {
namespace extension {

MMBFile::~MMBFile()
{
    if (m_pCCBFileNode) m_pCCBFileNode->release();
}

MMBFile* MMBFile::create()
{
    MMBFile* ret = new MMBFile();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

void MMBFile::setCCBFileNode(MMNode* pNode)
{
    // Retained before the release, so setting the same node again can't destroy it.
    if (pNode) pNode->retain();
    if (m_pCCBFileNode) m_pCCBFileNode->release();
    m_pCCBFileNode = pNode;
}

} // namespace extension
} // namespace marmot
