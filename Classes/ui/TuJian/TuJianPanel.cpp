/*
 * Shows a collection book: a panel with an overall count and progress bar above a scroll view
 * whose container holds six quality blocks of five-portrait rows. Layout members are bound by name
 * first; then each onNodeLoaded does the real work. The content must have counted and sized its
 * blocks before the panel places the container and has the rows loaded. Rows find their companions
 * in PersonManager's lists by group and index, and taps leave as posted messages. Blocks run from
 * the top tier down while counts are stored by quality, so the code converts with 5 - i.
 */
#include "Classes/ui/TuJian/TuJianPanel.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMFloat.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace {

// Rounds up to whole rows of five: 5 gives 9 / 5 = 1 and 6 gives 10 / 5 = 2. Zero or a negative
// count gives no row.
int rowsFor(int count)
{
    return count <= 0 ? 0 : (count + 4) / 5;
}

std::string ratioText(int owned, int total)
{
    return std::to_string(owned) + "/" + std::to_string(total);
}

}  // namespace

// ---- The list content ----

TuJianCellOriginal::~TuJianCellOriginal()
{
    // Gives back the reference held for each bound member. Slots the layout never filled are still
    // null and are skipped.
    for (int i = 0; i < kGroups; ++i) {
        MM_SAFE_RELEASE(nodeNPC[i]);
        MM_SAFE_RELEASE(node[i]);
        MM_SAFE_RELEASE(layer[i]);
        MM_SAFE_RELEASE(jm[i]);
        MM_SAFE_RELEASE(num[i]);
    }
}

TuJianCellOriginal* TuJianCellOriginal::create()
{
    auto* content = new TuJianCellOriginal();
    if (!content->init()) {
        delete content;
        return nullptr;
    }
    // The pool now holds the only reference, so a caller must add the content to a parent or
    // retain it to keep it.
    content->autorelease();
    return content;
}

bool TuJianCellOriginal::init()
{
    return marmot::MMLayer::init();
}

void TuJianCellOriginal::onEnter()
{
    marmot::MMLayer::onEnter();
}

void TuJianCellOriginal::onExit()
{
    marmot::MMLayer::onExit();
}

bool TuJianCellOriginal::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* n)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    for (int i = 0; i < kGroups; ++i) {
        // Layout names count from 1 and the arrays from 0: "node3" fills node[2], which is the
        // block of quality 5 - 2 = 3.
        const std::string number = std::to_string(i + 1);
        // Whole names are compared, not prefixes, so "nodeNPC1" can't be taken for "node1"
        // whatever the order of the tests.
        if (member == "nodeNPC" + number) bindLayoutMember(nodeNPC[i], n, name);
        else if (member == "node" + number) bindLayoutMember(node[i], n, name);
        else if (member == "layer" + number) bindLayoutMember(layer[i], n, name);
        else if (member == "jm" + number) bindLayoutMember(jm[i], n, name);
        else if (member == "PhotoNum" + number) bindLayoutMember(num[i], n, name);
        else continue;
        return true;
    }
    return false;
}

marmot::SEL_MenuHandler TuJianCellOriginal::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TuJianCellOriginal::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                          const char*)
{
    return nullptr;
}

void TuJianCellOriginal::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    PersonManager* people = PersonManager::shareManager();
    Person* me = people->getMe();
    marmot::MMArray* owned = me ? me->getNpcList() : nullptr;
    // Tiers 0 to 4 are counted by comparing quality as text: a companion with quality "3" adds to
    // ownCount[3]. Entries that are not a Character, or whose quality is any other text, are left
    // out. Without a player or a list the counts stay 0.
    for (int q = 0; q < 5; ++q) {
        ownCount[q] = 0;
        const std::string quality = std::to_string(q);
        for (unsigned int k = 0; owned && k < owned->count(); ++k) {
            auto* npc = dynamic_cast<Character*>(owned->objectAtIndex(k));
            if (npc && npc->quality == quality) ++ownCount[q];
        }
    }
    ownCount[5] = people->getTJShenOwnCount(5);
    // Starts again from 0 because the loop adds to it; a second load would otherwise count every
    // tier twice.
    allCount = 0;
    // Rows follow the size of the whole tier, not what is owned, so missing companions get a
    // masked portrait too: a tier of 12 needs 3 rows.
    for (int q = 0; q < kGroups; ++q) {
        typeCount[q] = people->getTJCountByType(q);
        allCount += typeCount[q];
        lineCount[q] = rowsFor(typeCount[q]);
    }
    // The top tier shows only the companions the player owns.
    lineCount[5] = rowsFor(people->getTJShenOwnCount(5));
    // Label i belongs to block i, so num[0] shows tier 5. With 2 owned of 8 it reads "2/8".
    for (int i = 0; i < kGroups; ++i)
        if (num[i]) num[i]->setString(ratioText(ownCount[5 - i], typeCount[5 - i]).c_str());
    // Needs lineCount and ownCount from above. The height it sets is what the panel later uses to
    // place the container.
    layoutContentTujian();
    setMenuTouchPriority(-131);
}

