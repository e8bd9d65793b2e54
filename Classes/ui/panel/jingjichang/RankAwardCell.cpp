/*
 * Draws one arena award row and sends its claim. setData picks name, icon and detail target by the
 * row's kind, then works out whether the award is taken, claimable or neither. Kind 0 depends on a
 * flag of the player, while the other kinds depend on the arena manager's award masks. fun turns a
 * tap into a server command or a toast, using the state setData left behind, except for kind 0,
 * whose flag it reads again. Nothing in the row changes when a command is sent; its look follows
 * the next setData.
 */
#include "Classes/ui/panel/jingjichang/RankAwardCell.h"

#include <memory>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/RewardRankData.h"
#include "Classes/ui/panel/jingjichang/PKPanel.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace {

const char kPortraitFolder[] = "image/element/character/renwu/";
const char kTopAwardCompanion[] = "10108";
const char kPointsItem[] = "40004";

// Texts for kinds 0 to 2. The table below is indexed directly by m_kind, so its order must match
// the kinds.
struct FixedKind {
    const char* name;
    const char* description;
};
// The three daily awards, by kind.
const FixedKind kFixedKinds[] = {
    {"孙悟空灵魂石X3", "第1名每日奖励，0点后可领取"},
    {"大量积分", "前100名每日奖励，0点后可领奖"},
    {"大量积分", "幸运位额外奖励，0点后可领取"},
};

// Counts as not claimable when there is no player object yet. Both setData and fun call it, so a
// tap is judged by the flag at that moment.
bool canTakeTopAward()
{
    Person* player = PersonManager::shareManager()->getMe();
    return player && player->getCanTakeArenaTopAward();
}

void toast(const char* text)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text);
}

// Lets unique_ptr drop a reference instead of deleting, as the award is a reference-counted
// object.
struct AwardVRelease {
    void operator()(AwardV* award) const
    {
        if (award) award->release();
    }
};

}  // namespace

RankAwardCell* RankAwardCell::create()
{
    auto* cell = new RankAwardCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool RankAwardCell::init()
{
    if (!TableCell::init()) return false;
    m_claimable = false;
    m_claimed = false;
    return true;
}

bool RankAwardCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    return m_members.bind(name, node);
}

marmot::SEL_MenuHandler RankAwardCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "fun") return menu_selector(RankAwardCell::fun);
    if (selector == "callBackIcon") return menu_selector(RankAwardCell::callBackIcon);
    return nullptr;
}

void RankAwardCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    m_members.complete("RankAwardCell");
    if (m_members.m1) m_members.m1->setTouchPriority(0);
    // Hidden until setData knows whether the row shows a fragment.
    if (m_members.fragmentSprite) m_members.fragmentSprite->setVisible(false);
}

void RankAwardCell::setParentPanel(MMPanel* panel)
{
    m_parentPanel = panel;
}

// Uses the members without null checks, so call it only after complete has succeeded, as setData
// does.
void RankAwardCell::showClaimed()
{
    m_claimed = true;
    m_members.m_sGetSprite->setVisible(true);
    m_members.m_pBtn->setVisible(false);
    m_members.fl1->setVisible(false);
}

