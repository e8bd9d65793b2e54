/*
 * Shows the player's announcements as a scrolling list inside the shared frame and lets a cell
 * lead to another panel. onNodeLoaded sets up the frame and an empty scroll view, onEnter fetches
 * the player's list, and setData loads a cell from its layout for each record and stacks the cells
 * from the bottom up. Tag 0 on the scroll view links these steps, since no member points to it. A
 * cell's button posts the panel change and then climbs the parents to remove the popup.
 */
#include "Classes/ui/tips/announcements/GongGao.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Announce.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/tips/announcements/NoticeText.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

using marmot::extension::MMScrollView;

GongGao* GongGao::create()
{
    auto* popup = new GongGao();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

GongGao::~GongGao()
{
    marmot::MMLog("GongGao进入析构");
}

bool GongGao::init()
{
    if (!CommonInfo::init()) return false;
    m_contentHeight = 0;
    return true;
}

void GongGao::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    CommonInfo::onNodeLoaded(node, loader);
    setInfoUIType(2);
    setInfoBtnType(0);
    setTitle("公告", true);
    setSubTitle("", false);
    setCloseBtnCallBack(this, callfuncO_selector(GongGao::close));
    // Smaller numbers are asked first: the menu at -22002, the list at -22001, and the popup
    // itself at kTouchPriority, -22000, once it has entered.
    if (getMenu() != nullptr) getMenu()->setTouchPriority(-22002);

    marmot::MMLayer* container = marmot::MMLayer::create();
    container->setTag(0);
    container->setAnchorPoint(marmot::MMPoint(0, 0));
    MMScrollView* scroll = MMScrollView::create();
    // setData and getContainer find the scroll view by this tag; a change here has to be made
    // there too.
    scroll->setTag(0);
    scroll->setContainer(container);
    scroll->setContentSize(marmot::MMSize(600, m_contentHeight));
    scroll->setViewSize(marmot::MMSize(600, 725));
    scroll->setDirection(marmot::extension::kMMScrollViewDirectionVertical);
    scroll->setTouchPriority(-22001);
    addChild(scroll, 100);
    // The view covers x from -300 to 300 and y from -380 to 345.
    scroll->setPosition(marmot::MMPoint(-300, -380));
    scroll->setContentOffset(scroll->minContainerOffset(), false);
}

marmot::MMNode* GongGao::getContainer()
{
    // Null before onNodeLoaded has added the scroll view, and callers check for that.
    auto* scroll = dynamic_cast<MMScrollView*>(getChildByTag(0));
    return scroll != nullptr ? scroll->getContainer() : nullptr;
}

void GongGao::onEnter()
{
    CommonInfo::onEnter();
    // Set after the base class's onEnter so that this value is the one that stays.
    setTouchPriority(kTouchPriority);
    Person* me = PersonManager::shareManager()->getMe();
    // Without a player record the null goes to setData, which returns at once.
    setData(me != nullptr ? me->announcements : nullptr);
}

void GongGao::onExit()
{
    CommonInfo::onExit();
}

void GongGao::setTipLayerTouchPriority(int priority)
{
    setTouchPriority(priority);
    if (getMenu() != nullptr) getMenu()->setTouchPriority(priority - 1);
    marmot::MMNode* container = getContainer();
    marmot::MMArray* cells = container != nullptr ? container->getChildren() : nullptr;
    // The cells' buttons are separate menus, so each needs the number too: -3000 for the popup
    // puts them at -3001. The condition covers a missing container or child array, and the cast
    // skips other children.
    for (unsigned int i = 0; cells != nullptr && i < cells->count(); i++) {
        auto* cell = dynamic_cast<GongGaoCell*>(cells->objectAtIndex(i));
        if (cell != nullptr && cell->getMenu() != nullptr) cell->getMenu()->setTouchPriority(priority - 1);
    }
}

void GongGao::setData(marmot::MMObject* list)
{
    auto* announcements = dynamic_cast<marmot::MMArray*>(list);
    if (announcements == nullptr || announcements->count() == 0) return;
    auto* scroll = dynamic_cast<MMScrollView*>(getChildByTag(0));
    if (scroll == nullptr) return;
    if (scroll->getContainer() != nullptr) {
        // Last record first, so the first one ends on top: heights of 200 and 150 in list order
        // give y = 150 and 0. The loop ends at 1 because an unsigned counter cannot go below 0.
        for (unsigned int i = announcements->count(); i >= 1; i--) {
            auto* cell = dynamic_cast<GongGaoCell*>(
                UIHelper::getLayer("GongGaoCell", GongGaoCellLoader::loader(), nullptr));
            if (cell == nullptr) continue;
            // Fills the cell before getCellHeight is read; until then the height is 0.
            cell->setData(1, announcements->objectAtIndex(i - 1));
            // The scroll view passes the child on to its container, which gives the chain of
            // parents that GongGaoCell::go climbs.
            scroll->addChild(cell);
            cell->setPosition(marmot::MMPoint(0, m_contentHeight));
            m_contentHeight += cell->getCellHeight();
        }
    }
    scroll->setContentSize(marmot::MMSize(600, m_contentHeight));
    // Brings the top of the list into view: 1000 of content in a view of 725 gives an offset of
    // -275.
    scroll->setContentOffset(scroll->minContainerOffset(), false);
}

