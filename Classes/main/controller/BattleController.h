#ifndef CLASSES_MAIN_CONTROLLER_BATTLECONTROLLER_H
#define CLASSES_MAIN_CONTROLLER_BATTLECONTROLLER_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/main/Controller.h"

namespace Vx {
namespace Protocol {
class Award;
class BattleActionResult;
class BattleAward;
class BattleGroup;
class BattleRoundResult;
class BuffEffect;
class FailStat;
class LiudaoStatus;
class NpcExpAward;
}  // namespace Protocol
}  // namespace Vx

class DT_BattleActionResult;
class DT_BattleAward;
class DT_BattleGroup;
class DT_BattleRoundResult;
class DT_BuffEffect;
class DT_FailStat;
class DT_NpcExpAward;

// True while the temple's automatic run is active: battle results are then
// dropped unseen. The temple sets it.
extern bool S_AUTO_TEMPLE_RUN;
// The mount type the temple's automatic run captures next (0 none); the
// capture replies set it, the temple reads it.
extern int64_t S_AUTO_TEMPLE_NEXT_HORSE_ID;

// Turns every "BattleResult" into battle records and posts them as
// "UI_Battle_Start" (the main scene opens the battle screen). Also carries the
// registrations of the arena, six-path tower and demon-lord replies, whose
// handlers belong to those features. One instance for the process's life.
class BattleController : public Controller {
public:
    // Autoreleased; null when init fails.
    static BattleController* create();
    ~BattleController() override;

    // Clears the fight-record flag and observes the replies, in a fixed order.
    bool init() override;

    // Set while a stored battle is replayed (the ranked event sets it, the
    // settlement screen clears it).
    virtual bool getFightRecord();
    virtual void setFightRecord(bool record);

    // "BattleResult": reads only the body of the Msg. Posts "UI_Battle_Start"
    // before it returns (nothing while the temple's automatic run is on).
    void fight(marmot::MMObject* object);

    // Replies of the arena, the six-path tower and the demon lords.
    void getArenaData(marmot::MMObject* object);
    void exchangeCredits(marmot::MMObject* object);
    void getRankAward(marmot::MMObject* object);

    // ---- Six-path tower (BattleControllerLiudao.cpp): into LiudaoManager ----
    // "GetLiudaoStatus": the status copied; "uiUpdataMerit" when it carries
    // merit (the floor award), else "uiLiudaoPlayBuf" with a buff offer, else
    // "uiLiudaoPlay". A status naming no level of the table changes nothing
    // and posts nothing (logged).
    void getLiudaoStatus(marmot::MMObject* object);
    // "GetLiudaoSummary": yesterday's result, the rank, the inherited buff and
    // the nested status; posts "uiLiudaoStart".
    void getLiudaoSummary(marmot::MMObject* object);
    // "GetAttackLiudao": revives, stars and the attack's outcome; posts
    // "UI_LIUDAO_REFRESH", then shows the awards.
    void getAttackLiudao(marmot::MMObject* object);
    // "Buy_LiudaoReviveTime": the new revive count; posts "UI_LIUDAO_REFRESH".
    void buyLiudaoRevivetime(marmot::MMObject* object);
    // "GetLiudaoRankList": the ranking (rows without a level left out), the
    // player's own rank when listed; posts "uiUpdataLiudaoRank".
    void getLiudaoRankList(marmot::MMObject* object);
    // The status copy shared by the status and summary replies; false when
    // its level names no row of the table (the level and its index then stay
    // as they were, every other field is copied).
    bool parseLiudaoStatus(const Vx::Protocol::LiudaoStatus& status);
    void getAttackArenaData(marmot::MMObject* object);
    void getLordList(marmot::MMObject* object);
    void getFightLord(marmot::MMObject* object);
    void getSummonLord(marmot::MMObject* object);
    void uiGiveAward(marmot::MMObject* object);
    void getTakeTopArenaAwardData(marmot::MMObject* object);

    // One conversion per wire record; each returns a new autoreleased record.
    DT_FailStat* optFailStat(const Vx::Protocol::FailStat& wire);
    DT_BattleAward* optBattleAward(const Vx::Protocol::BattleAward& wire);
    DT_BattleGroup* optBattleGroup(const Vx::Protocol::BattleGroup& wire);
    DT_BattleRoundResult* optBattleRoundResult(const Vx::Protocol::BattleRoundResult& wire);
    DT_BattleActionResult* optBattleActionResult(const Vx::Protocol::BattleActionResult& wire);
    DT_BuffEffect* optBuffEffect(const Vx::Protocol::BuffEffect& wire);
    DT_NpcExpAward* optNpcExpAward(const Vx::Protocol::NpcExpAward& wire);

    // The decimal text of a 64-bit integer.
    static std::string itoa(int64_t value);

    // Whether a battle screen is open. The main scene installs it; without it
    // no screen counts as open, so a battle's other awards show at once and the
    // fight-started flag is cleared again.
    using ScreenProbe = std::function<bool()>;
    static void setBattleScreenProbe(ScreenProbe probe);

    // "UIUpdateFightResult" (the battle screen closed): shows the other awards
    // held back for it.
    void showHeldAwards(marmot::MMObject* object);
    // How many award lists wait for the battle screen to close (tests).
    size_t heldAwardCount() const { return m_heldAwards.size(); }

private:
    BattleController() = default;

    bool m_fightRecord = false;
    struct HeldAwards;
    // Other awards of battles whose screen is still open, in arrival order.
    std::vector<std::unique_ptr<HeldAwards>> m_heldAwards;
};

#endif
