/*
 * Shows the tower's floor award and passes control on once the player confirms. All its figures
 * come from the shared LiudaoManager, which must be up to date before the layer enters the scene,
 * because onEnter copies them into the labels. onSure answers by posting a notification that
 * LiudaoLayer observes, so this layer does not know its parent.
 */
#include "Classes/ui/panel/liudao/LiudaoAward.h"

#include <cstdio>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Liudao.h"
#include "extensions/GUI/MMControlExtension/MMControlButton.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Lower than the tower page's -512, so the confirm button is asked about a touch before the page
// is.
const int kButtonPriority = -522;

// Gives null for a null parent, a missing child or a child of another type, so callers test the
// result before writing.
marmot::MMLabelTTF* labelOf(marmot::MMNode* parent, int tag)
{
    return parent ? dynamic_cast<marmot::MMLabelTTF*>(parent->getChildByTag(tag)) : nullptr;
}

}  // namespace

LiudaoAward* LiudaoAward::create()
{
    return make<LiudaoAward>();
}

LiudaoAward::~LiudaoAward()
{
    MM_SAFE_RELEASE(m_infoNode);
    MM_SAFE_RELEASE(m_startNode);
    MM_SAFE_RELEASE(m_awardNode);
}

bool LiudaoAward::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "infoNode") bindLayoutMember(m_infoNode, node, name);
    else if (member == "startNode") bindLayoutMember(m_startNode, node, name);
    else if (member == "awardNode") bindLayoutMember(m_awardNode, node, name);
    else return false;
    return true;
}

marmot::extension::SEL_CCControlHandler LiudaoAward::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                                    const char* name)
{
    if (target == this && name && std::string(name) == "onSure") return cccontrol_selector(LiudaoAward::onSure);
    return nullptr;
}

// LiudaoLayer keeps this layer and adds it again for later awards, so filling at entry replaces
// the figures of the last one.
void LiudaoAward::onEnter()
{
    marmot::MMNode::onEnter();
    optInfoNode();
    optStartNode();
    optAwardNode();
}

// baseCoin is already text. An unknown level id empties the label.
void LiudaoAward::optInfoNode()
{
    LiudaoManager* manager = LiudaoManager::shareManager();
    Liudao* level = manager->getLvByID(manager->m_levelId);
    if (auto* coin = labelOf(m_infoNode, 1)) coin->setString(level ? level->baseCoin.c_str() : "");
}

// m_levelIndex is the floor after the five just closed: 6 gives "1-5" and 11 gives "6-10".
void LiudaoAward::optStartNode()
{
    LiudaoManager* manager = LiudaoManager::shareManager();
    char text[48];
    std::snprintf(text, sizeof text, "第 %d-%d", manager->m_levelIndex - 5, manager->m_levelIndex - 1);
    if (auto* range = labelOf(m_startNode, 0)) range->setString(text);
    std::snprintf(text, sizeof text, "%d", manager->m_starsForAward);
    if (auto* stars = labelOf(m_startNode, 1)) stars->setString(text);
}

void LiudaoAward::optAwardNode()
{
    if (m_awardNode == nullptr) return;
    LiudaoManager* manager = LiudaoManager::shareManager();
    ItemManager* items = ItemManager::shareManager();
    if (marmot::MMNode* coin = m_awardNode->getChildByTag(0))
        optHeadNode(coin, items->getItemByType("40001"), manager->m_awardCoin);
    if (marmot::MMNode* merit = m_awardNode->getChildByTag(1))
        optHeadNode(merit, items->getItemByType("40003"), manager->m_awardMerit);
    // The confirm button sits one level deeper than the heads: child 0 of the node with tag 2.
    marmot::MMNode* holder = m_awardNode->getChildByTag(2);
    if (auto* sure = holder ? dynamic_cast<marmot::extension::MMControlButton*>(holder->getChildByTag(0)) : nullptr)
        sure->setTouchPriority(kButtonPriority);
}

// The amount is written even without an item template, so the player still sees what was granted.
// The frame is looked up before use, and the icon keeps its layout picture when the cache does not
// have it.
void LiudaoAward::optHeadNode(marmot::MMNode* head, const sClient::Item* item, int amount)
{
    auto* background = dynamic_cast<marmot::MMSprite*>(head->getChildByTag(0));
    auto* icon = dynamic_cast<marmot::MMSprite*>(head->getChildByTag(1));
    if (item == nullptr) {
        marmot::MMLog("LiudaoAward: no item template for the award head");
    } else {
        const std::string frame = UIHelper::getCodeByType(1, item->code, "image/element/character/renwu/");
        if (icon && marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()))
            icon->initWithSpriteFrameName(frame.c_str());
        UIHelper::setNpcQualityBgFrame(item->quality, background, icon);
    }
    char text[24];
    std::snprintf(text, sizeof text, "%d", amount);
    if (auto* label = labelOf(head, 4)) label->setString(text);
}

// The post runs its observers before it returns, so the page has already changed when the flag is
// cleared. LiudaoLayer takes this layer off its parent during that call but holds its own
// reference, so the object outlives it. Clearing the flag makes the next confirmation lead to the
// floor view.
void LiudaoAward::onSure(marmot::MMObject*, unsigned int)
{
    LiudaoManager* manager = LiudaoManager::shareManager();
    marmot::MMNotificationCenter* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    if (manager->m_buffPending) {
        centre->postNotification("uiLiudaoPlayBuf");
        manager->m_buffPending = false;
    } else {
        centre->postNotification("uiLiudaoPlay");
    }
}