void TuJianCellOriginal::layoutContentTujian()
{
    cellHeight = kRowHeight;
    titleHeight = kTitleHeight;
    int rows = 0;
    for (int q = 0; q < kGroups; ++q) rows += lineCount[q];
    // An empty lower block keeps its title's height as free space at the
    // bottom; only an empty top tier gives its height up.
    const float height = titleHeight * (ownCount[5] != 0 ? 6 : 5) + rows * cellHeight;
    // With an owned top tier and 12 rows in all, the height is 64 * 6 + 12 * 136 = 2016. This has
    // to be the full height, since the blocks below are placed downward from it.
    setContentSize(marmot::MMSize(kWidth, height));
    float offset = 0;
    for (int i = 0; i < kGroups; ++i) {
        const int r = lineCount[5 - i];
        // An empty block is hidden and adds nothing to offset, so the next block moves up into its
        // place.
        if (r < 1) {
            if (nodeNPC[i]) nodeNPC[i]->setVisible(false);
            continue;
        }
        // For a block of 2 rows e is 272: the block and its background become 336 high, the title
        // bar goes to y 336 and the row layer, 272 high, to y 272.
        const float e = r * cellHeight;
        if (nodeNPC[i]) nodeNPC[i]->setContentSize(marmot::MMSize(kWidth, e + titleHeight));
        if (jm[i]) jm[i]->setContentSize(marmot::MMSize(kWidth, e + titleHeight));
        if (node[i]) node[i]->setPositionY(e + titleHeight);
        if (layer[i]) {
            layer[i]->setContentSize(marmot::MMSize(kWidth, e));
            layer[i]->setPositionY(e);
        }
        // offset is the height used so far, this block included, so it must grow before the
        // position is set. In a content 2016 high, a first block of 336 is placed at y 1680 and
        // the next one below it.
        offset += e + titleHeight;
        if (nodeNPC[i]) nodeNPC[i]->setPosition(marmot::MMPoint(0, height - offset));
    }
}

void TuJianCellOriginal::cellContentDisplay(marmot::extension::MMScrollView* scrollView)
{
    // Call this once for each content, after layoutContentTujian: it adds rows without removing
    // earlier ones, and it reads the layer heights and cellHeight set there.
    for (int i = 0; i < kGroups; ++i) {
        const int group = 5 - i;
        if (layer[i] == nullptr) continue;
        const float h = layer[i]->getContentSize().height;
        for (int k = 0; k < lineCount[group]; ++k) {
            auto* row = dynamic_cast<TuJianCell*>(
                UIHelper::getCCBLayer("mmb/", "TuJianCell", TuJianCellLoader::loader(), nullptr));
            // Leaves the whole method, not just this block: if the row layout can't be loaded
            // once, the remaining blocks stay without rows as well.
            if (row == nullptr) {
                marmot::MMLog("TuJianCellOriginal: the layout TuJianCell gave no row");
                return;
            }
            layer[i]->addChild(row);
            // Row 0 is the top one. In a layer of 2 rows h is 272, so the rows stand at y 136 and
            // y 0.
            row->setPosition(marmot::MMPoint(0, h - cellHeight * (k + 1)));
            row->setData(row, group, k);
            // callBackBtn reads the list offset through this scroll view and posts no position
            // when it is null.
            row->setParentScrollView(scrollView);
        }
    }
}

