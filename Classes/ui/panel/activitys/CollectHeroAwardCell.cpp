/*
 * Draws one collection goal as a table row and acts on its button. The layout reader first binds
 * nodes and menu handlers by name, then setData fills them from a goal and records in m_reached
 * whether the requirement is met. That flag, together with the goal's collection type, picks both
 * the button's caption and what a press does: claim, open another screen or show a message. Rows
 * can be given a new goal at any time, so setData sets visibility both ways instead of relying on
 * the layout's defaults.
 */
#include "Classes/ui/panel/activitys/CollectHeroAwardCell.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/object/CollectHeroAward.h"
#include "Classes/ui/panel/activitys/ActivityPages.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

const marmot::mmColor3B kDark = {81, 59, 12};
// The figures stand out from the words in a warm red: the rows are cream,
// and cream letters in an outline would melt into them.
const marmot::mmColor3B kFigure = {196, 72, 16};

// A stroke of width 0 takes the outline off, so the colour stands alone on the cream row.
void figureColour(marmot::MMLabelTTF* label)
{
    label->setColor(kFigure);
    label->enableStroke(marmot::mmc3(0, 0, 0), 0);
}

}  // namespace

// Gives back the cell's references to its layout nodes, award and goal. A node that the layout did
// not name is still null, which the macro skips.
CollectHeroAwardCell::~CollectHeroAwardCell()
{
    MM_SAFE_RELEASE(m_item);
    MM_SAFE_RELEASE(m_itemBg);
    MM_SAFE_RELEASE(m_m1);
    MM_SAFE_RELEASE(m_s1);
    MM_SAFE_RELEASE(m_s2);
    MM_SAFE_RELEASE(m_desNode);
    MM_SAFE_RELEASE(m_progress);
    MM_SAFE_RELEASE(m_its);
    MM_SAFE_RELEASE(m_numLabel);
    MM_SAFE_RELEASE(m_fragmentSprite);
    MM_SAFE_RELEASE(m_award);
    MM_SAFE_RELEASE(m_goal);
}

CollectHeroAwardCell* CollectHeroAwardCell::create()
{
    auto* cell = new CollectHeroAwardCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

// Returning false for an unknown name tells the reader that the cell did not take the node. A new
// layout member needs a branch here and a release in the destructor.
bool CollectHeroAwardCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name,
                                                     marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "item") bindLayoutMember(m_item, node, name);
    else if (member == "itemBg") bindLayoutMember(m_itemBg, node, name);
    else if (member == "m1") bindLayoutMember(m_m1, node, name);
    else if (member == "s1") bindLayoutMember(m_s1, node, name);
    else if (member == "s2") bindLayoutMember(m_s2, node, name);
    else if (member == "desNode") bindLayoutMember(m_desNode, node, name);
    else if (member == "progress") bindLayoutMember(m_progress, node, name);
    else if (member == "its") bindLayoutMember(m_its, node, name);
    else if (member == "numLabel") bindLayoutMember(m_numLabel, node, name);
    else if (member == "fragmentSprite") bindLayoutMember(m_fragmentSprite, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler CollectHeroAwardCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                             const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "info") return menu_selector(CollectHeroAwardCell::info);
    if (selector == "lingqu") return menu_selector(CollectHeroAwardCell::lingqu);
    return nullptr;
}

// Both marks depend on the goal, so they stay hidden until setData has one to judge by.
void CollectHeroAwardCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_s2) m_s2->setVisible(false);
    if (m_fragmentSprite) m_fragmentSprite->setVisible(false);
}

void CollectHeroAwardCell::setData(marmot::MMObject* data)
{
    // Cleared before anything can return early, so that a row given no goal does not keep the
    // claimable state of its last one.
    m_reached = false;
    // Data of another type casts to null, and the method then returns before it touches the
    // labels.
    keepRecord(m_goal, dynamic_cast<CollectHeroAward*>(data));
    MM_SAFE_RELEASE(m_award);
    if (m_goal == nullptr) return;
    m_award = UIHelper::getAwardV(m_goal->awardString);
    if (m_desNode) showDes(m_desNode, m_goal->description);

    int progress = strtoi(m_goal->progress);
    const int requirement = strtoi(m_goal->requirement);
    // Progress beyond the requirement is cut down to it: 7 against 5 is shown from the figures 5
    // and 5, while 3 against 5 stays 3 and leaves m_reached false.
    if (progress >= requirement) {
        progress = requirement;
        m_reached = true;
    }
    if (m_progress) {
        if (m_reached) figureColour(m_progress);
        m_progress->setString((UIHelper::shownFigure(std::to_string(progress)) + " / " +
                                UIHelper::shownFigure(std::to_string(requirement)))
                                   .c_str());
    }
    // The taken mark replaces the button and its caption, so either the mark or the pair is
    // visible.
    if (m_s2) m_s2->setVisible(m_goal->taken);
    if (m_m1) m_m1->setVisible(!m_goal->taken);
    if (m_s1) m_s1->setVisible(!m_goal->taken);
    showBtnLabelByType(m_goal->collectionType, m_reached);
    // For a goal not yet taken this settles the colour, overriding the one set above: dark once
    // reached, the figure colour while still in progress.
    if (!m_goal->taken && m_progress) {
        if (m_reached) {
            m_progress->setColor(kDark);
            m_progress->enableStroke(marmot::mmc3(0, 0, 0), 0);
        } else {
            figureColour(m_progress);
        }
    }

    // The count and the fragment mark may still be showing for an earlier goal, so they are hidden
    // explicitly when there is no award.
    if (m_award == nullptr) {
        if (m_numLabel) m_numLabel->setVisible(false);
        if (m_fragmentSprite) m_fragmentSprite->setVisible(false);
        return;
    }
    if (m_its) m_its->setString((m_award->name + "X" + m_award->count).c_str());
    if (m_item) {
        // A frame name that is not in the cache gives null, and the sprite then keeps the frame it
        // has.
        if (marmot::MMSpriteFrame* frame =
                marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(m_award->icon.c_str()))
            m_item->setDisplayFrame(frame);
    }
    if (m_itemBg) UIHelper::setQualityBgImage(m_award->quality, m_itemBg, m_item);

    // The type is looked up as an item first. A result of "0" leads to a second lookup as a
    // currency, which can overwrite the same string; if it is still "0" after that, the label is
    // hidden instead of showing a zero.
    std::string owned = activity::itemHeld(m_award->typeId);
    if (owned == "0") activity::currencyHeld(m_award->typeId, &owned);
    if (m_numLabel) {
        m_numLabel->setString(owned.c_str());
        m_numLabel->setVisible(owned != "0");
    }
    if (m_fragmentSprite) m_fragmentSprite->setVisible(m_award->isSoulStone);
}

