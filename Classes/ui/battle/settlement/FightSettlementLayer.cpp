/*
 * Shows how a battle ended and leads the player out of it. The layout reader binds the nodes,
 * onNodeLoaded() hides both outcome panels, and setData() then fills the rows, shows one panel
 * and, after a win, its award and stars. The buttons end in onClose(), which reports to the
 * call-back, unloads the sounds and removes the screen; onReplay() instead puts a new battle in
 * its place when it can. Panels, icons and rows are found by their child tags in the layout, and
 * missing ones are skipped.
 */
#include "Classes/ui/battle/settlement/FightSettlementLayer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/manager/MediaManager.h"
#include "Classes/ui/battle/FightLayer.h"
#include "Classes/ui/battle/Transform.h"
#include "Classes/ui/battle/data/DT_BattleActor.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/ui/battle/settlement/FightSettlementCell.h"
#include "marmot/actions/MMCallFuncO.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// The campaign's sheet holds the star frames.
const char* const kStarSheet = "image/ui/task/taskRes.plist";

// "+<value>" in picture digits beside an icon.
void showNumber(marmot::MMNode* icon, int value)
{
    if (icon == nullptr) return;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    marmot::MMNode* number = UIHelper::getNewNumWithADD(digits, 2, -5);
    if (number == nullptr) return;
    const marmot::MMSize size = icon->getContentSize();
    // In the icon's own coordinates: 20 to the right of its edge and at half its height, so a 40
    // by 30 icon puts the number at (60, 15).
    number->setPosition(marmot::MMPoint(size.width + 20, size.height / 2));
    icon->addChild(number);
}

void showFrame(marmot::MMNode* node, const char* frame)
{
    // A null node also gives a null cast, so a picture missing from the layout ends here quietly.
    auto* sprite = dynamic_cast<marmot::MMSprite*>(node);
    if (sprite == nullptr) return;
    if (marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame) == nullptr) {
        marmot::MMLog("FightSettlementLayer: no frame %s", frame);
        return;
    }
    sprite->initWithSpriteFrameName(frame);
}

marmot::MMNode* childOf(marmot::MMNode* node, int tag)
{
    // Null passes through, so lookups can be chained and only the last result needs a check.
    return node ? node->getChildByTag(tag) : nullptr;
}

}  // namespace

FightSettlementLayer* FightSettlementLayer::create()
{
    auto* layer = new FightSettlementLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

FightSettlementLayer::FightSettlementLayer()
    : m_cbk(nullptr), m_basicNode(nullptr), m_winNode(nullptr), m_failNode(nullptr), m_cellNode(nullptr),
      m_failMenuNode(nullptr), m_menu(nullptr), m_failMenu(nullptr), m_data(nullptr)
{
}

FightSettlementLayer::~FightSettlementLayer()
{
    MM_SAFE_RELEASE(m_cbk);
    MM_SAFE_RELEASE(m_basicNode);
    MM_SAFE_RELEASE(m_winNode);
    MM_SAFE_RELEASE(m_failNode);
    MM_SAFE_RELEASE(m_cellNode);
    MM_SAFE_RELEASE(m_failMenuNode);
    MM_SAFE_RELEASE(m_menu);
    MM_SAFE_RELEASE(m_failMenu);
    MM_SAFE_RELEASE(m_data);
}

bool FightSettlementLayer::init()
{
    if (!TipLayer::init()) return false;
    // Before the layout's stars are read.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kStarSheet);
    return true;
}

void FightSettlementLayer::onEnter()
{
    TipLayer::onEnter();
    setTouchPriority(kTouchPriority);
    // Lower numbers are served first, so the menus, 10 below the layer, are offered a touch before
    // it is.
    if (m_menu) m_menu->setTouchPriority(kTouchPriority - 10);
    if (m_failMenu) m_failMenu->setTouchPriority(kTouchPriority - 10);
    // Paired with the removal in onExit(), so the notice reaches the screen only while it is on
    // stage.
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(FightSettlementLayer::closeFromNotice), "UINEW_PlayerColseFightResult", nullptr);
    BattleController* controller = GameManager::shareManager()->getBattleController();
    // While the controller's fight-record flag is set, a defeat offers no menu; onClose() clears
    // the flag.
    if (controller && controller->getFightRecord() && m_failMenuNode) m_failMenuNode->setVisible(false);
}

