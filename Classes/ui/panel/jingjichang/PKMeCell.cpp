/*
 * Draws one row of the arena ranking and turns its taps into server commands or calls on the
 * panel. The layout reader binds the labels and sprites, onNodeLoaded gives them a neutral look,
 * and setData keeps the record and redraws every part that depends on it, since a row may be
 * reused for another player. The tap handlers read that same record, so without one they do
 * nothing. Attacks, refreshes and lineup views are sent from here, while the player popup and the
 * ten challenges go through the parent panel.
 */
#include "Classes/ui/panel/jingjichang/PKMeCell.h"

#include <algorithm>
#include <cstdlib>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/jingjichang/PKPanel.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

const char kPortraitFolder[] = "image/element/character/renwu/";
// The portrait of a row whose lineup the server left out.
const char kFallbackType[] = "10001";

const char* word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
}

// Swaps the sprite's picture for the named frame. An unknown name falls back to a stock frame, and
// if that is not loaded either, the sprite keeps the picture it had.
void showFrame(marmot::MMSprite* sprite, const std::string& name)
{
    if (sprite == nullptr) return;
    marmot::MMSpriteFrameCache* cache = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    marmot::MMSpriteFrame* frame = cache->spriteFrameByName(name.c_str());
    if (frame == nullptr) frame = cache->spriteFrameByName("friend000_b.png");
    if (frame) sprite->setDisplayFrame(frame);
}

}  // namespace

PKMeCell::~PKMeCell()
{
    MM_SAFE_RELEASE(name);
    MM_SAFE_RELEASE(lv);
    MM_SAFE_RELEASE(rank);
    MM_SAFE_RELEASE(l1);
    MM_SAFE_RELEASE(l2);
    MM_SAFE_RELEASE(fun);
    MM_SAFE_RELEASE(m_sIcon);
    MM_SAFE_RELEASE(m_sIconBG);
    MM_SAFE_RELEASE(l4);
    MM_SAFE_RELEASE(m_lBattlePower);
    MM_SAFE_RELEASE(m_pBaseInfoLayer);
    MM_SAFE_RELEASE(m_sLuckSprite);
    MM_SAFE_RELEASE(m_sNameSprite);
    MM_SAFE_RELEASE(bg);
    MM_SAFE_RELEASE(l3);
    // Balances the retain in setData. The parent panel is not released, because the row never
    // retained it.
    MM_SAFE_RELEASE(m_data);
}

PKMeCell* PKMeCell::create()
{
    auto* cell = new PKMeCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool PKMeCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    // The reader may offer names meant for another target, and those are refused with false.
    if (target != this || member == nullptr) return false;
    const std::string n(member);
    if (n == "name") bindLayoutMember(name, node, "name");
    else if (n == "lv") bindLayoutMember(lv, node, "lv");
    else if (n == "rank") bindLayoutMember(rank, node, "rank");
    else if (n == "l1") bindLayoutMember(l1, node, "l1");
    else if (n == "l2") bindLayoutMember(l2, node, "l2");
    else if (n == "fun") bindLayoutMember(fun, node, "fun");
    else if (n == "m_sIcon") bindLayoutMember(m_sIcon, node, "m_sIcon");
    else if (n == "m_sIconBG") bindLayoutMember(m_sIconBG, node, "m_sIconBG");
    else if (n == "l4") bindLayoutMember(l4, node, "l4");
    else if (n == "m_lBattlePower") bindLayoutMember(m_lBattlePower, node, "m_lBattlePower");
    else if (n == "m_pBaseInfoLayer") bindLayoutMember(m_pBaseInfoLayer, node, "m_pBaseInfoLayer");
    else if (n == "m_sLuckSprite") bindLayoutMember(m_sLuckSprite, node, "m_sLuckSprite");
    else if (n == "m_sNameSprite") bindLayoutMember(m_sNameSprite, node, "m_sNameSprite");
    else if (n == "bg") bindLayoutMember(bg, node, "bg");
    else if (n == "l3") bindLayoutMember(l3, node, "l3");
    else return false;
    return true;
}

marmot::SEL_MenuHandler PKMeCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* selector)
{
    // Only these three names lead to a handler. Another target or name gets null.
    if (target != this || selector == nullptr) return nullptr;
    const std::string s(selector);
    if (s == "refresh") return menu_selector(PKMeCell::refresh);
    if (s == "callBackBtn") return menu_selector(PKMeCell::callBackBtn);
    if (s == "onTenChallenge") return menu_selector(PKMeCell::onTenChallenge);
    return nullptr;
}

void PKMeCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Runs before a record arrives, so the level is blanked and the lucky mark and medal are
    // hidden until setData decides on them.
    if (lv) lv->setString(" ");
    if (m_sLuckSprite) m_sLuckSprite->setVisible(false);
    if (m_sNameSprite) m_sNameSprite->setVisible(false);
    if (name) {
        name->setColor(marmot::mmc3(255, 255, 255));
        name->enableStroke(marmot::mmc3(0, 0, 0), 3);
    }
}

