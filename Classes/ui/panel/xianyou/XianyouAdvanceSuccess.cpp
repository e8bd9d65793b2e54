/*
 * Turns one ranked-up companion into the result popup and routes its two buttons. The loader
 * creates the popup, the layout reader binds the nodes by name, and setData then writes portrait,
 * stats and unlock text into whatever was bound. Entering the scene starts two armature effects,
 * and onArmatureOver tells them apart by tag. Both buttons can end the popup's own life, so they
 * hold a reference to it until their last statement. Touch priority matters as well, because the
 * popup claims every touch and its menu has to be asked first.
 */
#include "Classes/ui/panel/xianyou/XianyouAdvanceSuccess.h"

#include <cstdlib>
#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TalentManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/manager/UIEffectsManager.h"
#include "Classes/main/object/Mifa.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/StrengthenData.h"
#include "Classes/main/object/Talent.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace {

// Decides which table an unlock id belongs to: ids above this value are looked up as secret arts,
// the rest as talents. So 80000 is still a talent and 80001 is a secret art.
constexpr long long kSecretArtFloor = 80000;
// The screen under the popup dims as under every other popup (the shared
// frame's dimming).
constexpr unsigned char kDimOpacity = 155;
// These numbers are passed to playEffect and compared with the armature's tag in onArmatureOver,
// so the two uses have to stay in step.
constexpr int kSuccessEffect = 2;
constexpr int kBackgroundEffect = 3;

// Tolerates a label the layout did not bind, so setData can fill the whole popup without checking
// each one.
void show(marmot::MMLabelTTF* label, const std::string& text)
{
    if (label) label->setString(text.c_str());
}

}  // namespace

XianyouAdvanceSuccess::~XianyouAdvanceSuccess()
{
    // Members the layout never bound are still null and are skipped. A node newly bound in
    // onAssignCCBMemberVariable has to be added to this list too, or its reference is never given
    // back.
    for (marmot::MMNode* node : std::initializer_list<marmot::MMNode*>{
             m_sBg, pic, inbornLabel, hpLabel, attackLabel, defenseLabel, magicLabel, hpValue1, attackValue1,
             defenseValue1, magicValue1, hpValue2, attackValue2, defenseValue2, magicValue2, m_pMenu, m_pLeftBtnFont,
             m_pRightBtnFont}) {
        if (node) node->release();
    }
    MM_SAFE_RELEASE(m_pNpc);
    marmot::MMLog("XianyouAdvanceSuccess进入析构");
}

XianyouAdvanceSuccess* XianyouAdvanceSuccess::create()
{
    auto* popup = new XianyouAdvanceSuccess();
    // A popup that fails to initialise is deleted directly, as it has not reached the autorelease
    // pool yet. On success the caller gets an autoreleased object and must add it to a parent or
    // retain it.
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool XianyouAdvanceSuccess::init()
{
    if (!TipLayer::init()) return false;
    setTouchEnabled(true);
    // The popup has no shared frame, whose dimming other popups stand on:
    // its own, over the whole screen around its centre.
    marmot::MMLayerColor* dim = marmot::MMLayerColor::create(marmot::mmc4(0, 0, 0, kDimOpacity));
    // Moves the layer's corner half of a 640 by 960 area left and down, so that such an area is
    // centred on the popup's origin, and then applies the global vertical offset.
    dim->setPosition(marmot::MMPoint(-320, -480 + AutoLayer::shared()->getGlobalOffset()));
    // The negative z order draws the dimming behind the popup's own children.
    addChild(dim, -1);
    return true;
}

void XianyouAdvanceSuccess::onEnter()
{
    TipLayer::onEnter();
    UIEffectsManager* effects = UIEffectsManager::shareManager();
    // This effect plays on the popup itself and reports its movement events to onArmatureOver,
    // while the background effect hangs on m_sBg and is left out when the layout has no such node.
    effects->playEffect(kSuccessEffect, this,
                        movementEvent_selector(XianyouAdvanceSuccess::onArmatureOver), false, false);
    if (m_sBg) effects->playEffect(kBackgroundEffect, m_sBg, nullptr, true, false);
}

void XianyouAdvanceSuccess::onExit()
{
    TipLayer::onExit();
}

bool XianyouAdvanceSuccess::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    // Claiming each touch offered, wherever it lands, keeps the screen underneath from reacting
    // while the popup is open.
    return true;
}