void FightSettlementLayer::onExit()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "UINEW_PlayerColseFightResult");
    TipLayer::onExit();
}

marmot::MMCallFuncO* FightSettlementLayer::getCbk()
{
    return m_cbk;
}

void FightSettlementLayer::setCbk(marmot::MMCallFuncO* cbk)
{
    if (cbk == m_cbk) return;
    // Retained before the old one is released, in case the old call-back holds the last reference
    // to the new.
    MM_SAFE_RETAIN(cbk);
    MM_SAFE_RELEASE(m_cbk);
    m_cbk = cbk;
}

bool FightSettlementLayer::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name,
                                                     marmot::MMNode* node)
{
    // The names below must match the layout's exactly; false reports that a name was not taken
    // here.
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "basicNode") bindLayoutMember(m_basicNode, node, name);
    else if (member == "winNode") bindLayoutMember(m_winNode, node, name);
    else if (member == "failNode") bindLayoutMember(m_failNode, node, name);
    else if (member == "cellNode") bindLayoutMember(m_cellNode, node, name);
    else if (member == "failMenuNode") bindLayoutMember(m_failMenuNode, node, name);
    else if (member == "menu") bindLayoutMember(m_menu, node, name);
    else if (member == "failMenu") bindLayoutMember(m_failMenu, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler FightSettlementLayer::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                              const char* name)
{
    // Null leaves a menu item without a handler from this screen, as happens for another target or
    // an unknown name.
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "onReplay") == 0) return menu_selector(FightSettlementLayer::onReplay);
    if (std::strcmp(name, "onClose") == 0) return menu_selector(FightSettlementLayer::onClose);
    if (std::strcmp(name, "onAdjustTeam") == 0) return menu_selector(FightSettlementLayer::onAdjustTeam);
    if (std::strcmp(name, "onRecruitNpc") == 0) return menu_selector(FightSettlementLayer::onRecruitNpc);
    if (std::strcmp(name, "onUpgrade") == 0) return menu_selector(FightSettlementLayer::onUpgrade);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler FightSettlementLayer::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                          const char*)
{
    return nullptr;
}

void FightSettlementLayer::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Both stay hidden until setData() picks one, so setData() has to come after loading or its
    // choice would be undone.
    if (m_winNode) m_winNode->setVisible(false);
    if (m_failNode) m_failNode->setVisible(false);
}