void RankAwardCell::setData(marmot::MMObject* object)
{
    auto* row = dynamic_cast<RewardRankData*>(object);
    // A null object is ignored silently and a wrong type is logged; either way the row keeps what
    // it showed before.
    if (row == nullptr) {
        if (object) marmot::MMLog("RankAwardCell: a row without an award record");
        return;
    }
    AwardRowMembers& m = m_members;
    // The code below uses the bound nodes unchecked, so an incomplete layout has to stop here.
    if (!m.complete("RankAwardCell")) return;
    m_kind = row->m_kind;
    ArenaManager* arena = ArenaManager::shareManager();

    m.releaseIconTexture();
    // Puts the row back to a neutral state, because the branches below set only what differs and a
    // second setData would otherwise inherit the claimed mark or fragment sign.
    m.fl1->setString("领取");
    m.m_sGetSprite->setVisible(false);
    m.m_pBtn->setVisible(true);
    m.fl1->setVisible(true);
    m_claimed = false;
    m_claimable = false;
    m_fragment = false;

    if (m_kind == 0) {
        const bool flag = canTakeTopAward();
        // Yesterday's rank 1 with the flag set gives an active button, rank 1 without it the
        // claimed mark, and rank 5 without it an inactive button. m_claimed and m_claimable stay
        // false for this kind, since fun asks for the flag itself.
        if (arena->m_yesterdayArenaRank == 1 && !flag) {
            // Yesterday's first place without the flag: taken.
            m.m_pBtn->setVisible(false);
            m.m_sGetSprite->setVisible(true);
            m.fl1->setVisible(false);
        } else {
            showBtnNormal(flag);
        }
        TemplateRecord companion;
        TemplateLookup::find(TemplateLookup::Companion, kTopAwardCompanion, companion);
        m.showIcon(UIHelper::getCodeByType(3, companion.code, kPortraitFolder));
        UIHelper::setQualityBgImage(companion.quality, m.m_sIconBG, m.head);
        m.name->setString(kFixedKinds[0].name);
        m.des->setString(kFixedKinds[0].description);
        // Type and id are kept for callBackIcon, which opens the detail from them without needing
        // the record.
        m_entityType = 10;
        m_entityId = kTopAwardCompanion;
        m_fragment = true;
    } else if (m_kind == 1 || m_kind == 2) {
        m.name->setString(kFixedKinds[m_kind].name);
        m.des->setString(kFixedKinds[m_kind].description);
        TemplateRecord item;
        TemplateLookup::find(TemplateLookup::Item, kPointsItem, item);
        m.showIcon(UIHelper::getCodeByType(3, item.code, kPortraitFolder));
        UIHelper::setQualityBgImage(item.quality, m.m_sIconBG, m.head);
        m_entityType = 7;
        m_entityId = kPointsItem;
    } else if (m_kind >= 3) {
        // The award built from the row's string is needed only in this branch; its texts are
        // copied out before the pointer releases it.
        std::unique_ptr<AwardV, AwardVRelease> award(UIHelper::getAwardV(row->awardStr));
        if (award) {
            m.name->setString((award->name + "X" + award->count).c_str());
            m.showIcon(award->icon);
            UIHelper::setQualityBgImage(award->quality, m.m_sIconBG, m.head);
            m_entityType = award->kind;
            m_entityId = award->typeId;
        } else {
            marmot::MMLog("RankAwardCell: row %s has no award", row->id.c_str());
            m.name->setString("");
        }
        m.des->setString(row->rankingDepict.c_str());
    }

    const int bit = ArenaManager::awardBitOfKind(m_kind);
    if (m_kind >= 1) {
        // Taken is tested before activated, so an award whose bit is set in both masks shows as
        // claimed.
        if (arena->isAwardTaken(bit)) {
            showClaimed();
        } else {
            // A kind past the masks' width has no bit: never claimable.
            if (m_kind >= 3 && bit >= 0) marmot::MMLog("%d test = %u", m_kind, 1u << bit);
            // Stored for fun, which reads this result and not the mask, so a mask change takes
            // effect only after another setData.
            m_claimable = ArenaManager::maskHas(arena->m_arenaAwardActivated, bit);
            showBtnNormal(m_claimable);
        }
    }
    // Only kind 0 sets m_fragment; the reset above hides the sign for the others.
    m.fragmentSprite->setVisible(m_fragment);
}

void RankAwardCell::fun(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    auto* arena = dynamic_cast<PKPanel*>(m_parentPanel);
    if (m_kind == 0) {
        if (!canTakeTopAward()) {
            toast("未满足领取条件");
            return;
        }
        // The list offset has to be saved before sending, because the answer reloads the table.
        // With a parent that is not a PKPanel the claim still goes out, just without a saved
        // position.
        if (arena) arena->savePositionBeforeUpdate();
        marmot::MMLog("发送msg==%s", "TakeTopArenaAward");
        GameManager::shareManager()->sendMessage("TakeTopArenaAward", false);
        return;
    }
    // Must precede the claimable test: a claimed row has m_claimable false and would otherwise get
    // the toast about unmet conditions.
    if (m_claimed) {
        toast("已经领取了！");
        return;
    }
    const int bit = ArenaManager::awardBitOfKind(m_kind);
    // A negative bit means the kind has no place in the masks and must not reach the command.
    if (!m_claimable || bit < 0) {
        toast("未满足领取条件！");
        return;
    }
    if (arena) arena->savePositionBeforeUpdate();
    // The command carries the bit number, not the mask value: bit 3 sends
    // "RetrieveFirstAchievedArenaAward 3", though setData logs it as 8.
    const std::string command = "RetrieveFirstAchievedArenaAward " + std::to_string(bit);
    marmot::MMLog("发送msg==%s", command.c_str());
    GameManager::shareManager()->sendMessage(command, false);
}

void RankAwardCell::callBackIcon(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    UIHelper::showInfoByEntityType(m_entityType, m_entityId, 2);
}

RankAwardCellLoader* RankAwardCellLoader::loader()
{
    auto* made = new RankAwardCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* RankAwardCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // Null when init fails, as create passes that on.
    return RankAwardCell::create();
}