void TuJianCellOriginal::setMenuTouchPriority(int priority)
{
    for (marmot::MMLayer* group : layer)
        if (group) group->setTouchPriority(priority);
}

TuJianCellOriginalLoader* TuJianCellOriginalLoader::loader()
{
    auto* loader = new TuJianCellOriginalLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TuJianCellOriginalLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TuJianCellOriginal::create();
}

// ---- One row ----

TuJianCell::~TuJianCell()
{
    for (int s = 0; s < kSlots; ++s) {
        MM_SAFE_RELEASE(m_pIconBtn[s]);
        MM_SAFE_RELEASE(mIcons[s]);
        MM_SAFE_RELEASE(mNames[s]);
        MM_SAFE_RELEASE(mFrames[s]);
        MM_SAFE_RELEASE(mMask[s]);
    }
}

TuJianCell* TuJianCell::create()
{
    auto* row = new TuJianCell();
    if (!row->init()) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

bool TuJianCell::init()
{
    return true;
}

void TuJianCell::onEnter()
{
    TableCell::onEnter();
}

bool TuJianCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* n)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    for (int s = 0; s < kSlots; ++s) {
        // The buttons are numbered from 0, the rest from 1.
        if (member == "m_pIconBtn" + std::to_string(s)) bindLayoutMember(m_pIconBtn[s], n, name);
        else if (member == "icon" + std::to_string(s + 1)) bindLayoutMember(mIcons[s], n, name);
        else if (member == "name" + std::to_string(s + 1)) bindLayoutMember(mNames[s], n, name);
        else if (member == "frame" + std::to_string(s + 1)) bindLayoutMember(mFrames[s], n, name);
        else if (member == "mask" + std::to_string(s + 1)) bindLayoutMember(mMask[s], n, name);
        else continue;
        return true;
    }
    return false;
}

marmot::SEL_MenuHandler TuJianCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    // One handler is enough for all the buttons of a row, because setData stores each portrait's
    // list index in the button's tag.
    if (std::strcmp(name, "callBackBtn") == 0) return menu_selector(TuJianCell::callBackBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TuJianCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void TuJianCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    for (marmot::MMSprite* mask : mMask) {
        if (mask == nullptr) continue;
        // setData gives the icons 100, so a mask that shares its icon's parent is drawn over it.
        mask->setZOrder(101);
        mask->setVisible(true);
    }
}

void TuJianCell::setMenuTouchPriority(int priority)
{
    marmot::MMMenu* menu = nullptr;
    // Takes the menu of the first bound button that sits in one and expects the row's buttons to
    // share it. The cast assigns menu inside the test, so menu is still null after the loop when
    // no button has a menu parent.
    for (marmot::MMMenuItemImage* button : m_pIconBtn)
        if (button && (menu = dynamic_cast<marmot::MMMenu*>(button->getParent()))) break;
    if (menu == nullptr) return;
    menu->setTouchPriority(priority);
    if (menu->getParent() == this) {
        m_touchPriority = priority;
        // Touch is switched off and on again so that a row already listening is registered anew
        // with the changed priority.
        if (isTouchEnabled()) {
            setTouchEnabled(false);
            setTouchEnabled(true);
        }
    } else if (auto* parent = dynamic_cast<marmot::MMLayer*>(menu->getParent())) {
        // When the menu sits in a layer between itself and the row, that layer takes the priority
        // and the row keeps its own.
        parent->setTouchPriority(priority);
    }
}

