#pragma once
// The battle screen's part in replay tests: a field with the two groups of
// fighter cells, and the answers to the sequencer's step notifications, as
// the battle screen gives them: the cells of a step go to its player, the
// player is started through the dispatcher, damage goes to the hurt cell and
// a hurt shakes the field.

#include <cstdint>
#include <vector>

#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMNode;
}

class DT_BattleResult;
class FightActionCenter;
class FightCell;

namespace marmot {
namespace test {

class BattleStage : public MMObject {
public:
    // Groups hang in `field` at the screen's places (left (150, 400), right
    // (490, 400)), four cells to a column. With `cells` false the groups stay
    // empty: every player then finds no cell and ends at once.
    BattleStage(MMNode* field, DT_BattleResult* result, bool cells = true);
    ~BattleStage() override;

    MMNode* left() const { return m_left; }
    MMNode* right() const { return m_right; }
    // The cell of a fighter, by side and whole id; null when there is none.
    FightCell* cell(int64_t leaderId, int64_t actorId) const;
    // Made on first use, as the screen does; dropped with the stage.
    FightActionCenter* dispatcher();
    // Ends the dispatcher now (its destructor ends the battle's resources).
    void dropDispatcher();

    // The answers.
    void showMifaAction(MMObject* player);
    void showPrepareAction(MMObject* player);
    void showAttackAction(MMObject* player);
    void showHurtAction(MMObject* player);
    void onHurtOPT(MMObject* args);

    int shakes = 0;
    // Damage handed to cells, in order.
    std::vector<int> damages;

    static MMPoint positionInGroup(int index, bool leftSide);

private:
    void fillGroup(MMNode* node, MMObject* group, bool rightSide);
    void fillPlayer(MMObject* player, bool raise);

    MMNode* m_field;  // retained
    MMNode* m_left;   // children of the field
    MMNode* m_right;
    int64_t m_leftLeader = 0;
    FightActionCenter* m_dispatcher = nullptr;  // retained
};

}  // namespace test
}  // namespace marmot
