#pragma once

#include "Classes/main/Controller.h"

// Turns the server's temple replies into the temple store, the player model
// and UI notifications: the ghost state and its results, the tower level-up
// notice, the believer ranking award, and the two companion rank replies the
// server sends under the temple's names. The temple task replies are not
// here: the panel host and the temple screen observe those themselves. It
// observes its names from init on, for the life of the process. Main thread
// only.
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

    // "GhostStatus": the whole ghost state. The store's believers become the
    // message's friends (ghost marks where the player's ghosts are), the
    // ghosts in the temple and the results are rebuilt (a returned ghost
    // whose target is no believer is dropped); then "uiUpdataTemple" and
    // "uiShowTempleResult".
    void getGoastStatus(marmot::MMObject* msg);
    // "SendGhostResult": error 0 (or none) marks the targets and posts
    // "uiUpdataXintu" after a toast; errors 1 and 2 show their box only.
    void getSendResult(marmot::MMObject* msg);
    // "KickGhost": posts "uiKickGhost" with a KickGhosts record; the store is
    // not changed.
    void getKickGoast(marmot::MMObject* msg);
    // "LevelUpTower": posts "UILevelUpTower"; the body is not read.
    void getLevelUpTower(marmot::MMObject* msg);
    // "DataTakeBelieverRankAward": the awards are shown (display only); a
    // refused claim shows a toast instead.
    void getTakeBelieverRankAwardData(marmot::MMObject* msg);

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