void FightSettlementLayer::setData(marmot::MMObject* object)
{
    auto* result = dynamic_cast<DT_BattleResult*>(object);
    if (result == nullptr) return;
    // Retained before the release, so that setting the record already held cannot destroy it.
    result->retain();
    MM_SAFE_RELEASE(m_data);
    m_data = result;

    // Rows: the first eight attacking fighters; the other rows hidden.
    marmot::MMArray* actors = result->getAttacker() ? result->getAttacker()->getActors() : nullptr;
    const int count = actors ? static_cast<int>(actors->count()) : 0;
    marmot::MMDictionary* stats = result->getFailStat();
    for (int i = 0; i < kRows; ++i) {
        auto* row = dynamic_cast<FightSettlementCell*>(childOf(m_cellNode, i));
        if (row == nullptr) continue;
        // The index is checked before the array is read. With 5 fighters, rows 0 to 4 are filled
        // and rows 5 to 7 hidden.
        auto* actor = i < count ? dynamic_cast<DT_BattleActor*>(actors->objectAtIndex(i)) : nullptr;
        row->setVisible(actor != nullptr);
        if (actor == nullptr) continue;
        // Statistics are keyed by the fighter's id, not by its row; a fighter without an entry
        // passes null, which the row accepts.
        marmot::MMObject* stat = stats ? stats->objectForKey(static_cast<intptr_t>(actor->getId())) : nullptr;
        row->setData(actor, stat);
    }

    marmot::MMNode* outcome = result->getWin() ? m_winNode : m_failNode;
    if (outcome) outcome->setVisible(true);
    // One set of rows serves both outcomes: child 3 of the shown panel marks where they go. Its
    // position is copied without conversion, so the two parents must share an origin.
    if (marmot::MMNode* place = childOf(outcome, 3)) {
        if (m_cellNode) m_cellNode->setPosition(place->getPosition());
    }

    if (result->getWin()) {
        // Types 1 and 2 have award panels of their own; any other value falls to the level award.
        switch (result->getBattleType()) {
        case 1: optArenaAward(result->getAward()); break;
        case 2: optLiudaoAward(result->getAward()); break;
        default: optLevelAward(result->getAward()); break;
        }
        optStarNum(result->getStar());
        // Voice 1 goes with a win and 2 with a defeat; unloadOutcomeSound() must keep the same
        // pairing.
        MediaManager::shareManager()->playVoiceWithType(1);
    } else {
        if (auto* picture = dynamic_cast<marmot::MMSprite*>(childOf(m_basicNode, 0))) {
            Transform::TransformCCSpriteToGray(picture);
        }
        MediaManager::shareManager()->playVoiceWithType(2);
    }
}

void FightSettlementLayer::optLevelAward(DT_BattleAward* award)
{
    // Children 0 and 1 of the win node are alternative award panels, so showing one means hiding
    // the other.
    if (marmot::MMNode* other = childOf(m_winNode, 1)) other->setVisible(false);
    marmot::MMNode* panel = childOf(m_winNode, 0);
    if (panel) panel->setVisible(true);
    // Without an award the panel still appears, with zeros.
    showNumber(childOf(panel, 0), award ? award->getCexp() : 0);
    showNumber(childOf(panel, 1), award ? award->getCoin() : 0);
}

void FightSettlementLayer::optArenaAward(DT_BattleAward* award)
{
    if (marmot::MMNode* other = childOf(m_winNode, 1)) other->setVisible(false);
    marmot::MMNode* panel = childOf(m_winNode, 0);
    if (panel) panel->setVisible(true);
    showNumber(childOf(panel, 0), award ? award->getCexp() : 0);
    marmot::MMNode* second = childOf(panel, 1);
    // The picture is changed before the number is added, because showNumber() places the number by
    // the icon's size, which the new frame may alter.
    showFrame(second, "bg_077.png");
    showNumber(second, award ? award->getArenaScore() : 0);
}

void FightSettlementLayer::optLiudaoAward(DT_BattleAward*)
{
    if (marmot::MMNode* other = childOf(m_winNode, 0)) other->setVisible(false);
    marmot::MMNode* panel = childOf(m_winNode, 1);
    if (panel) panel->setVisible(true);
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(childOf(panel, 0));
    // The text comes from the record, not from the award, so setData() must have stored m_data
    // first. With 3 stars and a level star value of 10 it reads "3x10".
    if (label == nullptr || m_data == nullptr) return;
    char text[32];
    std::snprintf(text, sizeof text, "%dx%d", m_data->getStar(), m_data->getLiudaoLevelStar());
    label->setString(text);
}

void FightSettlementLayer::optStarNum(int count)
{
    marmot::MMNode* stars = childOf(m_winNode, 2);
    // Stars beyond the panel's sprites are not shown.
    for (int i = 0; i < count; ++i) {
        // Tags must run from 0 without a gap, as the first missing one ends the loop. A count of 2
        // changes stars 0 and 1 and leaves the rest as the layout drew them.
        marmot::MMNode* star = childOf(stars, i);
        if (star == nullptr) break;
        showFrame(star, "bg_fuben_006.png");
    }
}

