/*
 * Supplies the default behaviour of a controller component: entering asks the owner node for
 * per-frame updates, and update itself does nothing until a derived class overrides it.
 */
#include "extensions/MarmotStudio/Components/MMComController.h"

#include "marmot/base_nodes/MMNode.h"

namespace marmot {
namespace extension {

ObjectFactory::TInfo MMComController::Type("MMComController", &MMComController::createInstance);

MMComController::MMComController()
{
    m_strName = "MMComController";
}

MMComController::~MMComController() {}

MMObject* MMComController::createInstance()
{
    return create();
}

MMComController* MMComController::create()
{
    MMComController* ret = new MMComController();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    ret->release();
    return nullptr;
}

bool MMComController::init()
{
    return true;
}

void MMComController::onEnter()
{
    // A component without an owner is tolerated, but then no updates are requested.
    if (m_pOwner) m_pOwner->scheduleUpdate();
}

void MMComController::onExit() {}

void MMComController::update(float delta)
{
    (void)delta;
}

bool MMComController::isEnabled() const
{
    return m_bEnabled;
}

void MMComController::setEnabled(bool b)
{
    m_bEnabled = b;
}

}  // namespace extension
}  // namespace marmot
