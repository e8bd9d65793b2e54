/*
 * Base component whose hooks do nothing and report success, leaving subclasses to override what
 * they need.
 */
#include "marmot/support/component/MMComponent.h"

namespace marmot {

MMComponent::MMComponent()
    : m_pOwner(nullptr)
    , m_bEnabled(true)
{
}

MMComponent::~MMComponent() = default;

MMComponent* MMComponent::create()
{
    MMComponent* ret = new MMComponent();
    // Only an initialised object goes to the autorelease pool; a failed one is deleted here.
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool MMComponent::init()
{
    return true;
}

void MMComponent::onEnter()
{
}

void MMComponent::onExit()
{
}

void MMComponent::update(float)
{
}

bool MMComponent::serialize(void*)
{
    return true;
}

bool MMComponent::isEnabled() const
{
    return m_bEnabled;
}

void MMComponent::setEnabled(bool b)
{
    m_bEnabled = b;
}

const char* MMComponent::getName() const
{
    return m_strName.c_str();
}

void MMComponent::setName(const char* pName)
{
    // Null is stored as an empty name, since std::string cannot be assigned from a null pointer.
    m_strName.assign(pName ? pName : "");
}

MMNode* MMComponent::getOwner() const
{
    return m_pOwner;
}

void MMComponent::setOwner(MMNode* pOwner)
{
    m_pOwner = pOwner;
}

} // namespace marmot