void GongGao::close(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

GongGaoLoader* GongGaoLoader::loader()
{
    auto* loader = new GongGaoLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* GongGaoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return GongGao::create();
}

// ---- One announcement ----

GongGaoCell* GongGaoCell::create()
{
    auto* cell = new GongGaoCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

GongGaoCell::~GongGaoCell()
{
    marmot::MMLog("GongGaoCell进入析构");
    // Gives back the references held for the layout members and, last, the one on the
    // announcement. A button group that setData took out of the tree lives on until here.
    if (m_bg != nullptr) m_bg->release();
    if (m_title != nullptr) m_title->release();
    if (m_menuFontParent != nullptr) m_menuFontParent->release();
    if (m_m1 != nullptr) m_m1->release();
    MM_SAFE_RELEASE(m_announce);
}

bool GongGaoCell::init()
{
    CommonLayer::init();
    m_cellHeight = 0;
    return true;
}

bool GongGaoCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m1") bindLayoutMember(m_m1, node, name);
    else if (member == "title") bindLayoutMember(m_title, node, name);
    else if (member == "bg") bindLayoutMember(m_bg, node, name);
    else if (member == "menu_font_parent") bindLayoutMember(m_menuFontParent, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler GongGaoCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    // The one handler the layout can ask for by name; other names get null.
    if (target == this && name != nullptr && std::strcmp(name, "go") == 0) return menu_selector(GongGaoCell::go);
    return nullptr;
}

void GongGaoCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

void GongGaoCell::stringSetup(marmot::MMLabelTTF* label, marmot::MMTextAlignment alignment, float size,
                              const char* font)
{
    // Wraps at 540 and, with a height of 0, lets the label take as many lines as it needs.
    label->setDimensions(marmot::MMSize(540, 0));
    label->setHorizontalAlignment(alignment);
    label->setFontSize(size);
    label->setFontName(font);
}

// Stacks button, text and title upwards from 0, with m_cellHeight as the running top. A button
// group 50 high and a gap of 20 start the text at 70; text that ends at 170 puts the title at y =
// 160, and a title 30 high brings the top to 200. The background gets 200, the cell 210.
void GongGaoCell::setData(int, marmot::MMObject* object)
{
    auto* announce = dynamic_cast<Announce*>(object);
    if (announce == nullptr) return;
    keepRecord(m_announce, announce);
    // Both -1 and 0 stand for no panel. The button group then leaves the tree and adds no height,
    // so the text starts at 20.
    if (announce->gotoPanel != -1 && announce->gotoPanel != 0 && m_menuFontParent != nullptr) {
        m_menuFontParent->setPositionY(m_cellHeight);
        m_cellHeight += m_menuFontParent->getContentSize().height;
    } else if (m_menuFontParent != nullptr) {
        m_menuFontParent->removeFromParentAndCleanup(true);
    }
    m_cellHeight += 20;
    m_cellHeight = layOutNoticeText(this, announce->contentList, 35, 540, 22, 20, m_cellHeight);
    if (m_title != nullptr) {
        m_title->setString(announce->subject.c_str());
        stringSetup(m_title, marmot::kMMTextAlignmentCenter, 26, "Helvetica-Bold");
        m_title->setColor(marmot::mmColor3B{209, 110, 0});
        m_title->setFontSize(26);
        // Width is measured after the text and font are set. Wrapped at 540, the label gives x =
        // 290 - 270 = 20.
        m_title->setPosition(marmot::MMPoint(290 - m_title->getContentSize().width / 2, m_cellHeight - 10));
        std::printf("title.width = %f\ntitle.height = %f\n", static_cast<double>(m_title->getContentSize().width),
                    static_cast<double>(m_title->getContentSize().height));
        m_cellHeight += m_title->getContentSize().height;
    }
    if (m_bg != nullptr) {
        m_bg->setAnchorPoint(marmot::MMPoint(0, 0));
        m_bg->setPosition(marmot::MMPoint(10, 0));
        m_bg->setPreferredSize(marmot::MMSize(580, m_cellHeight));
    }
    // Added after the background was sized, so these 10 stay as a gap between neighbouring cells.
    m_cellHeight += 10;
    setContentSize(marmot::MMSize(580, m_cellHeight));
}

void GongGaoCell::go(marmot::MMObject*)
{
    if (m_announce == nullptr) return;
    marmot::MMLog("GongGaoCell gotype==%d", m_announce->gotoPanel);
    GameInfo* info = GameInfo::getInstance();
    // The three indexes and the force flag are set before the notification, because its observers
    // run inside postNotification and have to find them in place.
    info->setXianyouSubIndex(m_announce->seq);
    info->setActivitySubIndex(m_announce->seq);
    info->setAdventrueSubIndex(m_announce->seq);
    info->setIsForceChangePanel(true);
    marmot::MMInteger* panel = new marmot::MMInteger(m_announce->gotoPanel);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel", panel);
    // Observers have finished by now, so the reference from new can go.
    panel->release();
    info->setIsForceChangePanel(false);
    // Cell, container, scroll view, popup: three steps up, each guarded, since an observer may
    // already have taken the popup apart. The removal comes last because it may destroy this cell
    // as well.
    marmot::MMNode* container = getParent();
    marmot::MMNode* scroll = container != nullptr ? container->getParent() : nullptr;
    marmot::MMNode* popup = scroll != nullptr ? scroll->getParent() : nullptr;
    if (popup != nullptr) popup->removeFromParentAndCleanup(true);
}

GongGaoCellLoader* GongGaoCellLoader::loader()
{
    auto* loader = new GongGaoCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* GongGaoCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return GongGaoCell::create();
}