void PKMeCell::setParentPanel(MMPanel* panel)
{
    m_parentPanel = panel;
}

// Null when no parent is set or the parent is another kind of panel, so callers test the result
// before use.
PKPanel* PKMeCell::panel() const
{
    return dynamic_cast<PKPanel*>(m_parentPanel);
}

// Turns the rank text into points, falling more slowly per place the lower the rank. The first ten
// come from the table, then integer division makes steps: rank 45 gives 210 - 4 = 206, rank 250
// gives 200 - 5 = 195, rank 5000 gives 180 - 50 = 130. Ranks past 10000 give a flat 80. Text that
// is not a number reads as 0 and brings 0 points.
int PKMeCell::getPointByRank(std::string rankText)
{
    const int r = std::atoi(rankText.c_str());
    static const int kTop[] = {0, 300, 280, 265, 255, 245, 235, 230, 225, 220, 215};
    if (r >= 0 && r <= 10) return kTop[r];
    if (r <= 100) return 210 - r / 10;
    if (r <= 1000) return 200 - r / 50;
    if (r <= 10000) return 180 - r / 100;
    return 80;
}

void PKMeCell::setData(marmot::MMObject* object)
{
    auto* row = dynamic_cast<ArenaData*>(object);
    // The new record is retained before the old one is released, so setting the same record again
    // cannot destroy it in between. A wrong type leaves m_data null, which turns the buttons off.
    MM_SAFE_RETAIN(row);
    MM_SAFE_RELEASE(m_data);
    m_data = row;
    if (row == nullptr) {
        if (object) marmot::MMLog("PKMeCell: a row without an arena record");
        return;
    }
    if (!name || !lv || !rank || !l2 || !l3 || !l4 || !fun || !bg || !m_sIcon || !m_sIconBG || !m_lBattlePower ||
        !m_sLuckSprite || !m_sNameSprite) {
        marmot::MMLog("PKMeCell: the layout left members unbound; the row is not drawn");
        return;
    }

    // An empty or non-numeric rank reads as 0, which counts as no rank in the tests below.
    const int r = std::atoi(row->m_rank.c_str());
    static const char* const kMedals[] = {"ft_019.png", "ft_020.png", "ft_021.png"};
    if (r >= 1 && r <= 3) showFrame(m_sNameSprite, kMedals[r - 1]);
    // No rank yet (the player's own before a rank came) wears no medal.
    m_sNameSprite->setVisible(r >= 1 && r <= 3);
    // Hiding the label also hides the picture digits added to it below, so ranks 1 to 3 show the
    // medal alone and rank 0 shows neither.
    rank->setVisible(r > 3);
    m_sLuckSprite->setVisible(row->m_isLuck);

    // The second button shows only for a sparring partner (state 3).
    marmot::MMNode* mainButton = fun->getChildByTag(1);
    marmot::MMNode* secondButton = fun->getChildByTag(2);
    // Puts back the one-button arrangement first, because a reused row may still carry the raised
    // button and second caption of a state 3 record.
    if (mainButton) mainButton->setPositionY(0);
    l2->setPositionY(3);
    if (secondButton) secondButton->setVisible(false);
    l3->setVisible(false);

    const std::string points = std::to_string(getPointByRank(row->m_rank));
    if (row->m_isMe) {
        l2->setString(word("Refresh"));
        bg->initWithFile("image/ui/task/disable/bg_fuben_003.png");
    } else {
        switch (std::atoi(row->m_status.c_str())) {
        case 0: l2->setString(word("Fight")); break;
        case 1: l2->setString(word("Beat")); break;
        case 2: l2->setString(word("Array")); break;
        case 3:
            l2->setString(word("PK"));
            // The main button moves up to make space for the second one. Its caption is placed
            // separately and moves by the same 31, from 3 to 34, so the two stay aligned.
            if (mainButton) mainButton->setPositionY(31);
            l2->setPositionY(34);
            if (secondButton) secondButton->setVisible(true);
            l3->setVisible(true);
            break;
        default: break;
        }
        bg->initWithFile("image/ui/task/disable/bg_fuben_002.png");
    }
    // Set after either initWithFile call, since loading a picture anew takes the size from that
    // picture.
    bg->setPreferredSize(marmot::MMSize(612, 130));

    lv->setString(UIHelper::levelText(row->m_level).c_str());
    l4->setString(UIHelper::shownFigure(points).c_str());

    // The label only carries the picture digits. The digits of the record shown before must go
    // first, or the new ones would be drawn over them.
    rank->setString(" ");
    rank->removeAllChildrenWithCleanup(true);
    // A rank is shown in full: two ranks of the same ten thousand read apart.
    marmot::MMNode* digits = UIHelper::getShownNum(row->m_rank, 2, -3, 0, false);
    rank->addChild(digits);
    // Moves the digits left by half their width and right by 5, so they sit centred whatever their
    // count. Digits 60 wide that start at 0 end up at -25.
    digits->setPositionX(digits->getPositionX() - digits->getContentSize().width / 2 + 5);
    // The name ends before the rank's medal or figure, however long the rank.
    marmot::MMNode* figure = r >= 1 && r <= 3 ? static_cast<marmot::MMNode*>(m_sNameSprite) : digits;
    // For ranks 1 to 3 the digits are hidden, so the medal is the edge to measure against.
    showName(name, row->m_name, figure);

    // A row without a lineup is still drawn whole, with the fallback
    // portrait, so a reused row never shows the player it showed before.
    const std::string type = row->m_actorTypeIds.empty() ? kFallbackType : row->m_actorTypeIds.front();
    if (row->m_actorTypeIds.empty()) marmot::MMLog("PKMeCell: %s has no lineup", row->m_name.c_str());
    if (Character* shown = PersonManager::shareManager()->getCharacterByType(type)) {
        showFrame(m_sIcon, UIHelper::getCodeByType(3, shown->code, kPortraitFolder));
        UIHelper::setQualityBgFrame(shown->quality, m_sIconBG, m_sIcon);
    }
    m_lBattlePower->setString(UIHelper::shownFigure(row->m_battlePower).c_str());
}

