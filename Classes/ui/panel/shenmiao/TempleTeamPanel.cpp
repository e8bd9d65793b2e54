/*
 * Builds the companion choice and carries its result to the protector layer. setShowType resets
 * the mark, filters the player's companions into m_candidates, lays out one cell and one tap
 * sprite per candidate and adds the two buttons. Row number, candidate index and child tags share
 * one numbering, through which upSelect and sortCallBack find a row's cell and companion. A tap
 * stores the companion in m_selected; makeSureChange passes its ids to the parent and closes the
 * panel, while cancelChange drops it. init has to succeed before setShowType, which uses the array
 * made there.
 */
#include "Classes/ui/panel/shenmiao/TempleTeamPanel.h"

#include <cstdlib>
#include <string>

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TalentManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/shenmiao/TempleRun_protect.h"
#include "Classes/ui/panel/shenmiao/TempleTeamCell.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

using marmot::MMPoint;
using marmot::MMSize;

// Lower numbers are asked first: the buttons at -750 come before the list at -601, the tap sprites
// at -600 and the panel itself at -552.
constexpr int kTapPriority = -600;
constexpr int kButtonPriority = -750;

// Builds a bold label at a position; the caller still has to add it to a node, or the autoreleased
// label goes away.
marmot::MMLabelTTF* caption(const char* text, float size, MMPoint at)
{
    marmot::MMLabelTTF* label = marmot::MMLabelTTF::create(text, "Helvetica-Bold", size);
    label->setPosition(at);
    return label;
}

}  // namespace

TempleTeamPanel::~TempleTeamPanel()
{
    marmot::MMLog("TempleTeamPanel进入析构");
    // Null when the base init failed, since create() deletes the panel before the array is made.
    if (m_candidates) {
        m_candidates->removeAllObjects();
        m_candidates->release();
    }
    MM_SAFE_RELEASE(m_selected);
}