void TuJianCell::setData(marmot::MMObject*, int group, int row)
{
    marmot::MMArray* list = PersonManager::shareManager()->getNPCArray(group);
    // Kept for callBackBtn, which must look the tag up in the same group's list.
    mType = group;
    Person* me = PersonManager::shareManager()->getMe();
    const unsigned int count = list ? list->count() : 0;
    for (int s = 0; s < kSlots; ++s) {
        // Shown again first, because the tests below only ever hide the mask.
        if (mMask[s]) mMask[s]->setVisible(true);
        // n is the portrait's position counted from 1: row 2, slot 3 gives 2 * 5 + 3 + 1 = 14,
        // which is list index 13. The slot is used only if the list has at least 14 entries.
        const unsigned int n = static_cast<unsigned int>(row * kSlots + s + 1);
        if (count < n) {
            for (marmot::MMNode* part : std::initializer_list<marmot::MMNode*>{mNames[s], mIcons[s], mFrames[s],
                                                                             m_pIconBtn[s], mMask[s]})
                if (part) part->setVisible(false);
            continue;
        }
        auto* shown = dynamic_cast<Character*>(list->objectAtIndex(n - 1));
        if (shown == nullptr || shown->typeId == "0") {
            // A placeholder entry ends the row; the slots after it keep
            // whatever they showed.
            for (marmot::MMNode* part :
                 std::initializer_list<marmot::MMNode*>{m_pIconBtn[s], mIcons[s], mNames[s], mFrames[s]})
                if (part) part->setVisible(false);
            return;
        }
        if (m_pIconBtn[s]) {
            m_pIconBtn[s]->setVisible(true);
            // The tag is the index in the whole group list, not the slot, so a tap needs no row
            // number.
            m_pIconBtn[s]->setTag(static_cast<int>(n - 1));
        }
        if (mNames[s]) mNames[s]->setString(shown->name.c_str());
        if (mIcons[s]) {
            companionviews::showHeadFrame(mIcons[s], shown->code);
            mIcons[s]->setZOrder(100);
        }
        UIHelper::setQualityBgFrame(shown->quality, mFrames[s], mIcons[s]);
        UIHelper::setQualityBgImage(shown->quality, m_pIconBtn[s], mIcons[s]);
        // The top tier is never masked. In the other groups the mask goes only if the player has
        // this typeId; without a player every portrait stays masked.
        if (mMask[s] && (group == 5 || (me && me->isHavaNPC(shown->typeId)))) mMask[s]->setVisible(false);
    }
}

void TuJianCell::callBackBtn(marmot::MMObject* sender)
{
    if (isConditionTrue()) return;
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    marmot::MMArray* list = PersonManager::shareManager()->getNPCArray(mType);
    // The list is fetched anew on each tap, so the tag is checked against its present length. The
    // negative test comes before the cast, which would turn -1 into a huge unsigned number.
    if (button == nullptr || list == nullptr || button->getTag() < 0 ||
        static_cast<unsigned int>(button->getTag()) >= list->count())
        return;
    auto* shown = dynamic_cast<Character*>(list->objectAtIndex(button->getTag()));
    if (shown == nullptr) return;
    // Copied, so the message below doesn't depend on the list entry staying alive.
    const std::string id = shown->typeId;
    // Posted before the page request, so the offset is read while the list is still in place.
    if (m_parentScrollView)
        companionviews::post("tujianPosY", marmot::MMFloat::create(getParentScorllViewOffset().y));
    // The message is a pair in fixed order, page number first and companion id second.
    // TuJianPanel::onEnter posts the same shape with page 39.
    marmot::MMArray* pageAndId = marmot::MMArray::create();
    pageAndId->addObject(marmot::MMInteger::create(38));
    pageAndId->addObject(marmot::MMString::create(id));
    companionviews::post("showTujian", pageAndId);
}

TuJianCellLoader* TuJianCellLoader::loader()
{
    auto* loader = new TuJianCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TuJianCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TuJianCell::create();
}

// ---- The panel ----

TuJianPanel::~TuJianPanel()
{
    // m_expProgressTimer is not released here, because this class never retained it.
    MM_SAFE_RELEASE(TuJianNode);
    MM_SAFE_RELEASE(m_iconNode);
    MM_SAFE_RELEASE(m_close);
    MM_SAFE_RELEASE(m_pScale9Bg);
    MM_SAFE_RELEASE(m_expProgress);
    MM_SAFE_RELEASE(m_TuJianNums);
    MM_SAFE_RELEASE(m_TuJianScrollView);
}