// Works out how much width the name may take and leaves the cutting to UIHelper. The room starts
// at kMostRoom and shrinks when the figure stands closer.
void PKMeCell::showName(marmot::MMLabelTTF* label, const std::string& text, marmot::MMNode* figure)
{
    constexpr float kGap = 10;
    // From the name's left to the window's middle at most (a short rank).
    constexpr float kMostRoom = 185;
    float room = kMostRoom;
    if (figure && label->getParent()) {
        // The figure's left edge, in the space the name is placed in.
        const marmot::MMPoint figureLeft =
            label->getParent()->convertToNodeSpace(figure->convertToWorldSpace(marmot::MMPointZero));
        // With the figure's edge at 50 and the label at -100, the room is 50 + 100 - 10 = 140.
        room = std::min(room, figureLeft.x - label->getPositionX() - kGap);
    }
    // At least 40 is kept even when the figure is so near that the room comes out smaller or
    // negative.
    UIHelper::showName(label, text, std::max(room, 40.0f));
}

// One button with three outcomes: another player's row attacks unless its state is 2, the player's
// own row reloads the ranking, and a state 2 row asks for the lineup. An attack needs challenge
// energy, and at zero the purchase prompt is requested with nothing sent.
void PKMeCell::refresh(marmot::MMObject*)
{
    if (m_data == nullptr || isConditionTrue()) return;
    GameManager* game = GameManager::shareManager();
    if (!m_data->m_isMe && std::atoi(m_data->m_status.c_str()) != 2) {
        Person* player = PersonManager::shareManager()->getMe();
        const int energy = player ? std::atoi(player->qi.c_str()) : 0;
        if (energy <= 0) {
            marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIBuyQi");
            return;
        }
        // Beating a player below keeps the list where it is.
        if (std::atoi(m_data->m_rank.c_str()) > std::atoi(ArenaManager::shareManager()->m_myRank.c_str())) {
            if (PKPanel* arena = panel()) arena->showPositionIndex();
        }
        game->sendMessage("AttackArena " + m_data->m_id, false);
        return;
    }
    if (m_data->m_isMe) {
        // The flag makes the panel's gainData redraw the current tab when the list arrives, and
        // gainData clears it again.
        if (PKPanel* arena = panel()) arena->setRefresh(true);
        game->sendMessage("GetRanks", false);
        return;
    }
    // Rows that do not stand for a real player send nothing.
    if (m_data->m_real) game->sendMessage("ViewTeam " + m_data->m_id, false);
}

// Type 0 asks the panel for the player popup. The panel itself turns away the player's own row.
void PKMeCell::callBackBtn(marmot::MMObject*)
{
    if (m_data == nullptr || isConditionTrue() || !m_data->m_real) return;
    if (m_parentPanel) m_parentPanel->callbackFromSubUI(0, m_data);
}

// Type 1 makes the panel check the energy and ask for confirmation, so nothing is sent from here.
void PKMeCell::onTenChallenge(marmot::MMObject*)
{
    if (m_data == nullptr || isConditionTrue()) return;
    if (m_parentPanel) m_parentPanel->callbackFromSubUI(1, m_data);
}

PKMeCellLoader* PKMeCellLoader::loader()
{
    auto* made = new PKMeCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* PKMeCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return PKMeCell::create();
}
