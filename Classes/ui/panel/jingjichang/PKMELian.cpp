/*
 * Shows a finished series of challenges, with the player and the opponent side by side above a
 * table of the fights, and offers to start another. The table is created in init, the layout
 * reader then binds the nodes, and setData fills both from the series, which stays retained for a
 * later repeat. Continuing hides the popup and asks through a message box; the box's answer comes
 * back to this object, which sends the command or not and then removes itself. A hidden popup
 * therefore has to stay in the scene until one of the three box callbacks has run.
 */
#include "Classes/ui/panel/jingjichang/PKMELian.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/AreaWeakData.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/PKAwardData.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

const char kPortraitFolder[] = "image/element/character/renwu/";

const char* word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
}

// A frame that is not loaded leaves the sprite showing what it had.
void showFrame(marmot::MMSprite* sprite, const std::string& name)
{
    if (sprite == nullptr) return;
    if (marmot::MMSpriteFrame* frame =
            marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str()))
        sprite->setDisplayFrame(frame);
}

}  // namespace

// The table is missing from this list because it was never retained here: as a child it is held by
// the node tree.
PKMELian::~PKMELian()
{
    MM_SAFE_RELEASE(m_data);
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_selfName);
    MM_SAFE_RELEASE(m_selfPower);
    MM_SAFE_RELEASE(m_enemyName);
    MM_SAFE_RELEASE(m_enemyPower);
    MM_SAFE_RELEASE(m_selfIcon);
    MM_SAFE_RELEASE(m_enemyIcon);
    MM_SAFE_RELEASE(m_selfIconBG);
    MM_SAFE_RELEASE(m_enemyIconBG);
}

PKMELian* PKMELian::create()
{
    auto* popup = new PKMELian();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool PKMELian::init()
{
    if (!TipLayer::init()) return false;
    m_table = MMTableViewLayer::create();
    if (m_table == nullptr) return false;
    // The x offset of -255 is half the width of 510, which centres the table on x = 0. With rows
    // 120 high, a height of 390 holds three full rows and a quarter of the next.
    m_table->setTablePar(marmot::MMSize(510, 390), marmot::MMPoint(-255, -250), marmot::MMSize(510, 120),
                         CellType_PKMELianCell, false);
    addChild(m_table, 1000);
    return true;
}

// The priorities are set after the base's onEnter so that these values are the last ones applied.
// A lower value is asked first, so the table (p - 2) gets a touch before the frame and the menu (p
// - 1), and those before the popup itself (p). The frame and menu depend on the layout and are
// checked; the table is not, since init fails without it.
void PKMELian::onEnter()
{
    TipLayer::onEnter();
    const int p = kEnterTouchPriority;
    setTouchPriority(p);
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(p - 1, false);
    if (m_pMenu) m_pMenu->setTouchPriority(p - 1);
    m_table->setTouchPriority(p - 2);
}

// The layout's names for the labels and icons differ from the members they fill, so a renamed
// layout node has to be changed here and not in the class.
bool PKMELian::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string n(name);
    if (n == "m_pInfo") bindLayoutMember(m_pInfo, node, "m_pInfo");
    else if (n == "m_pMenu") bindLayoutMember(m_pMenu, node, "m_pMenu");
    else if (n == "selfname") bindLayoutMember(m_selfName, node, "selfname");
    else if (n == "selfpower") bindLayoutMember(m_selfPower, node, "selfpower");
    else if (n == "enemyname") bindLayoutMember(m_enemyName, node, "enemyname");
    else if (n == "enemypower") bindLayoutMember(m_enemyPower, node, "enemypower");
    else if (n == "selficon") bindLayoutMember(m_selfIcon, node, "selficon");
    else if (n == "enemyicon") bindLayoutMember(m_enemyIcon, node, "enemyicon");
    else if (n == "selficonbg") bindLayoutMember(m_selfIconBG, node, "selficonbg");
    else if (n == "enemyiconbg") bindLayoutMember(m_enemyIconBG, node, "enemyiconbg");
    else return false;
    return true;
}

marmot::SEL_MenuHandler PKMELian::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "onClose") return menu_selector(PKMELian::closeLayer);
    if (selector == "onContinue") return menu_selector(PKMELian::fightContinue);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler PKMELian::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void PKMELian::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Without the frame the popup still works: setData does not touch it, and the layout's own
    // "onClose" remains.
    if (m_pInfo == nullptr) {
        marmot::MMLog("PKMELian: the layout gave no frame");
        return;
    }
    m_pInfo->setTitle(word("tenChallengeTitle"), true);
    m_pInfo->setSubTitle("", false);
    m_pInfo->setInfoUIType(0);
    m_pInfo->setInfoBtnType(0);
    m_pInfo->setLabelString(CommonInfo_BtnLeft, word("tenChallengeBtn"));
    m_pInfo->setLabelString(CommonInfo_BtnRight, word("Confirm"));
    m_pInfo->setInfoName("PKMELian");
    // The cast turns a pointer to a PKMELian method into the frame's general callback type, so the
    // target passed beside it must be a PKMELian.
    m_pInfo->setCloseBtnCallBack(this, static_cast<CommonInfo::Callback>(&PKMELian::closeLayer));
}

