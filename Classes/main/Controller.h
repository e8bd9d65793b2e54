#pragma once

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMNotificationCenter;
}

// Base of the feature controllers: keeps the notification centre they
// subscribe on and answers message boxes (doing nothing by default).
class Controller : public marmot::MMObject {
public:
    virtual bool init();

    virtual void msgBoxCallBackOK(marmot::MMObject* sender);
    virtual void msgBoxCallBackCancel(marmot::MMObject* sender);
    virtual void msgBoxCallBackClose(marmot::MMObject* sender);

protected:
    marmot::MMNotificationCenter* m_notificationCenter = nullptr;
};
