#pragma once

#include <cstdint>
#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
}

// The debate's records. The whole tree is made once, with LundaoManager, and
// every status message resets and refills it in place; no record is ever
// replaced, so screens may keep pointers into it. A record owns the records
// it holds.

// Another player as the debate shows him.
class OtherPlayerData : public marmot::MMObject {
public:
    // Name: the text of key "GodHelp" until the first status.
    OtherPlayerData();
    ~OtherPlayerData() override = default;

    // Type id 0, the text of key "UniqueWarlord", power 0, level 199, id 0.
    void initData();

    virtual int64_t getActorTypeId() const { return m_actorTypeId; }
    virtual void setActorTypeId(int64_t value) { m_actorTypeId = value; }
    virtual std::string getName() const { return m_name; }
    virtual void setName(std::string value) { m_name = std::move(value); }
    virtual int32_t getBattlePower() const { return m_battlePower; }
    virtual void setBattlePower(int32_t value) { m_battlePower = value; }
    virtual int32_t getLevel() const { return m_level; }
    virtual void setLevel(int32_t value) { m_level = value; }
    virtual int64_t getActorID() const { return m_actorID; }
    virtual void setActorID(int64_t value) { m_actorID = value; }

private:
    int64_t m_actorTypeId = 0;  // the leading character's type: the portrait
    std::string m_name;
    int32_t m_battlePower = 0;
    int32_t m_level = 199;
    int64_t m_actorID = 0;      // the target of an attack
};

// One debate position and its holder.
class LundaoPositionStatusData : public marmot::MMObject {
public:
    LundaoPositionStatusData();
    ~LundaoPositionStatusData() override;

    // Position 0, no holder, every number 0, the holder reset.
    void initData();

    virtual int32_t getPosition() const { return m_position; }
    virtual void setPosition(int32_t value) { m_position = value; }
    virtual int64_t getOccupiedMinutes() const { return m_occupiedMinutes; }
    virtual void setOccupiedMinutes(int64_t value) { m_occupiedMinutes = value; }
    virtual int32_t getDebuffValue() const { return m_debuffValue; }
    virtual void setDebuffValue(int32_t value) { m_debuffValue = value; }
    virtual int32_t getGanwu() const { return m_ganwu; }
    virtual void setGanwu(int32_t value) { m_ganwu = value; }
    virtual bool getHasPlayer() const { return m_hasPlayer; }
    virtual void setHasPlayer(bool value) { m_hasPlayer = value; }
    // Borrowed; meaningful only with a holder.
    OtherPlayerData* getOtherPlayerData() const { return m_player; }

private:
    int32_t m_position = 0;          // 0 to 3 name the four positions
    int64_t m_occupiedMinutes = 0;
    int32_t m_debuffValue = 0;       // percent taken off every attribute of the holder
    int32_t m_ganwu = 0;             // insight the holder gained here
    bool m_hasPlayer = false;
    OtherPlayerData* m_player = nullptr;  // owned
};

// The running event as the player sees it.
class LundaoFightStatusData : public marmot::MMObject {
public:
    LundaoFightStatusData();
    ~LundaoFightStatusData() override;

    // The top player and every listed position reset (they stay listed);
    // the numbers 0, no top player.
    void initData();

    virtual int32_t getGanwuToday() const { return m_ganwuToday; }
    virtual void setGanwuToday(int32_t value) { m_ganwuToday = value; }
    virtual int32_t getJinxianlingCount() const { return m_jinxianlingCount; }
    virtual void setJinxianlingCount(int32_t value) { m_jinxianlingCount = value; }
    virtual int32_t getTopPlayerGanwu() const { return m_topPlayerGanwu; }
    virtual void setTopPlayerGanwu(int32_t value) { m_topPlayerGanwu = value; }
    virtual bool getHasTopPlayer() const { return m_hasTopPlayer; }
    virtual void setHasTopPlayer(bool value) { m_hasTopPlayer = value; }
    // Borrowed.
    OtherPlayerData* getOtherPlayerData() const { return m_topPlayer; }
    // The positions in message order; borrowed. It never shrinks.
    marmot::MMArray* getPositionStatusArr() const { return m_positions; }
    // The element at `index`; past the end a new default record is appended
    // and returned (callers ask for 0, 1, 2, ... in order).
    LundaoPositionStatusData* getPositonData(int index);

private:
    int32_t m_ganwuToday = 0;
    int32_t m_jinxianlingCount = 0;  // the token count as the server reports it
    int32_t m_topPlayerGanwu = 0;
    bool m_hasTopPlayer = false;
    OtherPlayerData* m_topPlayer = nullptr;   // owned
    marmot::MMArray* m_positions = nullptr;   // owned
};

// The whole debate state.
class LundaoStatusData : public marmot::MMObject {
public:
    LundaoStatusData();
    ~LundaoStatusData() override;

    // The worship target and the fight status reset; the flags false, endTime 0.
    void initData();

    virtual bool getCanFight() const { return m_canFight; }
    virtual void setCanFight(bool value) { m_canFight = value; }
    virtual int64_t getEndTime() const { return m_endTime; }
    virtual void setEndTime(int64_t value) { m_endTime = value; }
    virtual bool getCanAdmire() const { return m_canAdmire; }
    virtual void setCanAdmire(bool value) { m_canAdmire = value; }
    // The worship target; borrowed.
    OtherPlayerData* getOtherPlayerData() const { return m_admireTarget; }
    // Borrowed.
    LundaoFightStatusData* getLundaoFightStatusData() const { return m_fightStatus; }

private:
    bool m_canFight = false;  // the event runs: the fight page, else the worship page
    int64_t m_endTime = 0;    // seconds to the end of this phase; the pages count it down
    bool m_canAdmire = false;
    OtherPlayerData* m_admireTarget = nullptr;         // owned
    LundaoFightStatusData* m_fightStatus = nullptr;    // owned
};