// The new series is retained before the old one is released, and setting the same one again
// changes nothing.
void PKMELian::setPKData(PKAwardData* data)
{
    if (data == m_data) return;
    MM_SAFE_RETAIN(data);
    MM_SAFE_RELEASE(m_data);
    m_data = data;
}

// An object that is not a series leaves the former series and the drawn content untouched.
// Otherwise each part is filled on its own, so a missing label, player or lineup skips just that
// part.
void PKMELian::setData(marmot::MMObject* object)
{
    auto* series = dynamic_cast<PKAwardData*>(object);
    if (series == nullptr) {
        marmot::MMLog("PKMELian: no series to show");
        return;
    }
    setPKData(series);
    Person* player = PersonManager::shareManager()->getMe();
    if (m_selfName && player) m_selfName->setString(player->name.c_str());
    if (m_selfPower && player)
        m_selfPower->setString(
            WordFormat::format(word("battlePower"), {UIHelper::shownFigure(player->battlePower)}).c_str());
    // The first entry of the lineup stands for the player; with an empty lineup the layout's own
    // icon stays.
    marmot::MMArray* lineup = player ? player->getEquipNpcList(false, 0) : nullptr;
    auto* first = lineup && lineup->count() > 0 ? dynamic_cast<NPC*>(lineup->objectAtIndex(0)) : nullptr;
    if (first) {
        showFrame(m_selfIcon, UIHelper::getCodeByType(1, first->code, kPortraitFolder));
        UIHelper::setQualityBgFrame(first->quality, m_selfIconBG, m_selfIcon);
    }

    if (m_enemyName) m_enemyName->setString(series->getChanllengeName().c_str());
    if (m_enemyPower)
        m_enemyPower->setString(
            WordFormat::format(word("battlePower"), {UIHelper::shownFigure(std::to_string(series->getChanllengePower()))})
                .c_str());
    // The series holds a character type, not an image, so the portrait and quality come from that
    // character. An unknown type leaves the icon as the layout has it.
    if (Character* shown = PersonManager::shareManager()->getCharacterByType(series->getChanllengeIcon())) {
        showFrame(m_enemyIcon, UIHelper::getCodeByType(1, shown->code, kPortraitFolder));
        UIHelper::setQualityBgFrame(shown->quality, m_enemyIconBG, m_enemyIcon);
    }
    m_table->reload(series->getAreaWeaks(), CellType_PKMELianCell, true);
}

// Hides the popup rather than removing it, because the message box needs it alive to receive the
// answer. With no energy there is no question to ask, so the popup goes at once.
void PKMELian::fightContinue(marmot::MMObject*)
{
    setVisible(false);
    Person* player = PersonManager::shareManager()->getMe();
    // The energy is stored as text; without a player it counts as 0 and leads to the purchase
    // notice.
    const int energy = player ? std::atoi(player->qi.c_str()) : 0;
    if (energy <= 0) {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIBuyQi");
        // Removal may destroy this object, so nothing may use its members afterwards and the
        // method returns directly.
        removeFromParentAndCleanup(true);
        return;
    }
    const std::string name = m_data ? m_data->getChanllengeName() : std::string();
    // The question names the number of fights the energy allows, at most ten: 4 energy gives 4, 25
    // gives 10.
    const std::string text = WordFormat::format(word("tenChallenge"), {name, std::min(energy, 10)});
    Singleton<MessageBoxManager>::getInstance()->setMsg(text.c_str(), 1, this, true, false);
}

// The command is built before the removal, since the destructor releases the series that holds the
// opponent's id.
void PKMELian::msgBoxCallBackOK(marmot::MMObject*)
{
    if (m_data) GameManager::shareManager()->sendMessage("OneAttackArena " + m_data->getChanllengeID(), false);
    removeFromParentAndCleanup(true);
}

// Declining must remove the popup as well, or it would stay in the scene, invisible.
void PKMELian::msgBoxCallBackCancel(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

void PKMELian::msgBoxCallBackClose(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

// Serves both the layout's "onClose" item and the frame's close button.
void PKMELian::closeLayer(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

PKMELianLoader* PKMELianLoader::loader()
{
    auto* made = new PKMELianLoader();
    made->autorelease();
    return made;
}

// The created popup is autoreleased, so it lives on once a parent or another owner retains it.
marmot::MMNode* PKMELianLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return PKMELian::create();
}
