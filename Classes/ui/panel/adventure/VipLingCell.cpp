/*
 * Draws one level award and sends its claim. setData keeps the record, chooses between the VIP
 * line and the companion block, and then fills in the level and the button; the opt methods read
 * m_award and rely on setData having checked it. A tap reaches onLingqu through the menu selector,
 * which either sends the claim at once or parks the award's index in m_pendingIndex until
 * pinJiaCallback picks it up. Children missing from the layout are created on the first draw and
 * tagged, so later draws of the same row find and update them.
 */
#include "Classes/ui/panel/adventure/VipLingCell.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/VipAwardV.h"
#include "Classes/ui/panel/adventure/AdventurePages.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Compared as text with the award's level, so the level must be written exactly like this to
// match.
const char kReviewLevel[] = "25";

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

void sendClaim(int index)
{
    // The award's index is the message's only argument: index 3 sends "TakeLevelAchievementAward
    // 3".
    GameManager::shareManager()->sendMessage("TakeLevelAchievementAward " + std::to_string(index));
}

}  // namespace

VipLingCell::~VipLingCell()
{
    // A claim still waiting for the review prompt is dropped with the row.
    centre()->removeAllObservers(this);
    MM_SAFE_RELEASE(m_npcNode);
    MM_SAFE_RELEASE(m_vipNode);
    MM_SAFE_RELEASE(m_levelNode);
    MM_SAFE_RELEASE(m_btnNode);
    MM_SAFE_RELEASE(m_award);
}

VipLingCell* VipLingCell::create()
{
    auto* cell = new VipLingCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool VipLingCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "npcNode") bindLayoutMember(m_npcNode, node, "npcNode");
    else if (member == "vipNode") bindLayoutMember(m_vipNode, node, "vipNode");
    else if (member == "levelNode") bindLayoutMember(m_levelNode, node, "levelNode");
    else if (member == "btnNode") bindLayoutMember(m_btnNode, node, "btnNode");
    else return false;
    return true;
}

marmot::SEL_MenuHandler VipLingCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    // Handlers are resolved only for this row as the target; another target or an unknown name
    // gets null.
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "onLingqu") return menu_selector(VipLingCell::onLingqu);
    if (selector == "onIcon") return menu_selector(VipLingCell::onIcon);
    return nullptr;
}

void VipLingCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

void VipLingCell::setData(marmot::MMObject* data)
{
    // An object of another type becomes null here and is treated like missing data.
    auto* award = dynamic_cast<VipAwardV*>(data);
    keepRecord(m_award, award);
    // Past this point m_award is set, which the opt methods below need since they read it without
    // a check of their own.
    if (m_award == nullptr) return;
    // An award without a companion has an empty id or "0"; it is drawn as a VIP row.
    const bool vipRow = m_award->npcId.empty() || m_award->npcId == "0";
    // Both blocks are set on each call because a row can be given another kind of award later, and
    // the block of the earlier one must then disappear.
    if (m_vipNode) m_vipNode->setVisible(vipRow);
    if (m_npcNode) m_npcNode->setVisible(!vipRow);
    if (vipRow) {
        optVipNode();
    } else {
        optNpcNode();
    }
    optLevelNode();
    optBtnNode();
}

void VipLingCell::optLevelNode()
{
    auto* label = m_levelNode ? dynamic_cast<marmot::MMLabelTTF*>(m_levelNode->getChildByTag(0)) : nullptr;
    if (label) label->setString(UIHelper::shownFigure(m_award->level).c_str());
}

void VipLingCell::optBtnNode()
{
    // The levels are compared as numbers, since as text "9" would rank above "10". A player
    // exactly at the award's level gets the enabled look.
    adventure::setClaimLook(adventure::claimButtonIn(m_btnNode), adventure::playerLevel() >= strtoi(m_award->level));
}

