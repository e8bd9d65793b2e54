#pragma once

#include "marmot/base_nodes/MMNode.h"

// Session control: server errors and notices, a login elsewhere, a frozen
// account, a kick, the level-up and review awards, and the connection events,
// which it turns into the next step of the connection (login, close or
// reconnect) or into a message and a return to the login screen.
class UserController : public marmot::MMNode {
public:
    static UserController* create();
    bool init() override;
    // Tests: takes the controller's observers off the notification centre.
    void unsubscribeAll();

    void generalError(marmot::MMObject* msg);
    void antoherLogin(marmot::MMObject* msg);
    void accountFrozen(marmot::MMObject* msg);
    void getLevelUpAward(marmot::MMObject* msg);
    void retrieveLevelAward(marmot::MMObject* msg);
    void executionError(marmot::MMObject* msg);
    void netError(marmot::MMObject* msg);
    void kickOff(marmot::MMObject* msg);
    void systemMessage(marmot::MMObject* msg);
    void commentAward(marmot::MMObject* msg);
    void getVersionLow(marmot::MMObject* msg);
    void reconnect(marmot::MMObject* msg);
    void connectError(marmot::MMObject* msg);
    void connected(marmot::MMObject* msg);
    void removeLoading(marmot::MMObject* msg);
};