void XianyouAdvanceSuccess::registerWithTouchDispatcher()
{
    // The popup stack gives the priority; the handler swallows what it claims.
    TipLayer::registerWithTouchDispatcher();
}

void XianyouAdvanceSuccess::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    // A lower number is served first, so the menu sits one step ahead of the popup: priority -3000
    // gives the menu -3001. At an equal or later place the popup, which claims every touch, could
    // take the presses meant for its buttons.
    if (m_pMenu) m_pMenu->setTouchPriority(priority - 1);
}

bool XianyouAdvanceSuccess::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // The reader offers names together with a target, and only those addressed to this popup are
    // taken. Returning false reports the name as not handled here.
    if (target != this || name == nullptr) return false;
    const std::string m(name);
    if (m == "m_sBg") bindLayoutMember(m_sBg, node, name);
    else if (m == "pic") bindLayoutMember(pic, node, name);
    else if (m == "inbornLabel") bindLayoutMember(inbornLabel, node, name);
    else if (m == "hpLabel") bindLayoutMember(hpLabel, node, name);
    else if (m == "attackLabel") bindLayoutMember(attackLabel, node, name);
    else if (m == "defenseLabel") bindLayoutMember(defenseLabel, node, name);
    else if (m == "magicLabel") bindLayoutMember(magicLabel, node, name);
    else if (m == "hpValue1") bindLayoutMember(hpValue1, node, name);
    else if (m == "attackValue1") bindLayoutMember(attackValue1, node, name);
    else if (m == "defenseValue1") bindLayoutMember(defenseValue1, node, name);
    else if (m == "magicValue1") bindLayoutMember(magicValue1, node, name);
    else if (m == "hpValue2") bindLayoutMember(hpValue2, node, name);
    else if (m == "attackValue2") bindLayoutMember(attackValue2, node, name);
    else if (m == "defenseValue2") bindLayoutMember(defenseValue2, node, name);
    else if (m == "magicValue2") bindLayoutMember(magicValue2, node, name);
    else if (m == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (m == "m_pLeftBtnFont") bindLayoutMember(m_pLeftBtnFont, node, name);
    else if (m == "m_pRightBtnFont") bindLayoutMember(m_pRightBtnFont, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler XianyouAdvanceSuccess::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                              const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackRightBtn") == 0) return menu_selector(XianyouAdvanceSuccess::callBackRightBtn);
    if (std::strcmp(name, "callBackLeftBtn") == 0) return menu_selector(XianyouAdvanceSuccess::callBackLeftBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler XianyouAdvanceSuccess::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                             const char*)
{
    return nullptr;
}

void XianyouAdvanceSuccess::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // A starting priority for the buttons; setTipLayerTouchPriority replaces it with one derived
    // from the popup's own.
    if (m_pMenu) m_pMenu->setTouchPriority(-2049);
}

// Null means either a name not listed here or a listed label that the layout has not bound.
marmot::MMLabelTTF* XianyouAdvanceSuccess::labelNamed(const std::string& m) const
{
    if (m == "hpValue1") return hpValue1;
    if (m == "attackValue1") return attackValue1;
    if (m == "defenseValue1") return defenseValue1;
    if (m == "magicValue1") return magicValue1;
    if (m == "hpValue2") return hpValue2;
    if (m == "attackValue2") return attackValue2;
    if (m == "defenseValue2") return defenseValue2;
    if (m == "magicValue2") return magicValue2;
    if (m == "inbornLabel") return inbornLabel;
    return nullptr;
}

// Expects a companion that already carries its new rank. The left column shows its stored stats
// and the right column the gain of the step just made, while the unlock is looked up by the new
// rank itself. An object that is not an NPC leaves the labels as they were.
void XianyouAdvanceSuccess::setData(marmot::MMObject* object)
{
    auto* npc = dynamic_cast<NPC*>(object);
    keepRecord(m_pNpc, npc);
    if (npc == nullptr) return;
    if (pic) pic->initWithFile(UIHelper::getCodeByType(0, npc->code, companionviews::kPortraitFolder).c_str());
    StrengthenData gains;
    // Gains are stored under the rank a step starts from, hence the minus one: a companion now at
    // potential 3 shows the gains listed for 2.
    PersonManager::shareManager()->optStrengthenAdd(&gains, npc->quality, strtoi(npc->potential) - 1);
    show(hpValue1, npc->maxhp);
    show(hpValue2, "+" + UIHelper::shownFigure(gains.hpAdd));
    show(attackValue1, npc->attack);
    show(attackValue2, "+" + UIHelper::shownFigure(gains.attackAdd));
    show(defenseValue1, npc->defense);
    show(defenseValue2, "+" + UIHelper::shownFigure(gains.defendAdd));
    show(magicValue1, npc->magic);
    show(magicValue2, "+" + UIHelper::shownFigure(gains.mpAdd));
    refreshInbornLabel(npc->getTalentIdByPotential(npc->potential));
}

void XianyouAdvanceSuccess::refreshInbornLabel(std::string id)
{
    if (inbornLabel == nullptr) return;
    if (id.empty() || id == "0") {
        // The grade unlocks nothing the tables name.
        inbornLabel->setString("");
        return;
    }
    if (std::strtoll(id.c_str(), nullptr, 10) > kSecretArtFloor) {
        Mifa* art = ItemManager::shareManager()->getMifaByType(id);
        // An id the table does not know still prints the line, with nothing between the brackets;
        // the talent branch does the same.
        inbornLabel->setString(("激活秘法：【" + (art ? art->name : std::string()) + "】").c_str());
    } else {
        Talent* talent = Singleton<TalentManager>::getInstance()->getTalentByTypeID(id);
        inbornLabel->setString(("激活天赋：【" + (talent ? talent->inbornName : std::string()) + "】").c_str());
    }
}

void XianyouAdvanceSuccess::onArmatureOver(marmot::extension::MMArmature* armature,
                                           marmot::extension::MovementEventType type, const char*)
{
    // Start and loop events arrive through the same callback, and only the end of a movement is
    // acted on.
    if (armature == nullptr || type != marmot::extension::MOVEMENT_COMPLETE) return;
    if (armature->getTag() == kSuccessEffect) {
        // Holds the finished success effect on one chosen frame, so it stays visible as long as
        // the popup is open.
        armature->getAnimation()->gotoAndPause(kHoldFrame);
    } else if (armature->getTag() == kBackgroundEffect) {
        armature->removeFromParentAndCleanup(true);
    }
}

void XianyouAdvanceSuccess::callBackLeftBtn(marmot::MMObject*)
{
    // Going back or leaving the parent may drop the last outside reference. The extra one keeps
    // the object alive until release(), after which no member may be touched. Without a HelpPage
    // host the popup simply closes.
    retain();
    if (auto* host = dynamic_cast<HelpPage*>(Singleton<TipManager>::getInstance()->getHelpPage()))
        host->backToPanel(nullptr);
    removeFromParentAndCleanup(true);
    release();
}

void XianyouAdvanceSuccess::callBackRightBtn(marmot::MMObject* sender)
{
    // With a limit of 5, a companion at 5 has nothing left to gain and goes back, while one at 4
    // continues to the next step. Without a companion the check is skipped and the refresh is
    // posted.
    if (m_pNpc && strtoi(m_pNpc->potential) >= UIHelper::getMaxGradeByQuality(m_pNpc->quality)) {
        callBackLeftBtn(sender);
        return;
    }
    retain();
    // Posted while the popup is still in the tree; the reference taken above covers a listener
    // that removes it.
    companionviews::post("UI_AdvancePanelRefresh");
    removeFromParentAndCleanup(true);
    release();
}

XianyouAdvanceSuccessLoader* XianyouAdvanceSuccessLoader::loader()
{
    auto* loader = new XianyouAdvanceSuccessLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* XianyouAdvanceSuccessLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return XianyouAdvanceSuccess::create();
}