marmot::MMNode* VipLingCell::createNormalNode(const std::string& text)
{
    auto* node = marmot::MMNode::create();
    marmot::MMLabelTTF* label = marmot::MMLabelTTF::create(text.c_str(), "Helvetica", 18);
    label->setAnchorPoint(marmot::MMPoint(0, 0.5f));
    label->setColor(marmot::mmc3(132, 71, 0));
    node->addChild(label);
    // The node takes the label's size because optVipNode places the next piece by this width; a
    // plain node would report zero.
    node->setContentSize(label->getContentSize());
    return node;
}

marmot::MMNode* VipLingCell::createExtentionNode(const std::string& text)
{
    auto* node = marmot::MMNode::create();
    marmot::MMLabelTTF* label = marmot::MMLabelTTF::create(text.c_str(), "Helvetica", 22);
    label->setAnchorPoint(marmot::MMPoint(0, 0.5f));
    label->setColor(marmot::mmc3(255, 250, 236));
    label->enableStroke(marmot::mmc3(92, 61, 1), 2);
    // Tag 1 is how optVipNode finds the amount again when the row is redrawn.
    node->addChild(label, 0, 1);
    marmot::MMSize size = label->getContentSize();
    // Without the sprite frame the node holds just the label, and its size stays that of the
    // label.
    if (marmot::MMSprite* ingot = marmot::MMSprite::createWithSpriteFrameName("bg_016.png")) {
        ingot->setScale(0.85f);
        ingot->setAnchorPoint(marmot::MMPoint(0, 0.5f));
        ingot->setPositionX(size.width);
        node->addChild(ingot);
        // The content size ignores scaling, so the factor is applied by hand. A label 60 wide and
        // a picture 40 wide give 60 + 0.85 * 40 = 94.
        size.width = ingot->getPositionX() + 0.85f * ingot->getContentSize().width;
    }
    node->setContentSize(size);
    return node;
}

void VipLingCell::optVipNode()
{
    marmot::MMNode* block = m_vipNode ? m_vipNode->getChildByTag(1) : nullptr;
    if (block == nullptr) return;
    if (auto* title = dynamic_cast<marmot::MMLabelTTF*>(block->getChildByTag(0)))
        title->setString(m_award->vipExpTitle.c_str());
    // Tag 1 in the block marks a line that already exists. It is either a label itself or a node
    // holding the amount label under tag 1, as createExtentionNode builds it. In both cases the
    // text is replaced and the method returns, since going on would add a second set of labels
    // over the first.
    if (marmot::MMNode* line = block->getChildByTag(1)) {
        if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(line)) {
            label->setString(UIHelper::shownFigure(m_award->vipExp).c_str());
        } else if (auto* amount = dynamic_cast<marmot::MMLabelTTF*>(line->getChildByTag(1))) {
            amount->setString(UIHelper::shownFigure(m_award->vipExp).c_str());
        }
        return;
    }
    // First draw without a line in the layout: the pieces are laid from left to right, each
    // starting 5 after the end of the one before. If the first is 160 wide, the second starts at
    // -140 + 160 + 5 = 25. The fourth goes back to x -140, 20 lower.
    marmot::MMNode* first = createNormalNode("领取奖励后立即获得");
    first->setPosition(marmot::MMPoint(-140, 9));
    block->addChild(first);
    marmot::MMNode* second = createExtentionNode(m_award->vipExp);
    second->setPosition(marmot::MMPoint(first->getPositionX() + first->getContentSize().width + 5, first->getPositionY()));
    // Tagged 1 so that the next call takes the update path above.
    block->addChild(second, 0, 1);
    marmot::MMNode* third = createNormalNode("并享");
    third->setPosition(
        marmot::MMPoint(second->getPositionX() + second->getContentSize().width + 5, second->getPositionY()));
    block->addChild(third);
    marmot::MMNode* fourth = createNormalNode("受VIP玩家种种特权");
    fourth->setPosition(marmot::MMPoint(first->getPositionX(), first->getPositionY() - 20));
    block->addChild(fourth);
}

