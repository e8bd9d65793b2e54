#pragma once

#include "Classes/main/Controller.h"

// Turns the server's temple replies into the player model and UI
// notifications. So far it holds the two companion rank replies, which the
// server sends under the temple's names: the rank-up answer and the
// rank-down answer. The temple's own replies join this table when the temple
// is built. It observes its names from init on, for the life of the process.
// Main thread only.
class TempleController : public Controller {
public:
    // Autoreleased; GameManager keeps one.
    static TempleController* create();
    ~TempleController() override = default;
    bool init() override;
    // Tests: takes the controller's observers off the notification centre.
    void unsubscribeAll();
    static int subscriptionCount();
    static const char* subscriptionName(int index);

    // "DataUpgradeActorRank": posts "UI_AdvanceResult" with an MMBool of the
    // success flag (false when the reply lacks it). The model is changed by
    // the companion update the server sends before it.
    void getAdvanceResult(marmot::MMObject* msg);
    // "DataReduceActorRank": the returned items are shown (display only; the
    // server's pushes bring them into the bag), the lineup and bench lists
    // are rebuilt, and "UIReduceActor" is posted.
    void getReduceActorRankData(marmot::MMObject* msg);

private:
    TempleController() = default;
};
