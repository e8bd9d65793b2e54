// The tap sweep's exception tables (SweepExceptions.h), each entry with its
// screens and its design's reason.

#include "tools/walk/SweepExceptions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Classes/framework/uiControl/MMScrollPanel.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/ui/panel/jingjichang/PKMeCell.h"
#include "Classes/ui/panel/liudao/LiudaoRankCell.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPFightCell.h"
#include "Classes/ui/panel/horse/HorseTalentInfo.h"
#include "Classes/ui/panel/shenmiao/TempleRun.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/xianwang/xianwangfight.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "marmot/menu_nodes/MMMenuItem.h"

using marmot::MMNode;

namespace sweep {

namespace {

// The bottom bar's button of the panel shown (the bar highlights it).
bool currentBottomButton(MMNode* control)
{
    return control->getTag() == BottomMenu::getInstance()->getCurrentIndex();
}

// A hub's title icon of the page shown (a highlight lies behind it).
bool currentPageIcon(MMNode* control)
{
    for (MMNode* n = control; n != nullptr; n = n->getParent())
        if (auto* pager = dynamic_cast<MMScrollPanel*>(n)) return control->getTag() == pager->getCurrentKind();
    return false;
}

// A control that may do nothing, or be gone when the sweep comes back for
// it, with the reason its screen's design gives. `screens` are the
// screenshots it holds for (a control of what a tap opened counts on the
// screen of that tap); `control` part of the control's description in the
// results, and `when` (when given) tells whether the control is the one
// meant, asked before the tap; or `effect` part of what the tap did show (a
// detail asked for that opened nothing). The controls that may be gone
// stand in a list of their own, and so do the double clicks expected to
// ask twice.
struct Exception {
    std::vector<std::string> screens;
    const char* control;
    const char* reason;
    bool (*when)(MMNode* control) = nullptr;
    bool (*effect)(const std::string& effect) = nullptr;
};

// The kind and id of a detail asked for that opened nothing ("nothing
// (detail of 7:40001 asked)"); false for another effect.
bool askedDetail(const std::string& effect, int& kind, long& id)
{
    const char* mark = "(detail of ";
    const size_t at = effect.find(mark);
    if (at == std::string::npos) return false;
    kind = std::atoi(effect.c_str() + at + std::strlen(mark));
    const size_t colon = effect.find(':', at);
    id = colon == std::string::npos ? 0 : std::atol(effect.c_str() + colon + 1);
    return true;
}

// An award icon of a kind without a detail popup: silver, ingots and the
// other player values (only companions, magic items, equipment, items and
// mounts have one).
bool detailOfNoKind(const std::string& effect)
{
    int kind = 0;
    long id = 0;
    return askedDetail(effect, kind, id) && kind != 2 && kind != 3 && kind != 5 && kind != 7 && kind != 8 &&
           kind != 10;
}

// An icon of an item whose id lies in 40001 to 40005, which the design gives
// no detail: the currencies kept as items (silver, ingots, merit, arena
// points).
bool detailOfReservedItem(const std::string& effect)
{
    int kind = 0;
    long id = 0;
    return askedDetail(effect, kind, id) && kind == 7 && id >= 40001 && id <= 40005;
}

// The arena row of the player himself, or of a stand-in that is no player.
bool ownOrStandInArenaRow(MMNode* control)
{
    for (MMNode* n = control; n != nullptr; n = n->getParent()) {
        if (auto* row = dynamic_cast<PKMeCell*>(n)) {
            ArenaData* data = row->getData();
            return data != nullptr && (data->m_isMe || !data->m_real);
        }
    }
    return false;
}

// A debate position row's portrait frame (the row's item whose selector is
// the row's "callBackIconBtn").
bool debatePortrait(MMNode* control)
{
    auto* item = dynamic_cast<marmot::MMMenuItem*>(control);
    for (MMNode* n = control; item != nullptr && n != nullptr; n = n->getParent()) {
        if (auto* row = dynamic_cast<PVPFightCell*>(n))
            return item->getSelector() == row->onResolveCCBCCMenuItemSelector(row, "callBackIconBtn");
    }
    return false;
}

// The temple's figure of the current task (its "man").
bool templeFigure(MMNode* control)
{
    for (MMNode* n = control; n != nullptr; n = n->getParent())
        if (auto* temple = dynamic_cast<TempleRun*>(n)) return control == temple->getMan();
    return false;
}

// The bracket page's final-view button while the final view shows (the
// trophy stands in the final view only).
bool finalViewShown(MMNode* control)
{
    for (MMNode* n = control; n != nullptr; n = n->getParent()) {
        if (auto* bracket = dynamic_cast<xianwangfight*>(n))
            return control == bracket->finalButton() && bracket->trophy() != nullptr && bracket->trophy()->isVisible();
    }
    return false;
}

// The mount talents' select button of the slot chosen already.
bool chosenTalentSlot(MMNode* control)
{
    for (MMNode* n = control; n != nullptr; n = n->getParent()) {
        if (auto* popup = dynamic_cast<HorseTalentInfo*>(n)) {
            const int chosen = popup->getSelectCase();
            return chosen >= 0 && control == popup->getSelectButton(chosen);
        }
    }
    return false;
}

// A list row whose row class takes no tap of its own (every one but the
// six-path ranking's, whose rows open the player's popup).
bool rowWithoutOwnTap(MMNode* control)
{
    auto* cell = dynamic_cast<marmot::extension::MMTableViewCell*>(control);
    MMNode* row = cell ? cell->getChildByTag(MMTableViewLayer::kRowTag) : nullptr;
    return dynamic_cast<LiudaoRankCell*>(row) == nullptr;
}

const std::vector<Exception> kExceptions = {
    {{"06-server-list", "17-bag", "18-chat", "21-friends", "22-mail", "31-vip-shop", "32-trials-demon-lords",
      "33-trials-alchemy", "36-companions", "39-companion-spirit-stones", "40-companion-evolution",
      "41-companion-fusion", "42-companion-release", "43-equipment", "45-magic-items", "47-mounts", "49-top-up",
      "50-vip-privileges", "55-gift-code-award", "58-shop-sale", "59-shop-items", "60-shop-gift-packs", "61-arena",
      "62-arena-exchange", "63-arena-awards", "65-events-collection-goals", "66-events-accumulated-top-up",
      "67-events-treasure-exchange", "68-events-accumulated-spending", "73-adventure-level-awards",
      "74-adventure-newcomer-awards", "76-trials-debate", "p12-ten-challenges"},
     "/MMTableViewLayer/MMTableView",
     "a list row takes no tap of its own: the cell factory hands a tap on a row to the row's onClicked, which "
     "does nothing but in the six-path ranking's rows; the row's own buttons act",
     rowWithoutOwnTap},
    {{"17-bag", "18-chat", "21-friends", "22-mail", "34-shop-draws", "36-companions", "39-companion-spirit-stones",
      "40-companion-evolution", "41-companion-fusion", "43-equipment", "45-magic-items", "58-shop-sale",
      "59-shop-items", "60-shop-gift-packs", "61-arena", "62-arena-exchange", "63-arena-awards"},
     "tab_selected.png", "the list header's selected tab: pressing the selected tab does nothing; its look marks it"},
    {{"11-home", "34-shop-draws", "61-arena", "71-adventure-peach", "80-goal-detail"},
     "MMScrollView/MMLayer/MMSpriteEx ic_00",
     "the bottom bar's button of the panel shown, highlighted: the panel host keeps a panel of the type it shows",
     currentBottomButton},
    {{"30-month-card", "31-vip-shop", "32-trials-demon-lords", "33-trials-alchemy", "64-events-top-up-awards",
      "65-events-collection-goals", "66-events-accumulated-top-up", "67-events-treasure-exchange",
      "68-events-accumulated-spending", "69-events-treasure-bowl", "71-adventure-peach", "72-adventure-worship",
      "73-adventure-level-awards", "74-adventure-newcomer-awards", "75-trials-tower", "76-trials-debate",
      "77-trials-ranked-event"},
     "ScrollViewOfAdventrue/MMLayer/MMSpriteEx",
     "the hub's title icon of the page shown, highlighted: jumping to the page shown changes nothing",
     currentPageIcon},
    {{"12-lineup"}, "MMScrollView/MMLayer/MMSpriteEx bg_025.png",
     "the lineup strip's highlighted head: it shows its member, whom the screen shows already"},
    {{"13-formation"}, "TeamPanel/MMSpriteDrag",
     "a formation head is dragged onto another to swap their places; its tap selector is never fired"},
    {{"14-campaign"}, "row 0 of TaskPanel/TaskMenuTable", "the scene shown: choosing the selected scene does nothing"},
    {{"14-campaign"}, "TaskPanel/TaskMenuTable",
     "a locked scene's button, drawn greyed with a dim caption: taps on locked scenes are ignored"},
    {{"p06-player-lineup"}, "PlayerInfo/MMMenu/MMMenuItemImage bg_054.png",
     "another player's empty slot: the popup only shows, and only an occupied slot opens a detail"},
    {{"p06-player-lineup"}, "MMScrollView/MMLayer/MMSpriteEx bg_020.png @143,",
     "the member strip's first head, of the member shown: it shows its member, whom the popup shows already"},
    {{"p09-collection-companion"}, "MMLayer/MMMenu/MMMenuItemImage btn_transparent.png",
     "the page's info menu is bound without behaviour (the page has no buttons of its own); its item draws nothing"},
    {{"08-connect", "09-hero-creation"}, "HeroCreatePanel/MMMenu/MMMenuItemImage btn_hero_man.png",
     "the hero selected from the start (the man): choosing the selected hero does nothing"},
    {{"20-mail-composer"}, "SendMailPanel/KeTextFieldTTF",
     "the message field holds the keyboard from the composer's opening: a click on it keeps the player typing"},
    {{"54-gift-code"}, "CDKeyPanel/MMEditBox",
     "the code field holds the keyboard from the road's typing: a click on it keeps the player typing"},
    {{"p13-mount-talents"}, "HorseTalentInfo/MMMenu/MMMenuItemImage",
     "the select button of the talent slot chosen already: choosing it again leaves the highlight where it is",
     chosenTalentSlot},
    {{"p11-sweep-result"}, "TaskAttackInfo/TaskAwardTable",
     "the sweep results' rows list each run's awards; the list does nothing on a tap"},
    {{"31-vip-shop", "65-events-collection-goals", "73-adventure-level-awards", "74-adventure-newcomer-awards"},
     "MMMenu/MMMenuItemImage bt_next_001.png",
     "a list page's next-page arrow only raises the page index (the table always shows the whole list) and tells "
     "\"没有下一页了\" past the last page"},
    {{"31-vip-shop"}, "VIPShopCell/MMMenu/MMMenuItemImage btn_transparent.png",
     "the row's transparent item tagged 1: the award icon's handler does nothing for it; it draws nothing"},
    {{"49-top-up"}, "RechargeCell/MMMenu/MMMenuItemImage",
     "a top-up goods row's icon: its one selector, onIconClick, does nothing; the goods list shows the goods and "
     "sells nothing itself (the game's server credits a top-up, \"DataTopUp\")"},
    {{"49-top-up"}, "MMNode/MMMenu/MMMenuItemImage btn_transparent.png @140,620",
     "the top-up award strip's fixed award of kind 105 (the first top-up doubled) opens nothing"},
    {{"61-arena"}, "PKMeCell/MMMenu/MMMenuItemImage btn_transparent.png",
     "the portrait of the player's own row or of a stand-in opponent: the player popup opens for real other "
     "players only",
     ownOrStandInArenaRow},
    {{"23-temple"}, "TempleRun/MMMenu/MMMenuItemImage",
     "the figure of the current temple task: an image menu item the screen binds without a handler; the "
     "manifest button under it opens the task",
     templeFigure},
    {{"76-trials-debate"}, "PVPFightCell/MMMenu/MMMenuItemImage",
     "a debate position's portrait frame: its handler only writes a log line and asks the page whether to "
     "ignore the tap; the row's own button attacks",
     debatePortrait},
    {{"77-trials-ranked-event"}, "\"决赛\"",
     "the bracket's final-view button while the final view shows: the page shows the final view whenever the "
     "knock-out has reached the last four, the only time the button shows; it redraws the view shown (after a "
     "group tab it switches back)",
     finalViewShown},
    {{"57-goals", "62-arena-exchange", "63-arena-awards", "64-events-top-up-awards", "65-events-collection-goals",
      "72-adventure-worship", "p11-sweep-result"},
     "",
     "an award icon of a kind without a detail popup (silver, ingots and the other player values): only "
     "companions, magic items, equipment, items and mounts have one",
     nullptr, detailOfNoKind},
    {{"30-month-card", "49-top-up", "63-arena-awards", "64-events-top-up-awards", "65-events-collection-goals",
      "67-events-treasure-exchange", "80-goal-detail", "p11-sweep-result"},
     "",
     "an icon of an item whose id lies in 40001 to 40005: the design opens no item detail for these ids, the "
     "currencies kept as items (silver, ingots, merit, arena points)",
     nullptr, detailOfReservedItem},
};

// Controls the sweep's own earlier taps took away (what it took, sold or
// spent is gone from the world), each with what took it.
const std::vector<Exception> kGone = {
    {{"73-adventure-level-awards"}, "VipLingPanel/MMTableViewLayer/MMTableView",
     "a level award the sweep's own 领取 took: the list shows only the awards not yet taken"},
    {{"75-trials-tower"}, "bt_liudao_start.png @320,285 > ",
     "the six-path tower's start offers the placement of the inherited buff once: the first buff chosen "
     "(\"ChooseBuff\") starts the run and spends it, so the start leads to the run from then on"},
    {{"42-companion-release"}, "XianyouSalvationPanel/MMMenu/MMMenuItemImage btn_common_normal.png @440,185",
     "the release button of a choice the sweep's own release (\"ReleaseSoul\") released: its soul stones or its "
     "companion are gone, so choosing them brings out no release button"},
    {{"32-trials-demon-lords"}, "ZhumoHeadLayer/MMMenu/MMMenuItemImage bt_zhumo_001.png @520,650 > MessageBox",
     "the summon asks with a box only while the summon's cool-down runs, which the page counts down by the "
     "game's clock (the world gives 125 s after a fight or a summon): frames run on while the sweep waits for "
     "the world's answers, so on a loaded machine the cool-down may be over when the sweep comes back, and the "
     "summon goes out without a box"},
    // (Its height is left out: the popup is read where its opening left it, a
    // few points apart from one walk to the next.)
    {{"p12-ten-challenges"}, "PKMELian/MMMenu/MMMenuItemImage btn_common_normal.png @440,",
     "the ten challenges' 再战 asks with a box only while the hero has energy; each replay of this popup's road "
     "fights ten challenges (\"OneAttackArena\") and spends it, so the box does not come again"},
};

// Double clicks known to send a request from each click, on a control that
// costs something: each holds until its mend comes, and fails the sweep
// from then on (a double click that sends one request is no longer what the
// entry says), so it goes when the mend comes and hides nothing after.
// None is known now: every paying request holds the loading indicator until
// its own answer (MessageHandler::answerTo).
const std::vector<Exception> kExpectedDoubles = {};

bool holdsFor(const Exception& exception, const std::string& screen)
{
    return std::find(exception.screens.begin(), exception.screens.end(), screen) != exception.screens.end();
}

}  // namespace

std::string excuseOf(const std::string& screen, const std::string& control, MMNode* node)
{
    for (const Exception& exception : kExceptions) {
        if (exception.effect != nullptr || *exception.control == '\0') continue;
        if (!holdsFor(exception, screen) || control.find(exception.control) == std::string::npos) continue;
        if (exception.when == nullptr || (node != nullptr && exception.when(node))) return exception.reason;
    }
    return "";
}

std::string excuseOfEffect(const std::string& screen, const std::string& effect)
{
    for (const Exception& exception : kExceptions) {
        if (exception.effect == nullptr || !holdsFor(exception, screen)) continue;
        if (exception.effect(effect)) return exception.reason;
    }
    return "";
}

std::string excuseOfGone(const std::string& screen, const std::string& control)
{
    for (const Exception& exception : kGone) {
        if (!holdsFor(exception, screen)) continue;
        if (control.find(exception.control) != std::string::npos) return exception.reason;
    }
    return "";
}

std::string expectedDouble(const std::string& screen, const std::string& control)
{
    for (const Exception& exception : kExpectedDoubles)
        if (holdsFor(exception, screen) && control.find(exception.control) != std::string::npos) return exception.reason;
    return "";
}

std::vector<std::string> expectedDoublesOn(const std::string& screen)
{
    std::vector<std::string> out;
    for (const Exception& exception : kExpectedDoubles)
        if (holdsFor(exception, screen)) out.push_back(exception.control);
    return out;
}

}  // namespace sweep
