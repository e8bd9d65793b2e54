#pragma once

#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "marmot/base_nodes/MMNode.h"

namespace marmot {
class MMNotificationCenter;
}

// Base of the feature controllers: keeps the notification centre they
// subscribe on and answers message boxes (doing nothing by default).
class Controller : public marmot::MMNode, public MessageBoxCallBack {
public:
    bool init() override;

    void msgBoxCallBackOK(marmot::MMObject* sender) override;
    void msgBoxCallBackCancel(marmot::MMObject* sender) override;
    void msgBoxCallBackClose(marmot::MMObject* sender) override;

protected:
    marmot::MMNotificationCenter* m_notificationCenter = nullptr;
};
