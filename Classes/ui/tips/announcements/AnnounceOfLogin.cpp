/*
 * Shows the login notices as a vertical list of cells on white paper. init builds the scroll view
 * before the layout is bound, onNodeLoaded dresses the shared frame, and onEnter sets the touch
 * order and fills the list from PersonManager. Popup and cells are both laid out from the bottom
 * up, since y grows upwards: a running height is the position of the next piece and, at the end,
 * the total. A cell therefore has to get its data before its height is read.
 */
#include "Classes/ui/tips/announcements/AnnounceOfLogin.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Announce.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/tips/announcements/NoticeText.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"

using marmot::extension::MMScale9Sprite;
using marmot::extension::MMScrollView;

namespace {

// Paper shown around the list on each side.
const float kPaperMargin = 12;

}  // namespace

AnnounceOfLogin* AnnounceOfLogin::create()
{
    auto* popup = new AnnounceOfLogin();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

AnnounceOfLogin::~AnnounceOfLogin()
{
    // Menu and frame hold a reference taken for the member, given back here. The scroll view and
    // its container have none to give back: they belong to the node tree.
    if (m_pMenu != nullptr) m_pMenu->release();
    if (m_pInfo != nullptr) m_pInfo->release();
}

AnnounceOneCell::~AnnounceOneCell()
{
    MM_SAFE_RELEASE(m_notice);
}

bool AnnounceOfLogin::init()
{
    if (!TipLayer::init()) return false;
    setTouchEnabled(true);
    m_contentWidth = 470;
    m_contentHeight = 0;
    m_container = marmot::MMLayer::create();
    m_container->setAnchorPoint(marmot::MMPoint(0, 0));
    m_container->setPosition(marmot::MMPoint(0, 0));
    m_scrollView = MMScrollView::create();
    // The view covers x from -240 to 230 and y from -190 to 230 around the popup's origin.
    m_scrollView->setPosition(marmot::MMPoint(-240, -190));
    m_scrollView->setContainer(m_container);
    m_scrollView->setViewSize(marmot::MMSize(470, 420));
    m_scrollView->setDirection(marmot::extension::kMMScrollViewDirectionVertical);
    m_scrollView->setTouchEnabled(true);
    // The notices are written in brown and orange ink: they stand on a sheet
    // of white paper laid over the dark frame, a little larger than the list.
    if (auto* paper = MMScale9Sprite::createWithSpriteFrameName("bg_notice_paper.png")) {
        // With a margin of 12 the paper is 494 by 444. The sprite is placed by its centre, so it
        // goes to the middle of the view, (-5, 20). Its z order of 99 keeps it beneath the list at
        // 100.
        paper->setPreferredSize(marmot::MMSize(470 + 2 * kPaperMargin, 420 + 2 * kPaperMargin));
        paper->setPosition(marmot::MMPoint(-240 + 470 / 2, -190 + 420 / 2));
        addChild(paper, 99);
    }
    addChild(m_scrollView, 100);
    return true;
}

bool AnnounceOfLogin::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    if (std::strcmp(name, "m_pMenu") == 0) {
        bindLayoutMember(m_pMenu, node, name);
        return true;
    }
    if (std::strcmp(name, "m_pInfo") == 0) {
        bindLayoutMember(m_pInfo, node, name);
        return true;
    }
    return false;
}

marmot::SEL_MenuHandler AnnounceOfLogin::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    // The layout gets no handlers from this class; the middle button is wired in onNodeLoaded
    // instead.
    return nullptr;
}

marmot::extension::SEL_CCControlHandler AnnounceOfLogin::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                       const char*)
{
    return nullptr;
}

void AnnounceOfLogin::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pInfo == nullptr) return;
    m_pInfo->setInfoUIType(4);
    m_pInfo->setInfoBtnType(1);
    m_pInfo->setMiddleBtnCallBack(this, callfuncO_selector(AnnounceOfLogin::callBackBtn));
    m_pInfo->setTitle("游戏公告", true);
    m_pInfo->setSubTitle("", false);
    m_pInfo->setLabelString(CommonInfo_BtnMiddle, "确定");
    // With the close button hidden, the middle button and its callBackBtn are the frame's way out.
    if (marmot::MMMenuItemImage* close = m_pInfo->getBtnByType(CommonInfo_BtnClose)) close->setVisible(false);
}

void AnnounceOfLogin::onEnter()
{
    TipLayer::onEnter();
    // Has to follow TipLayer::onEnter, which sets the popup's own priority to -2038: menu and list
    // then stand at -2039 and are asked first. Done earlier, they would be counted from an
    // outdated number.
    if (m_pMenu != nullptr) m_pMenu->setTouchPriority(getTouchPriority() - 1);
    m_scrollView->setTouchPriority(getTouchPriority() - 1);
    setData(PersonManager::shareManager()->getAnnounceOfLoginData());
}

