#pragma once

#include <cstddef>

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

    // One message name a controller observes; a null handler belongs to a
    // later subsystem, which puts its member function there.
    struct Subscription {
        const char* name;
        marmot::SEL_CallFuncO handler;
    };
    // A controller's names, in registration order (the table is borrowed and
    // must outlive the controller: a constant of its source file).
    class SubscriptionTable {
    public:
        template <std::size_t N>
        constexpr SubscriptionTable(const Subscription (&rows)[N]) : m_rows(rows), m_count(static_cast<int>(N))
        {
        }
        int count() const { return m_count; }
        // Null outside the table.
        const char* name(int index) const;
        bool handled(int index) const;
        // Observes every name on the controller's centre; a row without a
        // handler gets `fallback`.
        void subscribe(Controller* controller, marmot::SEL_CallFuncO fallback) const;
        void unsubscribe(Controller* controller) const;

    private:
        const Subscription* m_rows;
        int m_count;
    };

protected:
    marmot::MMNotificationCenter* m_notificationCenter = nullptr;
};
