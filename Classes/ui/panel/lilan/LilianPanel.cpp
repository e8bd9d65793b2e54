/*
 * Runs the trials pager, whose pages depend on the player's level and on status answers from the
 * server. init adds the pages that need no answer; onEnter subscribes to the status notices and
 * then sends the requests. Each handler adds, refreshes or swaps its own pages, and changeTo turns
 * to the page remembered in GameInfo once the awaited answers are in. The asked and shown flags
 * carry this state through a visit and are reset at its start.
 */
#include "Classes/ui/panel/lilan/LilianPanel.h"

#include <cstdlib>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/manager/LundaoManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/LundaoData.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/lilan/AlchemyPanel.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPCanbaiPanel.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPFightCell.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPFightPanel.h"
#include "Classes/ui/panel/liudao/LiudaoLayer.h"
#include "Classes/ui/panel/zhumo/ZhumoLayer.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "Classes/ui/xianwang/xianwang.h"
#include "Classes/ui/xianwang/xianwangfight.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

// The touch area of a page that fills the whole screen.
const marmot::MMRect kPageTouchRect(0, 0, 640, 960);
// The fight page's list sits under the title strip.
const marmot::MMRect kFightTouchRect(0, 90, 650, 870);

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// Gives 0 when there is no player, which keeps every level-gated page closed.
int playerLevel()
{
    Person* me = PersonManager::shareManager()->getMe();
    return me ? std::atoi(me->level.c_str()) : 0;
}

// Builds a page from its layout, with the CommonInfo loader always registered and room for one
// more custom class through name2 and loader2. Gives null, with a log line, when the layout fails
// or its root is not an MMPanel.
MMPanel* loadPage(const char* layout, marmot::extension::MMNodeLoader* loader, marmot::MMObject* owner,
                  const char* name2 = "", marmot::extension::MMNodeLoader* loader2 = nullptr)
{
    auto* page = dynamic_cast<MMPanel*>(UIHelper::getCCBLayer("mmb/", layout, loader, owner, name2, loader2,
                                                               "CommonInfo", CommonInfoLoader::loader()));
    if (page == nullptr) marmot::MMLog("LilianPanel: the layout %s gave no page", layout);
    return page;
}

// The ranked event's page of one form: its home page ("xianwang") or its
// bracket page ("xianwangfight"), page type 22.
MMPanel* makeXianwangPage(bool bracket)
{
    return bracket ? loadPage("xianwangfight", xianwangfightLoader::loader(), nullptr)
                   : loadPage("xianwang", xianwangLoader::loader(), nullptr);
}

// Hands the parsed status to the page of that form (setUIData), which copies
// what it keeps: the status lives only during the call.
void fillXianwangPage(MMPanel* page, bool bracket, const Vx::Protocol::XianWangStatus& status)
{
    // setUIData takes an untyped pointer, so the cast gives up type checking here. The test of the
    // page's class below makes sure that the status goes only to a page of the expected form; any
    // other page is left alone.
    void* data = const_cast<Vx::Protocol::XianWangStatus*>(&status);
    if (bracket) {
        if (auto* fight = dynamic_cast<xianwangfight*>(page)) fight->setUIData(data);
    } else if (auto* home = dynamic_cast<xianwang*>(page)) {
        home->setUIData(data);
    }
}

}  // namespace

// Drops the picture sheets of the pages this visit asked for. The frames go before the texture, as
// each frame holds a reference to it. AlchemyPanel loads its sheet again when it next misses a
// frame.
LilianPanel::~LilianPanel()
{
    centre()->removeAllObservers(this);
    auto* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    auto* textures = marmot::MMTextureCache::sharedTextureCache();
    if (m_lundaoAsked) {
        frames->removeSpriteFramesFromFile("image/ui/risk/NewPVPRes.plist");
        textures->removeTextureForKey("image/ui/risk/NewPVPRes.png");
    }
    if (m_alchemyAsked) {
        frames->removeSpriteFramesFromFile("image/ui/risk/riskRes.plist");
        textures->removeTextureForKey("image/ui/risk/riskRes.png");
    }
}

LilianPanel* LilianPanel::create()
{
    auto* hub = new LilianPanel();
    if (!hub->init()) {
        delete hub;
        return nullptr;
    }
    hub->autorelease();
    return hub;
}

