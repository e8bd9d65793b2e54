/*
 * Shows up to two release candidates side by side and turns taps on them into selections. The
 * layout loader binds the two slot nodes first, then setData resets the per-slot state and
 * showNode fills each slot and records its id, merit and remaining count. callBackBtn works from
 * that recorded state and passes the result to the release panel, which does the bookkeeping. The
 * arrays m_remaining, m_ids and m_merits share the slot index 0 or 1 with the entries.
 */
#include "Classes/ui/panel/xianyou/XianyouSalvationCell.h"

#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "Classes/ui/panel/xianyou/XianyouSalvationPanel.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace {

// Used with getChildByTag on a slot node, so each value must equal the tag of that child in the
// layout. Both slots use the same numbers, which lets one showNode serve them both.
enum SlotChild { kBackground = 1, kPortrait = 2, kCountBg = 4, kHexagon = 5, kMark = 6, kName = 7, kCount = 8 };

}  // namespace

XianyouSalvationCell::XianyouSalvationCell()
{
    m_pSlotNodes = marmot::MMArray::create();
    m_pSlotNodes->retain();
}

// The parent panel is not released because setParentPanel takes no reference to it.
XianyouSalvationCell::~XianyouSalvationCell()
{
    MM_SAFE_RELEASE(m_pCell0);
    MM_SAFE_RELEASE(m_pCell1);
    MM_SAFE_RELEASE(m_pSlotNodes);
    marmot::MMLog("XianyouSalvationCell进入析构");
    MM_SAFE_RELEASE(m_pEntries);
}

XianyouSalvationCell* XianyouSalvationCell::create()
{
    auto* cell = new XianyouSalvationCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool XianyouSalvationCell::init()
{
    return true;
}

// Claims only the two slot names on this cell; false leaves any other name or target unhandled.
bool XianyouSalvationCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pCell0") bindLayoutMember(m_pCell0, node, name);
    else if (member == "m_pCell1") bindLayoutMember(m_pCell1, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler XianyouSalvationCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                             const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBtn") == 0) return menu_selector(XianyouSalvationCell::callBackBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler XianyouSalvationCell::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                           const char*)
{
    return nullptr;
}

// Relies on the members having been assigned by the time the layout is reported loaded; a slot the
// layout lacks is left out.
void XianyouSalvationCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pCell0) m_pSlotNodes->addObject(m_pCell0);
    if (m_pCell1) m_pSlotNodes->addObject(m_pCell1);
}

// Anything other than an array ends as an empty row with both slots hidden. With one entry, slot 1
// gets a null candidate and is hidden.
void XianyouSalvationCell::setData(marmot::MMObject* object)
{
    keepRecord(m_pEntries, dynamic_cast<marmot::MMArray*>(object));
    // A reused row still holds the values of its former candidates, and showNode returns early for
    // an empty slot, so both slots are reset first.
    for (int i = 0; i < 2; ++i) {
        m_remaining[i] = 1;
        m_ids[i] = "0";
        m_merits[i] = 0;
    }
    const unsigned int count = m_pEntries ? m_pEntries->count() : 0;
    for (int i = 0; i < 2; ++i) {
        Character* candidate =
            static_cast<unsigned int>(i) < count ? dynamic_cast<Character*>(m_pEntries->objectAtIndex(i)) : nullptr;
        showNode(getSlotNode(i), candidate, i);
    }
}

void XianyouSalvationCell::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = dynamic_cast<XianyouSalvationPanel*>(panel);
}

// Places the slot buttons one step below the given value, for example -130 for -129. Only menus
// that are direct children of a slot are reached.
void XianyouSalvationCell::setMenuTouchPriority(int priority)
{
    for (marmot::MMNode* slot : {m_pCell0, m_pCell1}) {
        marmot::MMArray* children = slot ? slot->getChildren() : nullptr;
        for (unsigned int i = 0; children && i < children->count(); ++i)
            if (auto* menu = dynamic_cast<marmot::MMMenu*>(children->objectAtIndex(i)))
                menu->setTouchPriority(priority - 1);
    }
}

Character* XianyouSalvationCell::getEntry(int slot) const
{
    // The negative test comes before the cast to unsigned, where -1 would turn into a huge index.
    if (m_pEntries == nullptr || slot < 0 || static_cast<unsigned int>(slot) >= m_pEntries->count()) return nullptr;
    return dynamic_cast<Character*>(m_pEntries->objectAtIndex(slot));
}

