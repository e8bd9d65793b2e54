/*
 * Draws one day of the newcomer awards and handles its claim and detail taps. setData keeps the
 * row's record and fills the day label, the claim button and the award slots from it; onLingqu and
 * onIcon later read that same record, so they act on the row last set. Awards are stored as
 * strings and parsed into a temporary AwardV each time one is needed, which the cell releases
 * after use.
 */
#include "Classes/ui/panel/adventure/NoviceWelfareCell.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/object/NoviceWelfareData.h"
#include "Classes/ui/panel/adventure/AdventurePages.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

NoviceWelfareCell::~NoviceWelfareCell()
{
    MM_SAFE_RELEASE(m_btnNode);
    MM_SAFE_RELEASE(m_awardNode);
    MM_SAFE_RELEASE(m_desNode);
    // The record is held by the cell from setData on, so it is given back here with the layout
    // nodes.
    MM_SAFE_RELEASE(m_data);
}

NoviceWelfareCell* NoviceWelfareCell::create()
{
    auto* cell = new NoviceWelfareCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool NoviceWelfareCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "desNode") bindLayoutMember(m_desNode, node, "desNode");
    else if (member == "awardNode") bindLayoutMember(m_awardNode, node, "awardNode");
    else if (member == "btnNode") bindLayoutMember(m_btnNode, node, "btnNode");
    else return false;
    return true;
}

marmot::SEL_MenuHandler NoviceWelfareCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "onLingqu") return menu_selector(NoviceWelfareCell::onLingqu);
    if (selector == "onIcon") return menu_selector(NoviceWelfareCell::onIcon);
    return nullptr;
}

std::string NoviceWelfareCell::countText(const std::string& count)
{
    // The division drops the remainder: "25000" gives 2 and reads "数量:2万". "9999" gives 0, so the
    // text of the count is shown unchanged.
    const int tenThousands = strtoi(count) / 10000;
    if (tenThousands >= 1) return WordFormat::format("数量:%d万", {tenThousands});
    return WordFormat::format("数量:%s", {count});
}

void NoviceWelfareCell::setData(marmot::MMObject* data)
{
    // An object of another type becomes null in the cast, so the code below never treats it as a
    // day record.
    auto* day = dynamic_cast<NoviceWelfareData*>(data);
    keepRecord(m_data, day);
    if (m_data == nullptr) return;

    auto* dayLabel = m_desNode ? dynamic_cast<marmot::MMLabelTTF*>(m_desNode->getChildByTag(0)) : nullptr;
    if (dayLabel) dayLabel->setString(UIHelper::shownFigure(std::to_string(m_data->dayIndex)).c_str());
    if (m_btnNode) m_btnNode->setVisible(true);
    // claimButtonIn may return null for a layout without the button, which setClaimLook ignores.
    // This sets the look alone; onLingqu tests canTake itself.
    adventure::setClaimLook(adventure::claimButtonIn(m_btnNode), m_data->canTake);

    // Slot tag i shows award string i, and onIcon uses the same match in reverse. A slot missing
    // from the layout is skipped and the later ones are still filled.
    for (int i = 0; i < NoviceWelfareData::kAwards; ++i) {
        marmot::MMNode* slot = m_awardNode ? m_awardNode->getChildByTag(i) : nullptr;
        if (slot == nullptr) continue;
        // "0" marks a place without an award. The slot is hidden rather than left alone, since it
        // may still show an award from a row set earlier.
        if (m_data->awardStrs[i] == "0") {
            slot->setVisible(false);
            continue;
        }
        // The cell owns this object and releases it at the end of the pass, after its last field
        // has been read. The null branch has nothing to release.
        AwardV* award = UIHelper::getAwardV(m_data->awardStrs[i]);
        if (award == nullptr) {
            slot->setVisible(false);
            continue;
        }
        // Undoes the hiding that an earlier row may have left on this slot.
        slot->setVisible(true);
        auto* frame = dynamic_cast<marmot::MMSprite*>(slot->getChildByTag(0));
        auto* icon = dynamic_cast<marmot::MMSprite*>(slot->getChildByTag(1));
        auto* count = dynamic_cast<marmot::MMLabelTTF*>(slot->getChildByTag(4));
        marmot::MMSpriteFrameCache* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
        marmot::MMSpriteFrame* picture = frames->spriteFrameByName(award->icon.c_str());
        // An icon that is not in the cache is replaced by the stock item picture; if that is
        // absent too, the sprite stays as it is.
        if (picture == nullptr) picture = frames->spriteFrameByName("item025_b.png");
        if (icon && picture) icon->setDisplayFrame(picture);
        if (frame) UIHelper::setQualityBgFrame(award->quality, frame, icon);
        if (count) count->setString(countText(award->count).c_str());
        award->release();
    }
}

void NoviceWelfareCell::onLingqu(marmot::MMObject*)
{
    if (isConditionTrue() || m_data == nullptr) return;
    // Tested here because the disabled look does not stop the button from being tapped; a day that
    // cannot be taken yet gets a toast and nothing is sent.
    if (!m_data->canTake) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("明天登录游戏，领取丰厚奖励");
        return;
    }
    // The day index follows the command after a space, so day 3 sends "TakeNewcomerAward 3". The
    // record is not changed here, so the button keeps its look until setData runs again.
    GameManager::shareManager()->sendMessage("TakeNewcomerAward " + std::to_string(m_data->dayIndex));
}

void NoviceWelfareCell::onIcon(marmot::MMObject* sender)
{
    if (isConditionTrue() || m_data == nullptr) return;
    auto* node = dynamic_cast<marmot::MMNode*>(sender);
    marmot::MMNode* slot = node ? UIHelper::getParentEach(node, 2) : nullptr;
    if (slot == nullptr) return;
    const int index = slot->getTag();
    // The range tests come first, because the array is read in the last part of the same
    // condition.
    if (index < 0 || index >= NoviceWelfareData::kAwards || m_data->awardStrs[index] == "0") return;
    AwardV* award = UIHelper::getAwardV(m_data->awardStrs[index]);
    if (award == nullptr) return;
    UIHelper::showInfoByEntityType(award->kind, award->typeId, 2);
    // Released only after the call above has taken the kind and type id from it.
    award->release();
}

NoviceWelfareCellLoader* NoviceWelfareCellLoader::loader()
{
    // Autoreleased, so whoever keeps the loader beyond the current pool must retain it.
    auto* loader = new NoviceWelfareCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* NoviceWelfareCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // Has the reader build the layout's root as this cell class, whose members and handlers it
    // then resolves by name.
    return NoviceWelfareCell::create();
}