bool LilianPanel::init()
{
    MMScrollPanel::init();
    setPanelType(PanelType_Lilian);
    // Read once at creation: a level gained later does not add these two pages to a living hub,
    // while onEnter reads the level again for its requests.
    const int level = playerLevel();
    if (level >= 25) {
        if (MMPanel* tower = loadPage("LiudaoLayer", LiudaoLayerLoader::loader(), nullptr))
            addPanel(tower, kPageTouchRect, 0);
    }
    if (level >= 30) addPanel(ZhumoLayer::create(), kPageTouchRect, 0);
    return true;
}

void LilianPanel::onEnter()
{
    // Cleared before any request goes out, so that changeTo judges only by this visit's answers.
    m_lundaoAsked = false;
    m_alchemyAsked = false;
    m_alchemyShown = false;
    m_lundaoShown = false;
    m_xianwangPage = 0;
    MMScrollPanel::onEnter();
    TopMenu::getInstance()->showDown();
    // The observers are in place before the requests below, so no answer can arrive unheard.
    centre()->addObserver(this, callfuncO_selector(LilianPanel::showAlchemyStatus), "UIUpdateAlchemy", nullptr);
    centre()->addObserver(this, callfuncO_selector(LilianPanel::showLundaoStatus), "UIUpdateLundao", nullptr);
    const int level = playerLevel();
    GameManager* game = GameManager::shareManager();
    // Whoever reaches 45 also passes the test for 20 below, so a lundao request always comes with
    // an alchemy request. changeTo relies on this when it waits for both.
    if (level >= 45) {
        m_lundaoAsked = true;
        game->askForScreen(this, "GetLundaoStatus", true);
    }
    if (level >= 20) {
        m_alchemyAsked = true;
        game->askForScreen(this, "GetAlchemistStatus", true);
    }
    // With IsReview set there is neither observer nor request, so the ranked event's page is not
    // added.
    if (!GameInfo::getInstance()->IsReview) {
        centre()->addObserver(this, callfuncO_selector(LilianPanel::onXianwangMsg), "XianWangStatus", nullptr);
        game->askForScreen(this, "XianWangStatus -1", false);
    }
}

void LilianPanel::onExit()
{
    GameManager::shareManager()->screenLeft(this);
    MMScrollPanel::onExit();
    GameInfo* info = GameInfo::getInstance();
    // An ordinary exit makes the next visit start at the Liudao page; a forced panel change keeps
    // the remembered page.
    if (!info->getIsForceChangePanel()) info->setLilianSubIndex(ScrollPanelType_Liudao);
    TopMenu::getInstance()->showUp();
    // Without this the next onEnter would subscribe a second time beside the old observers.
    centre()->removeAllObservers(this);
}

void LilianPanel::showAlchemyStatus(marmot::MMObject*)
{
    // A later status (the answer to a refused recipe, another screen's
    // request) redraws the pages with it and leaves the player on the page
    // he turned to: the turn to the remembered page is the visit's first.
    if (m_alchemyShown) {
        // A page that could not be created earlier is null here, and the cast passes that on, so
        // it is skipped.
        for (ScrollPanelType kind :
             {ScrollPanelType_AlchemyFirst, ScrollPanelType_AlchemySecond, ScrollPanelType_AlchemyThird})
            if (auto* page = dynamic_cast<AlchemyPanel*>(getPanel(kind))) page->updateUI();
        return;
    }
    // The pairing is not in number order: the second page shows AlchemyType_2 and the third
    // AlchemyType_1.
    static const struct {
        ScrollPanelType page;
        AlchemyType alchemy;
    } kPages[] = {{ScrollPanelType_AlchemyFirst, AlchemyType_0},
                  {ScrollPanelType_AlchemySecond, AlchemyType_2},
                  {ScrollPanelType_AlchemyThird, AlchemyType_1}};
    for (const auto& entry : kPages) {
        AlchemyPanel* page = AlchemyPanel::create();
        if (page == nullptr) continue;
        // The page gets its pager type before it is added, since getPanel later looks it up by
        // that type.
        page->setScrollPanelType(entry.page);
        addPanel(page, kPageTouchRect, 0);
        // This also draws the page for the first time, from the status AlchemyManager already
        // holds.
        page->setAlchemyType(entry.alchemy);
    }
    // Set before changeTo, which would otherwise still count this answer as missing.
    m_alchemyShown = true;
    changeTo();
}

