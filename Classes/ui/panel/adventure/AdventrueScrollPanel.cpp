/*
 * Fills a pager with four pages read from layouts and keeps the last two in step with what the
 * server offers. init builds the pages, onEnter subscribes to two notifications, asks for both
 * statuses and jumps to the remembered page. When a notification arrives, its handler reads the
 * list from PersonManager and either drops the page or refreshes it. The page tags stored by init
 * let the handlers check that they refresh the page it built.
 */
#include "Classes/ui/panel/adventure/AdventrueScrollPanel.h"

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/ui/panel/adventure/BaiShenLayer.h"
#include "Classes/ui/panel/adventure/NoviceWelfareCell.h"
#include "Classes/ui/panel/adventure/NoviceWelfarePanel.h"
#include "Classes/ui/panel/adventure/PeachPanel.h"
#include "Classes/ui/panel/adventure/VipLingPanel.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

const marmot::MMRect kPageTouchRect(0, 0, 640, 960);

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

}  // namespace

AdventrueScrollPanel::~AdventrueScrollPanel()
{
    // onExit removes the observers too; this covers a hub destroyed without leaving the stage, so
    // the centre keeps no pointer to a dead object.
    centre()->removeAllObservers(this);
}

AdventrueScrollPanel* AdventrueScrollPanel::create()
{
    auto* hub = new AdventrueScrollPanel();
    if (!hub->init()) {
        delete hub;
        return nullptr;
    }
    hub->autorelease();
    return hub;
}

bool AdventrueScrollPanel::init()
{
    MMScrollPanel::init();
    setPanelType(PanelType_Adventrue);

    // A layout whose root is not an MMPanel is logged and left out, and the hub still opens with
    // the other pages. The null result also leaves the page's stored tag at -1.
    auto add = [this](marmot::MMNode* root, const char* name) -> MMPanel* {
        auto* page = dynamic_cast<MMPanel*>(root);
        if (page == nullptr) {
            marmot::MMLog("AdventrueScrollPanel: the layout %s gave no page", name);
            return nullptr;
        }
        addPanel(page, kPageTouchRect, 0);
        return page;
    };
    add(UIHelper::getCCBLayer("mmb/", "PeachPanel", PeachPanelLoader::loader(), nullptr), "PeachPanel");
    add(UIHelper::getCCBLayer("mmb/", "BaiShenLayer", BaiShenLayerLoader::loader(), nullptr), "BaiShenLayer");
    if (MMPanel* page =
            add(UIHelper::getCCBLayer("mmb/", "VipLingPanel", VipLingPanelLoader::loader(), nullptr), "VipLingPanel"))
        m_vipLingTag = page->getTag();
    if (MMPanel* page = add(UIHelper::getCCBLayer("mmb/", "NoviceWelfarePanel", NoviceWelfarePanelLoader::loader(),
                                                  nullptr, "NoviceWelfareCell", NoviceWelfareCellLoader::loader()),
                            "NoviceWelfarePanel"))
        m_noviceWelfareTag = page->getTag();
    return true;
}

void AdventrueScrollPanel::onEnter()
{
    // The plain panel entry: the hub is the panel of the registry.
    MMPanel::onEnter();
    // Both observers are in place before the requests go out, so a reply cannot arrive while
    // nobody is listening.
    centre()->addObserver(this, callfuncO_selector(AdventrueScrollPanel::initVipLing), "UILevelAchievementStatus",
                          nullptr);
    centre()->addObserver(this, callfuncO_selector(AdventrueScrollPanel::initNoviceWelfare), "UINewcomerAwardList",
                          nullptr);
    GameManager::shareManager()->askForScreen(this, "GetNewcomerAwardList", true);
    GameManager::shareManager()->askForScreen(this, "GetLevelAchievementStatus", true);
    jump();
}

void AdventrueScrollPanel::onExit()
{
    // Pairs with the two askForScreen calls in onEnter, which named this hub as the asking screen.
    GameManager::shareManager()->screenLeft(this);
    MMPanel::onExit();
    GameInfo::getInstance()->setAdventrueSubIndex(ScrollPanelType_Peach);
    centre()->removeAllObservers(this);
}

void AdventrueScrollPanel::jump()
{
    changeToOnePage(GameInfo::getInstance()->getAdventrueSubIndex());
}

void AdventrueScrollPanel::dropPage(int kind)
{
    // The page is removed first so that the minimum is taken from the pages left. This class adds
    // pages in init alone, so it does not bring a dropped one back on a later entry to the same
    // hub object.
    removePanel(kind);
    changeToOnePage(getMinOfCurrentPanel());
}

void AdventrueScrollPanel::initVipLing(marmot::MMObject*)
{
    marmot::MMArray* open = PersonManager::shareManager()->getVipAwardAry(marmot::MMArray::create());
    if (open->count() == 0) {
        dropPage(ScrollPanelType_VipLing);
        return;
    }
    auto* page = dynamic_cast<VipLingPanel*>(getPanel(ScrollPanelType_VipLing));
    // The cast gives null when no page of this type is found, and the tag test limits the refresh
    // to the page init built.
    if (page && page->getTag() == m_vipLingTag) page->refreshData();
}

void AdventrueScrollPanel::initNoviceWelfare(marmot::MMObject*)
{
    marmot::MMArray* days = PersonManager::shareManager()->getNoviceWelfareAwardArr();
    // No list at all is treated like an empty one: there is nothing to claim, so the page goes.
    if (days == nullptr || days->count() == 0) {
        dropPage(ScrollPanelType_NoviceWelfare);
        return;
    }
    auto* page = dynamic_cast<NoviceWelfarePanel*>(getPanel(ScrollPanelType_NoviceWelfare));
    if (page && page->getTag() == m_noviceWelfareTag) page->refreshData();
}