TempleTeamPanel* TempleTeamPanel::create()
{
    auto* panel = new TempleTeamPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool TempleTeamPanel::init()
{
    if (!MMPanel::init()) return false;
    m_candidates = marmot::MMArray::create();
    // create() returns an autoreleased array; without this retain it would be gone before
    // setShowType fills it. The destructor gives the reference back.
    m_candidates->retain();
    setTouchEnabled(true);
    setPanelTouchPriority(-512);
    setTakesAllTouches(true);
    setPanelType(PanelType_TempleTeam);
    return true;
}

void TempleTeamPanel::onEnter()
{
    MMPanel::onEnter();
    if (TopMenu* top = TopMenu::getInstance()) top->setBtnTouchEnable(false);
}

void TempleTeamPanel::onExit()
{
    MMPanel::onExit();
    if (TopMenu* top = TopMenu::getInstance()) top->setBtnTouchEnable(true);
}

// Null for an index outside the array, so -1 or the tag of a stray sender yields no companion
// instead of a bad read.
NPC* TempleTeamPanel::candidateAt(int index) const
{
    if (m_candidates == nullptr || index < 0 || index >= static_cast<int>(m_candidates->count())) return nullptr;
    return dynamic_cast<NPC*>(static_cast<marmot::MMObject*>(m_candidates->objectAtIndex(index)));
}

marmot::extension::MMScrollView* TempleTeamPanel::getList()
{
    return dynamic_cast<marmot::extension::MMScrollView*>(getChildByTag(kListTag));
}

// Cells and tap sprites are siblings in the scroll container, told apart by tag: row 2 has its tap
// sprite at tag 2 and its cell at tag 102.
TempleTeamCell* TempleTeamPanel::getCell(int row)
{
    marmot::extension::MMScrollView* list = getList();
    marmot::MMNode* container = list ? list->getContainer() : nullptr;
    return container ? dynamic_cast<TempleTeamCell*>(container->getChildByTag(kCellTagBase + row)) : nullptr;
}

marmot::MMSprite* TempleTeamPanel::getTapSprite(int row)
{
    marmot::extension::MMScrollView* list = getList();
    marmot::MMNode* container = list ? list->getContainer() : nullptr;
    return container ? dynamic_cast<marmot::MMSprite*>(container->getChildByTag(row)) : nullptr;
}

void TempleTeamPanel::setShowType()
{
    // A build starts with nothing marked, so a companion kept from an earlier choice can't be
    // confirmed by accident.
    m_selectedRow = -1;
    MM_SAFE_RELEASE_NULL(m_selected);
    if (getListHead()) getListHead()->setOneNodeInfo("更换历练伙伴");

    // The frame is hollow and the panel covers the protector view: an opaque
    // ground keeps the view's title and slots from showing between the rows.
    marmot::MMLayerColor* ground = marmot::MMLayerColor::create(marmot::mmColor4B{0, 0, 0, 255}, 640, 1138);
    // The panel's origin is the middle of the 640 x 1138 design area, so the lower left corner
    // lies at (-320, -569). The negative z orders stack ground, background and band, in that
    // order, below the other children.
    ground->setPosition(MMPoint(-320, -569));
    addChild(ground, -11);
    if (auto* background = marmot::extension::MMScale9Sprite::create("image/ui/common/disable/bg_19.png")) {
        background->setPreferredSize(MMSize(640, 1138));
        addChild(background, -10);
    }
    if (marmot::MMSprite* band = marmot::MMSprite::createWithSpriteFrameName("bg_059.png")) {
        band->setPosition(MMPoint(0, 220));
        addChild(band, -9);
    }
    // Replaces the -512 set in init.
    setPanelTouchPriority(-552);
    setTouchPriority(-552);

    if (ListHeadLayer* head = getListHead()) {
        // The header calls sortCallBack on this panel when its sort toggle is used; the panel has
        // to outlive that registration or take the header down with it, as it does for its own
        // children.
        head->setSortInfo(this, nullptr, static_cast<ListHeadLayer::SortSelector>(&TempleTeamPanel::sortCallBack),
                          false);
        head->setSortMenuTouchPriority(kButtonPriority);
    }

    m_candidates->removeAllObjects();
    Person* me = PersonManager::shareManager()->getMe();
    marmot::MMArray* bench = me ? me->getUnEquipNpcList(false, 1) : nullptr;
    TalentManager* talents = Singleton<TalentManager>::getInstance();
    // Without a player or a bench list the loop does not run, and the panel ends up in the
    // no-candidate state.
    for (unsigned i = 0; bench && i < bench->count(); ++i) {
        auto* npc = dynamic_cast<NPC*>(static_cast<marmot::MMObject*>(bench->objectAtIndex(i)));
        if (npc == nullptr) continue;
        // position is text: "0" converts to 0 and passes, "2" means the companion is placed and is
        // left out. Companions already serving as protector (inhufa) are skipped, and the talent
        // check keeps those who can complete a link in the team.
        if (std::atoi(npc->position.c_str()) < 1 && !npc->inhufa && talents->canActivePerfectMatchInTeam(npc))
            m_candidates->addObject(npc);
    }

    const int n = static_cast<int>(m_candidates->count());
    if (n > 0) {
        const MMPoint c = SmartRes::sharedRes()->getCenter();
        marmot::MMLayer* container = marmot::MMLayer::create();
        marmot::extension::MMScrollView* list = marmot::extension::MMScrollView::create(MMSize(640, 610), container);
        addChild(list, 100, kListTag);
        for (int i = 0; i < n; ++i) {
            auto* cell = dynamic_cast<TempleTeamCell*>(
                UIHelper::getCCBLayer("mmb/", "TempleTeamCell", TempleTeamCellLoader::loader(), nullptr));
            // A row that fails to load is left out, but its index stays used: later rows keep
            // their tags and heights, so tag and candidate index still agree.
            if (cell == nullptr) {
                marmot::MMLog("TempleTeamPanel: the row layout does not load");
                continue;
            }
            cell->setData(candidateAt(i));
            // Rows are placed by their centres from the top down, as y grows upwards. With 3 rows
            // of 152 the container is 456 high and the centres are at 380, 228 and 76.
            const MMPoint at(c.x, kRowHeight * n - 76 - kRowHeight * i);
            extool::MMSpriteEx* tap = extool::MMSpriteEx::create();
            tap->initWithSpriteFrameName("bt_999.png");
            tap->setScaleX(2.8f);
            // A hit area only: drawn, it would hide the row's link captions.
            tap->setOpacity(0);
            tap->setTouchPriority(kTapPriority);
            tap->setSelectorWithTarget(this, static_cast<extool::MMSpriteEx::TapSelector>(&TempleTeamPanel::upSelect),
                                       false);
            // Ties the tap sprite to the list and to the rectangle of the visible list area, whose
            // lower edge, 170, matches the list position set below.
            tap->setParentScrollView(list, marmot::MMRect(0, 170, 640, 606));
            tap->setTouchEnable(true);
            tap->setPosition(at);
            // upSelect reads the row back from this tag, so it must equal the index in
            // m_candidates.
            tap->setTag(i);
            cell->setTag(kCellTagBase + i);
            cell->setParentPanel(this);
            cell->setMenuTouchPriority(kTapPriority);
            cell->setPosition(at);
            cell->setParentScrollView(list);
            // The tap sprite goes above the cell at z order 10, covering the same row centre.
            container->addChild(tap, 10);
            container->addChild(cell, 0);
        }
        // Content and view size must both be set before minContainerOffset is read further down.
        // With 5 rows the content is 760 high against a view of 610, so the offset is -150 and the
        // list opens at its top row.
        container->setContentSize(MMSize(640, kRowHeight * n));
        list->setViewSize(MMSize(640, 610));
        list->setTouchPriority(-601);
        list->setDirection(marmot::extension::kMMScrollViewDirectionVertical);
        // Converts the screen position (0, 170) to the panel's centred coordinates by subtracting
        // the screen centre.
        list->setPosition(MMPoint(-c.x, 170 - c.y));
        list->setContentOffset(list->minContainerOffset(), false);
    } else {
        showZeroCommand();
    }

    // Both buttons and their captions shift by the same offset, so that they stay aligned.
    const float g = AutoLayer::shared()->getGlobalOffset();
    auto button = [this](marmot::SEL_MenuHandler handler, float x, float y) {
        marmot::MMMenuItemSprite* item = marmot::MMMenuItemSprite::create(
            marmot::MMSprite::createWithSpriteFrameName("bt_normal_020.png"),
            marmot::MMSprite::createWithSpriteFrameName("bt_down_020.png"), this, handler);
        item->setScaleX(0.65f);
        item->setPosition(MMPoint(x, y));
        return item;
    };
    marmot::MMMenu* menu = marmot::MMMenu::create(button(menu_selector(TempleTeamPanel::makeSureChange), 140, -352 + g),
                                                  button(menu_selector(TempleTeamPanel::cancelChange), -140, -352 + g),
                                                  nullptr);
    menu->setPosition(MMPoint(0, 0));
    menu->setTouchPriority(kButtonPriority);
    addChild(menu);
    const struct {
        const char* text;
        float x;
    } captions[] = {{"确定", 140}, {"关闭", -140}};
    // The captions are separate labels over the buttons, added after the menu so that they are
    // drawn on top; their x values must match the items' 140 and -140.
    for (const auto& c : captions) {
        marmot::MMLabelTTF* label = caption(c.text, 26, MMPoint(c.x, -352 + g));
        label->setColor(marmot::mmc3(255, 255, 255));
        label->disableStroke();
        addChild(label);
    }
}

// Shows the notice in place of the list. The buttons are still built afterwards, because
// confirming in this state opens the market.
void TempleTeamPanel::showZeroCommand()
{
    if (auto* notice = marmot::extension::MMScale9Sprite::create("image/ui/common/disable/bg_023.png")) {
        notice->setPreferredSize(MMSize(608, 108));
        notice->setPosition(MMPoint(0, 30));
        addChild(notice, 100);
    }
    marmot::MMLabelTTF* label = caption("没有可激活上阵伙伴绝配的伙伴，是否\n去寻找新伙伴？", 30, MMPoint(0, 30));
    label->setColor(marmot::mmc3(233, 206, 184));
    addChild(label, 101);
}

void TempleTeamPanel::upSelect(marmot::MMObject* sender)
{
    auto* sprite = dynamic_cast<marmot::MMNode*>(sender);
    if (sprite == nullptr) return;
    const int row = sprite->getTag();
    if (TempleTeamCell* cell = getCell(row)) cell->selected(0);
    m_selectedRow = row;
    // m_selected is an owned reference, so it is replaced through keepRecord, not by plain
    // assignment. The companion thus survives a later change of the candidate array.
    keepRecord(m_selected, candidateAt(row));
    marmot::MMLog("队列面板的cell被点击,序号为:%d，伙伴名为%s,id为%s", row, m_selected ? m_selected->name.c_str() : "",
                  m_selected ? m_selected->instanceId.c_str() : "");
}

void TempleTeamPanel::makeSureChange(marmot::MMObject*)
{
    if (m_candidates == nullptr || m_candidates->count() == 0) {
        // The market replaces the screen; the panel goes with it.
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(PanelType_Macket));
        return;
    }
    // With candidates but no marked row, confirming just closes the panel.
    if (m_selected != nullptr) {
        if (auto* protect = dynamic_cast<TempleRun_protect*>(getParent()))
            protect->changeProtectView(m_selected->instanceId, m_selected->typeId);
        else
            marmot::MMLog("TempleTeamPanel: no protector layer to hand %s to", m_selected->instanceId.c_str());
        // Released only after the hand-over, which passes strings that belong to this companion.
        MM_SAFE_RELEASE_NULL(m_selected);
    }
    // Comes last, as removal may drop the final reference to the panel.
    removeFromParentAndCleanup(true);
}

void TempleTeamPanel::cancelChange(marmot::MMObject*)
{
    MM_SAFE_RELEASE_NULL(m_selected);
    removeFromParentAndCleanup(true);
}

void TempleTeamPanel::sortCallBack(marmot::MMNode*, void* order)
{
    // One candidate or none has no order to change.
    if (m_candidates == nullptr || m_candidates->count() <= 1) return;
    auto* text = static_cast<marmot::MMString*>(order);
    // A missing order becomes -1, which is passed on to the sort as the type.
    const int type = text ? std::atoi(text->getCString()) : -1;
    Maths::sort(m_candidates, type);
    // The cells stay where they are and are refilled from the reordered array, so tags, positions
    // and tap sprites need no update.
    for (int i = 0; i < static_cast<int>(m_candidates->count()); ++i) {
        if (TempleTeamCell* cell = getCell(i)) cell->setData(candidateAt(i));
    }
    // The mark stays on its row: the confirmed companion is the one it now shows.
    if (m_selectedRow >= 0) keepRecord(m_selected, candidateAt(m_selectedRow));
}
