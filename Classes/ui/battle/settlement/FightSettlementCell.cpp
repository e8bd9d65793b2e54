/*
 * Fills one row of the settlement from a fighter and its statistics. The loader makes the cell,
 * the layout reader hands in labels and sprites by name, and setData() then writes to them. It
 * therefore has to run after the layout is loaded: a label or portrait not yet bound is passed
 * over and not filled later.
 */
#include "Classes/ui/battle/settlement/FightSettlementCell.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/ui/battle/data/DT_BattleActor.h"
#include "Classes/ui/battle/data/DT_FailStat.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

FightSettlementCell* FightSettlementCell::create()
{
    auto* cell = new FightSettlementCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

FightSettlementCell::FightSettlementCell()
    : m_introLabel(nullptr), m_outputLabel(nullptr), m_iconBg(nullptr), m_iconImg(nullptr)
{
}

FightSettlementCell::~FightSettlementCell()
{
    // One reference is given back for each member, so each pointer bound from the layout must hold
    // one of its own.
    MM_SAFE_RELEASE(m_introLabel);
    MM_SAFE_RELEASE(m_outputLabel);
    MM_SAFE_RELEASE(m_iconBg);
    MM_SAFE_RELEASE(m_iconImg);
}

bool FightSettlementCell::init()
{
    return true;
}

bool FightSettlementCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // False means the name was not taken here; names are matched exactly and only for this cell as
    // target.
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "introLabel") bindLayoutMember(m_introLabel, node, name);
    else if (member == "outputLabel") bindLayoutMember(m_outputLabel, node, name);
    else if (member == "iconBg") bindLayoutMember(m_iconBg, node, name);
    else if (member == "iconImg") bindLayoutMember(m_iconImg, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler FightSettlementCell::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler FightSettlementCell::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                         const char*)
{
    return nullptr;
}

void FightSettlementCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

void FightSettlementCell::setData(marmot::MMObject* object, marmot::MMObject* statObject)
{
    auto* actor = dynamic_cast<DT_BattleActor*>(object);
    // An object of another type leaves the row as it was. The statistics may be null, which the
    // lines below allow for.
    if (actor == nullptr) return;
    auto* stat = dynamic_cast<DT_FailStat*>(statObject);

    // One buffer serves all the texts in turn, so each must be used before the next is written.
    char text[64];
    std::snprintf(text, sizeof text, "%" PRId64, actor->getTypeId());
    Character* character = PersonManager::shareManager()->getCharacterByType(text);
    const std::string code = character ? character->code : "";
    const std::string frame = UIHelper::getCodeByType(3, code, "image/element/character/renwu/");
    if (m_iconImg) {
        // Looked up first, so the sprite is set up again only with a frame the cache holds;
        // otherwise it keeps its present picture and the name is logged.
        if (marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str())) {
            m_iconImg->initWithSpriteFrameName(frame.c_str());
        } else {
            marmot::MMLog("FightSettlementCell: no portrait frame %s", frame.c_str());
        }
    }
    std::snprintf(text, sizeof text, "%d", actor->getQuality());
    UIHelper::setQualityBgFrame(text, m_iconBg, m_iconImg);

    const int failedRound = stat ? stat->getFailedRound() : 0;
    // Round 0 stands for never having fallen, as do missing statistics. A failed round of 3 gives
    // "第3回合阵亡" (fell in round 3), while 0 gives "战斗至最后" (fought to the end).
    if (failedRound != 0) {
        std::snprintf(text, sizeof text, "第%d回合阵亡", failedRound);
    } else {
        std::snprintf(text, sizeof text, "%s", "战斗至最后");
    }
    if (m_introLabel) m_introLabel->setString(text);
    std::snprintf(text, sizeof text, "%d", stat ? stat->getAllDamage() : 0);
    if (m_outputLabel) m_outputLabel->setString(text);
}

FightSettlementCellLoader* FightSettlementCellLoader::loader()
{
    auto* loader = new FightSettlementCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* FightSettlementCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return FightSettlementCell::create();
}
