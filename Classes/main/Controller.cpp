/*
 * Gives the feature controllers their notification centre and a table-driven way to observe
 * messages on it. init fetches the shared centre, and it has to run before a SubscriptionTable
 * subscribes or unsubscribes the controller, since both call through that pointer.
 */
#include "Classes/main/Controller.h"

#include "marmot/support/MMNotificationCenter.h"

bool Controller::init()
{
    m_notificationCenter = marmot::MMNotificationCenter::sharedNotificationCenter();
    return true;
}

void Controller::msgBoxCallBackOK(marmot::MMObject* sender)
{
    (void)sender;
}

void Controller::msgBoxCallBackCancel(marmot::MMObject* sender)
{
    (void)sender;
}

void Controller::msgBoxCallBackClose(marmot::MMObject* sender)
{
    (void)sender;
}

const char* Controller::SubscriptionTable::name(int index) const
{
    // Valid indexes run from 0 to m_count - 1: with three rows, index 2 gives a name and index 3
    // gives null.
    return index >= 0 && index < m_count ? m_rows[index].name : nullptr;
}

bool Controller::SubscriptionTable::handled(int index) const
{
    return index >= 0 && index < m_count && m_rows[index].handler != nullptr;
}

void Controller::SubscriptionTable::subscribe(Controller* controller, marmot::SEL_CallFuncO fallback) const
{
    for (int i = 0; i < m_count; ++i) {
        marmot::SEL_CallFuncO handler = m_rows[i].handler ? m_rows[i].handler : fallback;
        controller->m_notificationCenter->addObserver(controller, handler, m_rows[i].name, nullptr);
    }
}

void Controller::SubscriptionTable::unsubscribe(Controller* controller) const
{
    // Removal passes just the controller and the name, so it need not know whether a row was
    // registered with its own handler or the fallback.
    for (int i = 0; i < m_count; ++i) controller->m_notificationCenter->removeObserver(controller, m_rows[i].name);
}