void FightSettlementLayer::runCbk(int value)
{
    if (m_cbk == nullptr) {
        marmot::MMLog("FightSettlementLayer: no completion callback for %d", value);
        return;
    }
    // The same call-back object is used for each report, so the value is replaced just before it
    // runs.
    m_cbk->setObject(marmot::MMInteger::create(value));
    m_cbk->execute();
}

void FightSettlementLayer::unloadOutcomeSound()
{
    // Without a record this counts as a defeat and removes voice 2.
    MediaManager::shareManager()->removeVoiceWithType(m_data && m_data->getWin() ? 1 : 2);
}

void FightSettlementLayer::onClose(marmot::MMObject*)
{
    // The callback's answer may drop the last other reference to this screen.
    retain();
    if (BattleController* controller = GameManager::shareManager()->getBattleController()) {
        // Cleared before the call-back runs, so the receiver already finds the flag down.
        controller->setFightRecord(false);
    }
    // The battle type is sent negated, which keeps a close apart from the positive choices of the
    // buttons: type 2 reports -2, and a missing record reports 0.
    runCbk(-(m_data ? m_data->getBattleType() : 0));
    unloadOutcomeSound();
    MediaManager::shareManager()->fightMusicAllUnload();
    MediaManager::shareManager()->mandatory_release();
    // Let go only after the report; a further call of onClose() would then just log that there is
    // no call-back.
    MM_SAFE_RELEASE_NULL(m_cbk);
    removeFromParentAndCleanup(true);
    release();
}

void FightSettlementLayer::closeFromNotice(marmot::MMObject*)
{
    onClose(nullptr);
}

void FightSettlementLayer::onAdjustTeam(marmot::MMObject* sender)
{
    // The choice has to go out before onClose(), which drops the call-back. The receiver thus gets
    // two reports: after a type 1 battle, 1 and then -1.
    runCbk(1);
    onClose(sender);
}

void FightSettlementLayer::onUpgrade(marmot::MMObject* sender)
{
    // Reported like the team choice, with 2 as its value and the close following.
    runCbk(2);
    onClose(sender);
}

void FightSettlementLayer::onRecruitNpc(marmot::MMObject* sender)
{
    // The value is 6 here, again followed by the report of the close.
    runCbk(6);
    onClose(sender);
}

void FightSettlementLayer::onReplay(marmot::MMObject* sender)
{
    marmot::MMNode* parent = getParent();
    // The battle is made only when there is a parent to hold it and a record to play; failing
    // either, or if create() fails, the screen closes normally.
    FightLayer* battle = parent && m_data ? FightLayer::create() : nullptr;
    if (battle == nullptr) {
        // Without a new battle screen the player still gets the scene back.
        marmot::MMLog("FightSettlementLayer: the replay cannot start; closing");
        onClose(sender);
        return;
    }
    // Removal from the parent below may drop the last reference while this method is still
    // running.
    retain();
    battle->setData(m_data);
    // The new battle takes over the call-back, so this screen reports nothing itself. Record and
    // call-back are set before addChild(), so both are there when the battle enters the scene.
    battle->setCbk(getCbk());
    // The new battle takes this screen's place, so the scene still sees a battle open.
    parent->addChild(battle, getZOrder(), getTag());
    // Must run while m_data is still held, as the result decides which voice goes. The fight music
    // that onClose() unloads is left alone here.
    unloadOutcomeSound();
    removeFromParentAndCleanup(true);
    release();
}

FightSettlementLayerLoader* FightSettlementLayerLoader::loader()
{
    auto* loader = new FightSettlementLayerLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* FightSettlementLayerLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return FightSettlementLayer::create();
}