TuJianPanel* TuJianPanel::create()
{
    auto* panel = new TuJianPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool TuJianPanel::init()
{
    if (!marmot::MMLayer::init()) return false;
    setPanelType(PanelType_Tujian);
    // Holds only until onNodeLoaded sets -132 for the panel and its scroll view.
    setTouchPriority(-129);
    return true;
}

void TuJianPanel::onEnter()
{
    GameInfo* info = GameInfo::getInstance();
    // Both the index 3 and an id are needed. The id is copied before the two values are reset, and
    // they are reset before the post, so entering the panel again doesn't open the page a second
    // time.
    if (info->getTujianFromIndex() == 3 && !info->getCurTujianNpcId().empty()) {
        const std::string id = info->getCurTujianNpcId();
        info->setTujianFromIndex(-1);
        info->setCurTujianNpcId("");
        marmot::MMArray* pageAndId = marmot::MMArray::create();
        pageAndId->addObject(marmot::MMInteger::create(39));
        pageAndId->addObject(marmot::MMString::create(id));
        companionviews::post("showTujian", pageAndId);
    }
    marmot::MMLayer::onEnter();
}

void TuJianPanel::onExit()
{
    marmot::MMLayer::onExit();
}

bool TuJianPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* n)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    // The strings must match the layout, not the fields: "close" fills m_close and "expProgress"
    // fills m_expProgress.
    if (member == "TuJianNode") bindLayoutMember(TuJianNode, n, name);
    else if (member == "iconNode") bindLayoutMember(m_iconNode, n, name);
    else if (member == "close") bindLayoutMember(m_close, n, name);
    else if (member == "m_pScale9Bg") bindLayoutMember(m_pScale9Bg, n, name);
    else if (member == "expProgress") bindLayoutMember(m_expProgress, n, name);
    else if (member == "TuJianNums") bindLayoutMember(m_TuJianNums, n, name);
    else if (member == "m_TuJianScrollView") bindLayoutMember(m_TuJianScrollView, n, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TuJianPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "onCloseBtn") == 0) return menu_selector(TuJianPanel::onCloseBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TuJianPanel::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

TuJianCellOriginal* TuJianPanel::getContent() const
{
    // Null when no scroll view is bound or when its container is some other kind of node; callers
    // have to check.
    return m_TuJianScrollView ? dynamic_cast<TuJianCellOriginal*>(m_TuJianScrollView->getContainer()) : nullptr;
}

void TuJianPanel::standTall(float lift, float viewHeight)
{
    // The layout is drawn for 960 points, where the list is 690 high. A tall
    // window's 895-point list does not fit between the bottom menu and the
    // header there: the header (title, count, bar, close button) rises by half
    // the extra height, under the top menu, the background grows to the
    // window, and the list hangs under the header's bar.
    if (TuJianNode == nullptr) return;
    marmot::MMArray* children = TuJianNode->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
        // Only children above the node's origin rise; those at or below y 0 keep their place.
        if (child->getPositionY() > 0) child->setPositionY(child->getPositionY() + lift);
    }
    if (m_close) m_close->setPositionY(m_close->getPositionY() + lift);
    if (m_pScale9Bg) {
        const marmot::MMSize size = m_pScale9Bg->getPreferredSize();
        // lift is half the extra window height, so the background grows by twice that: on a window
        // of 1136 points lift is 88 and the background gains 176.
        m_pScale9Bg->setPreferredSize(marmot::MMSize(size.width, size.height + 2 * lift));
    }
    // The progress timer is preferred as the bar to measure from; the layout's sprite serves when
    // no timer was made.
    marmot::MMNode* bar = m_expProgressTimer != nullptr ? static_cast<marmot::MMNode*>(m_expProgressTimer)
                                                         : static_cast<marmot::MMNode*>(m_expProgress);
    // boundingBox is in the coordinates of the bar's parent, hence the check that this parent is
    // TuJianNode.
    if (m_TuJianScrollView && bar && bar->getParent() == TuJianNode) {
        const float gap = 4;
        // Puts the view's top edge 4 points under the bar: with the bar's lower edge at 300 and a
        // view of 895, y becomes 300 - 4 - 895 = -599. It has to follow the loop above, which may
        // just have lifted the bar.
        m_TuJianScrollView->setPositionY(bar->boundingBox().getMinY() - gap - viewHeight);
    }
}

void TuJianPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    PersonManager* people = PersonManager::shareManager();
    int total = 0;
    for (int q = 0; q < TuJianCellOriginal::kGroups; ++q) total += people->getTJCountByType(q);
    Person* me = people->getMe();
    // One entry is taken off for the player's own character: a list of 13 counts as 12 owned, and
    // out of 48 the label reads "12/48" and the bar stands at 25 %.
    const int owned = me && me->getNpcList() ? static_cast<int>(me->getNpcList()->count()) - 1 : 0;
    if (m_TuJianNums) m_TuJianNums->setString(ratioText(owned, total).c_str());

    m_expProgressTimer = UIHelper::createProgressTimerFor(m_expProgress);
    if (m_expProgressTimer) {
        // An empty book is 0 % done, not a division by zero.
        m_expProgressTimer->setPercentage(total > 0 ? static_cast<float>(owned) / total * 100 : 0);
        // Draw order counts only between siblings, so the bar goes to 0 and the text to 1 only if
        // they share a parent. This keeps the count readable on top of the bar.
        if (m_TuJianNums && m_TuJianNums->getParent() && m_expProgressTimer->getParent() == m_TuJianNums->getParent()) {
            m_TuJianNums->getParent()->reorderChild(m_expProgressTimer, 0);
            m_TuJianNums->getParent()->reorderChild(m_TuJianNums, 1);
        }
    }

    const float windowHeight = marmot::MMDirector::sharedDirector()->getWinSize().height;
    // There are just two list heights: a window of 1000 points still gets 690, and 895 starts at
    // 1136.
    const float viewHeight = windowHeight >= 1136 ? 895 : 690;
    TuJianCellOriginal* content = getContent();
    if (m_TuJianScrollView) {
        m_TuJianScrollView->setVisible(true);
        m_TuJianScrollView->setViewSize(marmot::MMSize(TuJianCellOriginal::kWidth, viewHeight));
        m_TuJianScrollView->setBounceable(true);
        m_TuJianScrollView->setClippingToBounds(true);
        // Lines the content's top up with the view's top, so the book opens at the highest tier. A
        // content of 2016 in a view of 690 gets y 690 - 2016 = -1326.
        if (marmot::MMNode* container = m_TuJianScrollView->getContainer())
            container->setPositionY(viewHeight - container->getContentSize().height);
    }
    // The second test leaves out windows between 960 and 1136 points, which keep the 690 list and
    // the header where the layout put it.
    if (windowHeight > 960 && viewHeight > 690) standTall((windowHeight - 960) / 2, viewHeight);
    // The content was reached through the scroll view, so the scroll view can't be null in this
    // branch.
    if (content) content->cellContentDisplay(m_TuJianScrollView);
    else marmot::MMLog("TuJianPanel: the scroll view holds no book content");
    setMenuTouchPriority(-132);
    // Keeps the automatic layout from being applied a second time if the panel is loaded again.
    if (!m_laidOut) {
        m_laidOut = true;
        AutoLayer::shared()->setAutoLayout(this, AutoLayer::shared()->getScaleX(), 960);
    }
}

void TuJianPanel::setContainerPosY(float y)
{
    // Call this after onNodeLoaded, which sets the container to the top of the list and would
    // overwrite an earlier position.
    if (y == 0 || m_TuJianScrollView == nullptr) return;
    if (marmot::MMNode* container = m_TuJianScrollView->getContainer()) container->setPositionY(y);
}

void TuJianPanel::setMenuTouchPriority(int priority)
{
    // The close menu and the row layers are not changed here; getCloseMenu gives access to the
    // former.
    setTouchPriority(priority);
    if (m_TuJianScrollView) m_TuJianScrollView->setTouchPriority(priority);
}

void TuJianPanel::onCloseBtn(marmot::MMObject*)
{
    // Replaces an offset that a portrait tap may have posted; 0 is the value setContainerPosY
    // ignores.
    companionviews::post("tujianPosY", marmot::MMFloat::create(0));
    // The host keeps no screen under the book: without the one it was opened
    // from, its bars would frame an empty panel until the player picks one.
    const int back = m_openedFrom >= 0 && m_openedFrom != PanelType_Tujian ? m_openedFrom : PanelType_Interface;
    // Removal may drop the last reference and delete the panel. That is why back is worked out
    // beforehand and the post after it uses only this local value.
    removeFromParentAndCleanup(true);
    companionviews::post("uiChangePanel", marmot::MMInteger::create(back));
}

TuJianPanelLoader* TuJianPanelLoader::loader()
{
    auto* loader = new TuJianPanelLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TuJianPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // Null when init fails; create has already deleted the panel in that case.
    return TuJianPanel::create();
}
