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