// Splits at each "|" and drops empty pieces: "a|5|b" gives a, 5 and b, "||a|" gives only a, and an
// empty text gives no segments at all.
std::vector<std::string> CollectHeroAwardCell::cutStrByNumber(const std::string& description)
{
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= description.size()) {
        size_t bar = description.find('|', start);
        // With no further bar the segment runs to the end of the text, and start then moves past
        // the size, which ends the loop. Left as npos, bar + 1 would wrap to 0 and the scan would
        // start over.
        if (bar == std::string::npos) bar = description.size();
        if (bar > start) segments.push_back(description.substr(start, bar - start));
        start = bar + 1;
    }
    return segments;
}

// One ASCII digit anywhere colours the whole segment as a figure, so the text's author must put
// bars around a number to set it apart from its words.
marmot::MMLabelTTF* CollectHeroAwardCell::createLabelByNum(const std::string& segment)
{
    marmot::MMLabelTTF* label = marmot::MMLabelTTF::create(segment.c_str(), "Helvetica", 24);
    if (segment.find_first_of("0123456789") != std::string::npos) {
        figureColour(label);
    } else {
        label->setColor(kDark);
    }
    return label;
}

void CollectHeroAwardCell::showDes(marmot::MMNode* desNode, const std::string& description)
{
    // The labels of the previous goal would otherwise stay underneath the new ones.
    desNode->removeAllChildren();
    float x = 0;
    int y = 0;
    bool first = true;
    for (const std::string& segment : cutStrByNumber(description)) {
        marmot::MMLabelTTF* label = createLabelByNum(segment);
        const marmot::MMSize size = label->getContentSize();
        // Half the first label's height becomes the centre line for the whole row, so later labels
        // of another height still line up with it. A first label 30 high puts every centre at 15.
        if (first) y = static_cast<int>(size.height / 2);
        first = false;
        label->setPosition(marmot::MMPoint(x + size.width / 2, static_cast<float>(y)));
        desNode->addChild(label);
        // Labels are placed by their centres, hence the half width above. The advance drops the
        // fraction: after a label 50.6 wide the next one begins at 50.
        x += static_cast<int>(size.width);
    }
}

void CollectHeroAwardCell::showBtnLabelByType(const std::string& collectionType, bool reached)
{
    if (m_s1 == nullptr) return;
    // A goal above the top-up kinds (an arena goal) is reached elsewhere: its
    // button only says so ("条件不足，不能领取"), and a top-up caption on it
    // read as "top up to finish it".
    const int kind = strtoi(collectionType);
    // Reached wins over the kind. The bounds 3 and 5 are repeated in lingqu and must change
    // together with it, or the caption would announce a different action from the one a press
    // takes.
    const char* caption = reached ? "领取" : kind <= 3 ? "抽卡" : kind <= 5 ? "充值" : "未达成";
    m_s1->setString(caption);
}

void CollectHeroAwardCell::lingqu(marmot::MMObject*)
{
    if (isConditionTrue() || m_goal == nullptr) return;
    if (m_reached) {
        // Only the request goes out; the row itself stays as it is until setData runs again with
        // the updated goal.
        GameManager::shareManager()->sendMessage("TakeCollectionAward " + std::to_string(m_goal->index));
        return;
    }
    // From here the goal is unreached, and the press leads to where progress is made: up to 3 the
    // shop, 4 and 5 the top-up screen, anything higher just the message.
    const int kind = strtoi(m_goal->collectionType);
    if (kind <= 3) {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(PanelType_Macket));
    } else if (kind <= 5) {
        activity::showRechargeFrom(ScrollPanelType_CollectHero);
    } else {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("条件不足，不能领取");
    }
}

void CollectHeroAwardCell::info(marmot::MMObject*)
{
    if (isConditionTrue() || m_award == nullptr) return;
    UIHelper::showInfoByEntityType(m_award->kind, m_award->typeId, 2);
}

CollectHeroAwardCellLoader* CollectHeroAwardCellLoader::loader()
{
    auto* loader = new CollectHeroAwardCellLoader();
    loader->autorelease();
    return loader;
}

// A cell whose init failed reaches the reader as null.
marmot::MMNode* CollectHeroAwardCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return CollectHeroAwardCell::create();
}