// Leaves the slot state untouched when the node or the candidate is null, so a caller that reuses
// the row must reset it beforehand, as setData does.
void XianyouSalvationCell::showNode(marmot::MMNode* node, Character* candidate, int slot)
{
    if (node == nullptr) return;
    node->setVisible(candidate != nullptr);
    if (candidate == nullptr) return;
    auto* portrait = dynamic_cast<marmot::MMSprite*>(node->getChildByTag(kPortrait));
    if (portrait) {
        const std::string frame = companionviews::headFrameName(candidate->code);
        marmot::MMSpriteFrameCache* cache = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
        marmot::MMSpriteFrame* shown = cache->spriteFrameByName(frame.c_str());
        // Falls back to a stock picture when the head frame is not cached; if that is missing too,
        // the portrait keeps its present frame.
        if (shown == nullptr) shown = cache->spriteFrameByName("magic001_b.png");
        if (shown) portrait->setDisplayFrame(shown);
    }
    UIHelper::setQualityBgFrame(candidate->quality, dynamic_cast<marmot::MMSprite*>(node->getChildByTag(kBackground)),
                                portrait);
    if (auto* hexagon = dynamic_cast<marmot::MMSprite*>(node->getChildByTag(kHexagon))) {
        const std::string name = UIHelper::getQualityOfHexagonBg(candidate->quality);
        if (auto* frame = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str()))
            hexagon->setDisplayFrame(frame);
    }
    if (auto* name = dynamic_cast<marmot::MMLabelTTF*>(node->getChildByTag(kName)))
        name->setString(candidate->name.c_str());
    marmot::MMNode* mark = node->getChildByTag(kMark);
    auto* countLabel = dynamic_cast<marmot::MMLabelTTF*>(node->getChildByTag(kCount));
    marmot::MMNode* countBg = node->getChildByTag(kCountBg);
    if (mark) mark->setVisible(candidate->getSelected());
    m_ids[slot] = candidate->instanceId;
    if (auto* stone = dynamic_cast<SoulNPC*>(candidate)) {
        // Parsed from the raw count, not from the label, so the tap logic does not depend on how
        // shownFigure writes the number.
        m_remaining[slot] = strtoi(stone->count);
        m_merits[slot] = strtoi(stone->spiritMeritNum);
        if (countLabel) {
            countLabel->setString(UIHelper::shownFigure(stone->count).c_str());
            // Made visible again explicitly, since the same slot may have shown a companion
            // before, and that branch hides the count.
            countLabel->setVisible(true);
        }
        if (countBg) countBg->setVisible(true);
    } else {
        m_remaining[slot] = 1;
        m_merits[slot] = strtoi(candidate->cardMeritNum);
        if (countLabel) countLabel->setVisible(false);
        if (countBg) countBg->setVisible(false);
    }
}

void XianyouSalvationCell::callBackBtn(marmot::MMObject* sender)
{
    if (isConditionTrue()) return;
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (button == nullptr) return;
    // Both buttons share this handler and differ by tag: 100 gives slot 0 and 101 gives slot 1;
    // other tags are rejected below.
    const int slot = button->getTag() - 100;
    marmot::MMLog("tag == %d,index == %d", button->getTag(), slot);
    if (slot < 0 || slot > 1 || m_pEntries == nullptr || static_cast<unsigned int>(slot) >= m_pEntries->count())
        return;
    auto* candidate = dynamic_cast<Character*>(m_pEntries->objectAtIndex(slot));
    marmot::MMNode* node = getSlotNode(slot);
    if (candidate == nullptr || node == nullptr) return;
    marmot::MMNode* mark = node->getChildByTag(kMark);
    bool selected = false;
    int kind = 0;
    if (auto* stone = dynamic_cast<SoulNPC*>(candidate)) {
        // With a count of 3 the panel's picker takes over and nothing changes here. With a count
        // of 1 the stone is taken at once and m_remaining drops to 0, so a second tap stops at the
        // next check.
        if (m_remaining[slot] > 1) {
            if (m_pParentPanel) m_pParentPanel->showSalvationCountInfo(stone->typeId);
            return;
        }
        if (m_remaining[slot] <= 0) return;
        m_remaining[slot] = 0;
        stone->setSelected(true);
        if (mark) mark->setVisible(true);
        if (auto* countLabel = dynamic_cast<marmot::MMLabelTTF*>(node->getChildByTag(kCount)))
            countLabel->setString("0");
        selected = true;
        kind = 1;
    } else {
        candidate->setSelected(!candidate->getSelected());
        const bool wasEmpty = m_remaining[slot] == 0;
        // Flips between 1 and 0: from 1 it becomes 0 and the tap is reported as selected, from 0
        // it becomes 1 and is reported as deselected.
        m_remaining[slot] = (m_remaining[slot] + 1) % 2;
        if (mark) mark->setVisible(!wasEmpty);
        selected = !wasEmpty;
        kind = 0;
    }
    if (m_pParentPanel == nullptr) return;
    // kind tells the panel which sort of record the id and merit belong to: 1 for a stone, 0 for a
    // companion. The id is handed over before the merit is shown.
    m_pParentPanel->dealWithData(m_ids[slot], kind, selected);
    m_pParentPanel->updateUI(m_merits[slot], kind, selected);
}

XianyouSalvationCellLoader* XianyouSalvationCellLoader::loader()
{
    auto* loader = new XianyouSalvationCellLoader();
    loader->autorelease();
    return loader;
}

// Hands the layout reader an autoreleased cell, so whoever takes the node must retain it to keep
// it.
marmot::MMNode* XianyouSalvationCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return XianyouSalvationCell::create();
}