void VipLingCell::optHeadNode(marmot::MMNode* head)
{
    if (head == nullptr) return;
    Character* companion = PersonManager::shareManager()->getCharacterByType(m_award->npcId);
    if (companion == nullptr) {
        marmot::MMLog("VipLingCell: no companion %s", m_award->npcId.c_str());
        return;
    }
    auto* frame = dynamic_cast<marmot::MMSprite*>(head->getChildByTag(0));
    auto* portrait = dynamic_cast<marmot::MMSprite*>(head->getChildByTag(1));
    const std::string name = UIHelper::getCodeByType(3, companion->code, "image/element/character/renwu/");
    if (portrait) {
        // The frame is looked up first and a missing one is skipped, which leaves the portrait
        // with the picture it has.
        if (marmot::MMSpriteFrame* picture =
                marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str()))
            portrait->setDisplayFrame(picture);
    }
    if (frame) UIHelper::setNpcQualityBgFrame(companion->quality, frame, portrait);
}

void VipLingCell::optNpcNode()
{
    if (m_npcNode == nullptr) return;
    optHeadNode(m_npcNode->getChildByTag(0));
    marmot::MMNode* block = m_npcNode->getChildByTag(1);
    if (block == nullptr) return;
    Character* companion = PersonManager::shareManager()->getCharacterByType(m_award->npcId);
    if (auto* name = dynamic_cast<marmot::MMLabelTTF*>(block->getChildByTag(0)))
        name->setString(companion ? companion->name.c_str() : "");
    auto* synopsis = dynamic_cast<marmot::MMLabelTTF*>(block->getChildByTag(1));
    // Created once and added under tag 1, where the lookup above finds it on the next draw.
    if (synopsis == nullptr) {
        synopsis = marmot::MMLabelTTF::create("", "Helvetica", 22);
        synopsis->setColor(marmot::mmc3(81, 59, 12));
        synopsis->setAnchorPoint(marmot::MMPoint(0, 1));
        synopsis->setPosition(marmot::MMPoint(-140, 28));
        // Width 270 with height 0 wraps the text and lets the label grow as tall as it needs; with
        // the anchor at the top left it grows downwards.
        synopsis->setDimensions(marmot::MMSize(270, 0));
        synopsis->setHorizontalAlignment(marmot::kMMTextAlignmentLeft);
        block->addChild(synopsis, 0, 1);
    }
    synopsis->setString(m_award->discipleSynopsis.c_str());
}

void VipLingCell::onLingqu(marmot::MMObject*)
{
    if (isConditionTrue() || m_award == nullptr) return;
    // The level is tested here as well as in optBtnNode, so a tap on a row below its level brings
    // a hint instead of a claim.
    if (adventure::playerLevel() < strtoi(m_award->level)) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("请努力提升等级，领取丰厚奖励");
        return;
    }
    if (!GameInfo::getInstance()->PingjiaClosed && m_award->level == kReviewLevel) {
        if (m_pendingIndex >= 0) return;  // the prompt is already up for this row
        // Holds the index rather than the record, because setData may replace m_award before the
        // prompt reports back.
        m_pendingIndex = m_award->index;
        StoreUtils::shareUtils()->givePingjia();
        centre()->addObserver(this, callfuncO_selector(VipLingCell::pinJiaCallback), "pinJiaCallback", nullptr);
        return;
    }
    sendClaim(m_award->index);
}

void VipLingCell::pinJiaCallback(marmot::MMObject*)
{
    // The observer serves one claim. Removing it here keeps a later prompt, raised by another row,
    // from calling this one.
    centre()->removeObserver(this, "pinJiaCallback");
    const int index = m_pendingIndex;
    // Reset before sending, so the row no longer counts as waiting and can start a new claim.
    m_pendingIndex = -1;
    if (index >= 0) sendClaim(index);
}

void VipLingCell::onIcon(marmot::MMObject*)
{
    if (isConditionTrue() || m_award == nullptr) return;
    UIHelper::showInfoByEntityType(10, m_award->npcId, 2);
}

VipLingCellLoader* VipLingCellLoader::loader()
{
    auto* loader = new VipLingCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* VipLingCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return VipLingCell::create();
}
