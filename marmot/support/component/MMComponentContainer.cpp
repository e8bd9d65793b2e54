/*
 * Keeps a node's components in a dictionary keyed by name and passes the node's updates on to
 * them. A component gets its owner before onEnter and loses it after onExit, so both hooks can
 * reach the node.
 */
#include "marmot/support/component/MMComponentContainer.h"

#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/support/component/MMComponent.h"

#include <string>

namespace marmot {

MMComponentContainer::MMComponentContainer(MMNode* pNode)
    : m_pComponents(nullptr)
    , m_pOwner(pNode)
{
}

// Drops the dictionary without calling onExit; removeAll is the call that does so for every
// component.
MMComponentContainer::~MMComponentContainer()
{
    if (m_pComponents)
        m_pComponents->release();
    m_pComponents = nullptr;
}

MMComponent* MMComponentContainer::get(const char* pName) const
{
    if (!pName || !m_pComponents)
        return nullptr;
    // An unknown name yields null, which dynamic_cast passes through.
    return dynamic_cast<MMComponent*>(m_pComponents->objectForKey(std::string(pName)));
}

// Refuses a null component or a name already in use. The key is the name held at this moment, so a
// later setName does not move the entry.
bool MMComponentContainer::add(MMComponent* pCom)
{
    if (!pCom)
        return false;
    if (!m_pComponents)
        m_pComponents = new MMDictionary();
    if (m_pComponents->objectForKey(std::string(pCom->getName())))
        return false;
    pCom->setOwner(m_pOwner);
    m_pComponents->setObject(pCom, std::string(pCom->getName()));
    pCom->onEnter();
    return true;
}

bool MMComponentContainer::remove(const char* pName)
{
    if (!pName || !m_pComponents)
        return false;
    MMComponent* com = dynamic_cast<MMComponent*>(m_pComponents->objectForKey(std::string(pName)));
    if (!com)
        return false;
    // The entry goes last: removing it may drop the final reference, so com is not used
    // afterwards.
    com->onExit();
    com->setOwner(nullptr);
    m_pComponents->removeObjectForKey(std::string(pName));
    return true;
}

// Searches by pointer rather than by name, so a component renamed since add is still found.
bool MMComponentContainer::remove(MMComponent* pCom)
{
    if (!m_pComponents)
        return false;
    MMDictElement* pElement = nullptr;
    MMDICT_FOREACH(m_pComponents, pElement)
    {
        if (pElement->getObject() == pCom) {
            pCom->onExit();
            pCom->setOwner(nullptr);
            m_pComponents->removeObjectForElememt(pElement);
            break;
        }
    }
    return true;
}

void MMComponentContainer::removeAll()
{
    if (!m_pComponents)
        return;
    MMDictElement* pElement = nullptr;
    MMDICT_FOREACH(m_pComponents, pElement)
    {
        MMComponent* com = static_cast<MMComponent*>(pElement->getObject());
        com->onExit();
        com->setOwner(nullptr);
        m_pComponents->removeObjectForElememt(pElement);
    }
    // With no components left the node needs no update on their behalf. This is skipped when
    // nothing was ever added.
    if (m_pOwner)
        m_pOwner->unscheduleUpdate();
}

// Updates every component without looking at its enabled flag.
void MMComponentContainer::visit(float fDelta)
{
    if (!m_pComponents)
        return;
    MMDictElement* pElement = nullptr;
    MMDICT_FOREACH(m_pComponents, pElement)
    {
        static_cast<MMComponent*>(pElement->getObject())->update(fDelta);
    }
}

bool MMComponentContainer::isEmpty() const
{
    // The dictionary stays allocated after its last entry is removed, so the count has to be
    // checked too.
    return !m_pComponents || m_pComponents->count() == 0;
}

} // namespace marmot