// Keeps at most one of the two lundao pages: the one for the other state is removed, and the right
// one is refreshed if present or else loaded. It runs in full on every status, including the turn
// at the end.
void LilianPanel::showLundaoStatus(marmot::MMObject*)
{
    GameInfo* info = GameInfo::getInstance();
    const bool canFight = Singleton<LundaoManager>::getInstance()->getLundaoStatusData()->getCanFight();
    if (canFight) {
        if (getPanel(ScrollPanelType_PVPCanbai)) removePanel(ScrollPanelType_PVPCanbai);
        if (auto* fight = dynamic_cast<PVPFightPanel*>(getPanel(ScrollPanelType_PVPFight))) {
            fight->setData(nullptr);
        } else if (MMPanel* page = loadPage("PVPFightPanel", PVPFightPanelLoader::loader(), nullptr, "PVPFightCell",
                                            PVPFightCellLoader::loader())) {
            addPanel(page, kFightTouchRect, 0);
        }
        // The remembered page may be the one that has just gone, so the memory moves to its
        // replacement; otherwise changeTo would aim at a page no longer in the pager. The other
        // branch does the same in reverse.
        if (info->getLilianSubIndex() == ScrollPanelType_PVPCanbai) info->setLilianSubIndex(ScrollPanelType_PVPFight);
    } else {
        if (getPanel(ScrollPanelType_PVPFight)) removePanel(ScrollPanelType_PVPFight);
        if (auto* worship = dynamic_cast<PVPCanbaiPanel*>(getPanel(ScrollPanelType_PVPCanbai))) {
            worship->setData();
        } else if (MMPanel* page = loadPage("PVPCanbaiPanel", PVPCanbaiPanelLoader::loader(), this)) {
            addPanel(page, kPageTouchRect, 0);
        }
        if (info->getLilianSubIndex() == ScrollPanelType_PVPFight) info->setLilianSubIndex(ScrollPanelType_PVPCanbai);
    }
    m_lundaoShown = true;
    changeTo();
}

void LilianPanel::onXianwangMsg(marmot::MMObject* object)
{
    // A damaged body would fall back to type 1 and turn the page home.
    Vx::Protocol::XianWangStatus status;
    if (!replybody::parseBytes(object, status, "LilianPanel::onXianwangMsg")) return;
    const int type = status.type();
    // Type 5 changes nothing: an existing page stays as it is and none is created.
    if (type == 5) return;
    // Types 1 and 2 belong to the home page and the remaining ones to the bracket page, so type 3
    // gives form 2. m_xianwangPage stores this form, with 0 for no page yet.
    const bool bracket = type != 1 && type != 2;
    const int form = bracket ? 2 : 1;

    MMPanel* page = nullptr;
    // The same form as before keeps its page and only gets the new data.
    if (m_xianwangPage == form) {
        page = getPanel(ScrollPanelType_Xianwang);
    } else {
        page = makeXianwangPage(bracket);
        // Leaving before m_xianwangPage is changed keeps the old page in place and lets the next
        // status try again.
        if (page == nullptr) return;
        if (m_xianwangPage == 0) {
            addPanel(page, kPageTouchRect, 0);
            // The first jump may have landed below a remembered 22.
            changeTo();
        } else {
            // Same place and index as the other form; no jump.
            replacePanel(page);
        }
    }
    m_xianwangPage = form;
    // Filled only once it is in the pager, and for new and kept pages alike; getPanel may have
    // found none.
    if (page != nullptr) fillXianwangPage(page, bracket, status);
}

// Turns to the remembered page, but only when the answers asked for have arrived. At level 50 both
// are awaited, so whichever comes first returns early and the second one turns the page; at level
// 30 the alchemy answer alone is enough. Below 20 nothing is awaited.
void LilianPanel::changeTo()
{
    if (m_lundaoAsked) {
        if (!m_lundaoShown || !m_alchemyShown) return;
    } else if (m_alchemyAsked) {
        if (!m_alchemyShown) return;
    }
    // The pages are brought up to date before the jump, because the handlers have just added or
    // removed some.
    updateAllPanelByIconType();
    changeToOnePage(GameInfo::getInstance()->getLilianSubIndex());
}
