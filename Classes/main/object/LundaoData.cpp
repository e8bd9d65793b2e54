/*
 * Builds, resets and frees the tree of debate records. Each constructor creates the child records
 * its object owns and the destructor releases them, so the last release of the root lets go of the
 * whole tree. A reset travels down the same way, from status to fight status to positions to
 * players. Positions are the exception to creation up front: getPositonData adds them on demand.
 */
#include "Classes/main/object/LundaoData.h"

#include "Classes/main/controller/WordController.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"

namespace {

std::string word(const char* key)
{
    const char* text = WordController::GetInstance()->GetWordByKey(key);
    // A std::string must not be built from a null pointer, so a null result becomes an empty text.
    return text ? text : "";
}

}  // namespace

OtherPlayerData::OtherPlayerData() : m_name(word("GodHelp")) {}

void OtherPlayerData::initData()
{
    m_actorTypeId = 0;
    m_name = word("UniqueWarlord");
    m_battlePower = 0;
    m_level = 199;
    m_actorID = 0;
}

LundaoPositionStatusData::LundaoPositionStatusData() : m_player(new OtherPlayerData()) {}

LundaoPositionStatusData::~LundaoPositionStatusData()
{
    MM_SAFE_RELEASE(m_player);
}

void LundaoPositionStatusData::initData()
{
    m_position = 0;
    m_occupiedMinutes = 0;
    m_debuffValue = 0;
    m_ganwu = 0;
    m_hasPlayer = false;
    m_player->initData();
}

LundaoFightStatusData::LundaoFightStatusData() : m_topPlayer(new OtherPlayerData()), m_positions(new marmot::MMArray())
{
    m_positions->init();
}

LundaoFightStatusData::~LundaoFightStatusData()
{
    MM_SAFE_RELEASE(m_topPlayer);
    MM_SAFE_RELEASE(m_positions);
}

void LundaoFightStatusData::initData()
{
    m_topPlayer->initData();
    // Listed positions are reset rather than removed, which keeps pointers to them valid and lets
    // the next fill reuse them.
    for (unsigned int i = 0; i < m_positions->count(); ++i)
        static_cast<LundaoPositionStatusData*>(m_positions->objectAtIndex(i))->initData();
    m_ganwuToday = 0;
    m_jinxianlingCount = 0;
    m_topPlayerGanwu = 0;
    m_hasTopPlayer = false;
}

LundaoPositionStatusData* LundaoFightStatusData::getPositonData(int index)
{
    if (index >= 0 && index < static_cast<int>(m_positions->count()))
        return static_cast<LundaoPositionStatusData*>(m_positions->objectAtIndex(index));
    // The new record lands at the end of the list, not at the requested index: with two records,
    // asking for 5 appends at place 2.
    auto* record = new LundaoPositionStatusData();
    m_positions->addObject(record);
    // The array holds its own reference, so dropping the creating one leaves it the sole owner.
    record->release();
    return record;
}

LundaoStatusData::LundaoStatusData()
    : m_admireTarget(new OtherPlayerData()), m_fightStatus(new LundaoFightStatusData())
{
}

LundaoStatusData::~LundaoStatusData()
{
    MM_SAFE_RELEASE(m_admireTarget);
    MM_SAFE_RELEASE(m_fightStatus);
}

void LundaoStatusData::initData()
{
    m_admireTarget->initData();
    m_fightStatus->initData();
    m_canFight = false;
    m_endTime = 0;
    m_canAdmire = false;
}