void AnnounceOfLogin::onExit()
{
    TipLayer::onExit();
}

bool AnnounceOfLogin::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

void AnnounceOfLogin::setTipLayerTouchPriority(int priority)
{
    setTouchPriority(priority);
    if (m_pMenu != nullptr) m_pMenu->setTouchPriority(priority - 1);
    m_scrollView->setTouchPriority(priority - 1);
}

void AnnounceOfLogin::setData(marmot::MMObject* list)
{
    auto* notices = dynamic_cast<marmot::MMArray*>(list);
    // A null or foreign object leaves the cells already shown as they are.
    if (notices == nullptr) return;
    // Starts afresh, because onEnter calls this on each entry and the cells would otherwise pile
    // up.
    m_container->removeAllChildrenWithCleanup(true);
    m_contentHeight = 0;
    // Runs from the last notice to the first so that the first ends on top. Heights of 100, 80 and
    // 60 in list order give y = 140, 60 and 0 and a total of 240. Counting down to 1 and indexing
    // with i - 1 keeps the unsigned counter from wrapping, also for an empty list.
    for (unsigned int i = notices->count(); i >= 1; i--) {
        AnnounceOneCell* cell = AnnounceOneCell::create();
        cell->setData(1, notices->objectAtIndex(i - 1));
        m_container->addChild(cell);
        cell->setPosition(marmot::MMPoint(0, m_contentHeight));
        m_contentHeight += cell->getCellHeight();
    }
    m_container->setContentSize(marmot::MMSize(m_contentWidth, m_contentHeight));
    m_scrollView->setContentSize(marmot::MMSize(m_contentWidth, m_contentHeight));
    // The minimum offset is view height less content height, which brings the top of the list into
    // view: 1000 of content gives 420 - 1000 = -580.
    m_scrollView->setContentOffset(m_scrollView->minContainerOffset(), false);
}

void AnnounceOfLogin::callBackBtn(marmot::MMObject*)
{
    // This may drop the last reference to the popup, so no member may be used after it.
    removeFromParentAndCleanup(true);
}

AnnounceOfLoginLoader* AnnounceOfLoginLoader::loader()
{
    auto* loader = new AnnounceOfLoginLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* AnnounceOfLoginLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return AnnounceOfLogin::create();
}

// ---- One notice ----

AnnounceOneCell* AnnounceOneCell::create()
{
    auto* cell = new AnnounceOneCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool AnnounceOneCell::init()
{
    CommonLayer::init();
    m_lineSpacing = 20;
    m_textWidth = 470;
    m_cellWidth = 470;
    // The text is a placeholder until setData writes the notice's subject.
    m_title = marmot::MMLabelTTF::create("标题", "Helvetica-Bold", 24);
    m_title->setPosition(marmot::MMPoint(0, 0));
    addChild(m_title);
    return true;
}

void AnnounceOneCell::stringSetup(marmot::MMLabelTTF* label, marmot::MMTextAlignment alignment, float size,
                                  const char* font)
{
    // A height of 0 leaves the label free to grow downwards in lines; just the width is fixed, and
    // longer text wraps.
    label->setDimensions(marmot::MMSize(m_textWidth, 0));
    label->setHorizontalAlignment(alignment);
    label->setFontSize(size);
    label->setFontName(font);
}

void AnnounceOneCell::setData(int, marmot::MMObject* object)
{
    auto* notice = dynamic_cast<Announce*>(object);
    // An object of another type leaves the height at 0, so the cell takes no room in the list.
    if (notice == nullptr) return;
    keepRecord(m_notice, notice);
    // The text comes first, at the bottom, and the returned height is where the title starts.
    m_cellHeight = layOutNoticeText(this, notice->contentList, 0, m_textWidth, 26, static_cast<float>(m_lineSpacing),
                                    m_cellHeight);
    m_title->setString(notice->subject.c_str());
    stringSetup(m_title, marmot::kMMTextAlignmentLeft, 24, "Helvetica-Bold");
    m_title->setColor(marmot::mmColor3B{209, 110, 0});
    m_title->setFontSize(24);
    m_title->setPosition(marmot::MMPoint(235, m_cellHeight + 10));
    std::printf("title.width = %f\ntitle.height = %f\n", static_cast<double>(m_title->getContentSize().width),
                static_cast<double>(m_title->getContentSize().height));
    // Read after text, font and width are set, since wrapping decides the title's height. Text up
    // to 100 and a title 28 high put the label at y = 110 and make the cell 138 high.
    m_cellHeight += 10 + m_title->getContentSize().height;
    setContentSize(marmot::MMSize(m_cellWidth, m_cellHeight));
}
