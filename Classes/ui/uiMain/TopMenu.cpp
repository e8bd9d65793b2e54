/*
 * Shows the current player's figures in a bar at the top of the window and keeps them up to date.
 * TopMenu is the node placed in the scene; its init loads the layout, for which TopMenuLayerLoader
 * supplies a TopMenuLayer as root. That layer binds the layout's named nodes, then setData reads
 * the player record and fills them. A notification or a change of menu type leads back to setData
 * through updatePersonData, with the type wrapped in an MMInteger. The layer may be null when the
 * layout fails, so TopMenu checks it before use.
 */
#include "Classes/ui/uiMain/TopMenu.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/homePage/BaseInfo.h"
#include "Classes/ui/tips/TipLayer.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Holds the reference taken in getInstance; null before the first call and after resetForTests.
TopMenu* s_instance = nullptr;

// Looked up on each use rather than kept, so a refresh follows whichever record the manager holds.
// It can be null, and the callers here check for that.
Person* me()
{
    return PersonManager::shareManager()->getMe();
}

// In a group the label has tag 0 and the icon tag 1; a part that is absent or of another type is
// skipped. The maximum is only printed as a suffix such as "/60" and does not cap the value.
void figure(marmot::MMNode* group, const char* frame, const std::string& value, int maximum)
{
    if (!group) return;
    // The three energy figures share one group, so the icon has to change with the figure. An
    // unknown frame name leaves the previous picture.
    if (auto* icon = dynamic_cast<marmot::MMSprite*>(group->getChildByTag(1))) {
        if (marmot::MMSpriteFrame* f = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame))
            icon->setDisplayFrame(f);
    }
    if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(group->getChildByTag(0)))
        label->setString((UIHelper::shownFigure(value) + "/" + std::to_string(maximum)).c_str());
}

const float kNameRoom = 150;

}  // namespace

TopMenuLayer::~TopMenuLayer()
{
    marmot::MMLog("TopMenuLayer进入析构");
    // These members were filled through bindLayoutMember and are released here. m_expTimer is left
    // out because the layer holds no reference to it.
    MM_SAFE_RELEASE(m_expNode);
    MM_SAFE_RELEASE(m_pExpSprite);
    MM_SAFE_RELEASE(m_pLv);
    MM_SAFE_RELEASE(m_pName);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_normalNode);
    MM_SAFE_RELEASE(m_taskNode);
}

TopMenuLayer* TopMenuLayer::create()
{
    auto* layer = new TopMenuLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool TopMenuLayer::init()
{
    return true;
}

// True tells the reader that the node was taken; another target or an unknown name gives false. A
// node renamed in the layout therefore leaves its member null, which the code below tolerates.
bool TopMenuLayer::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || !name) return false;
    const std::string n = name;
    if (n == "expNode") bindLayoutMember(m_expNode, node, name);
    else if (n == "m_pExpSprite") bindLayoutMember(m_pExpSprite, node, name);
    else if (n == "m_pLv") bindLayoutMember(m_pLv, node, name);
    else if (n == "m_pName") bindLayoutMember(m_pName, node, name);
    else if (n == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (n == "normalNode") bindLayoutMember(m_normalNode, node, name);
    else if (n == "taskNode") bindLayoutMember(m_taskNode, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TopMenuLayer::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name && std::strcmp(name, "callBackBaseInfo") == 0)
        return menu_selector(TopMenuLayer::callBackBaseInfo);
    return nullptr;
}

void TopMenuLayer::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    if (m_pMenu) m_pMenu->setTouchPriority(-2038);
    // The name has the room between the portrait and the first figure (x 70
    // to 220): a longer one is cut with an ellipsis, not drawn over the figures.
    if (m_pName) m_pName->setWidthLimit(kNameRoom);
    // Needs m_pExpSprite bound already. The pointer is borrowed, so the timer has to stay in the
    // node tree for as long as setData uses it.
    m_expTimer = UIHelper::createProgressTimerFor(m_pExpSprite);
}

// Without a player the bar keeps what it last showed.
void TopMenuLayer::setData(marmot::MMObject* object)
{
    Person* person = me();
    if (!person) return;
    if (m_pLv) m_pLv->setString(UIHelper::shownFigure(person->level, 1).c_str());
    if (m_pName) m_pName->setString(person->name.c_str());
    // An empty or zero requirement shows an empty bar rather than a division by zero.
    const double needed = std::atof(person->nextLevelExp.c_str());
    // Experience 50 of 200 gives 0.25 and so 25 percent; 250 of 200 is clamped to 100. Text that
    // atof cannot read counts as 0.
    const float fraction = needed > 0 ? static_cast<float>(std::atof(person->exp.c_str()) / needed) : 0.0f;
    if (m_expTimer) m_expTimer->setPercentage(std::min(std::max(fraction, 0.0f), 1.0f) * 100);
    // A null argument or one that is not an MMInteger counts as type 0.
    auto* integer = dynamic_cast<marmot::MMInteger*>(object);
    const int type = integer ? integer->getValue() : 0;
    marmot::MMNode* shown = nullptr;
    // Type 0 shows the normal group with the VIP level, other types the task group with one energy
    // figure. The group not wanted is hidden first, so the two do not overlap.
    if (type == 0) {
        if (m_taskNode) m_taskNode->setVisible(false);
        shown = m_normalNode;
        if (shown) optVipNode(shown->getChildByTag(0));
    } else {
        if (m_normalNode) m_normalNode->setVisible(false);
        shown = m_taskNode;
        marmot::MMNode* group = shown ? shown->getChildByTag(0) : nullptr;
        // Types 1 and 2 are matched exactly; 3 and other non-zero values end at god stamina.
        if (type == 1) optStaminaNode(group);
        else if (type == 2) optQiNode(group);
        else optGodStaminaNode(group);
    }
    if (!shown) return;
    shown->setVisible(true);
    // Both groups keep coins under tag 1 and ingots under tag 2, so these calls serve either one.
    optCoinNode(shown->getChildByTag(1));
    optDollarNode(shown->getChildByTag(2));
}

void TopMenuLayer::setBtnTouchEnable(bool on)
{
    if (m_pMenu) m_pMenu->setTouchEnabled(on);
}

void TopMenuLayer::callBackBaseInfo(marmot::MMObject* sender)
{
    marmot::MMLog("TopMenuLayer::callBackBaseInfo");
    // A new popup is built on each press. If the layout does not yield a BaseInfo, nothing opens.
    auto* popup = dynamic_cast<BaseInfo*>(UIHelper::getCCBLayer("mmb/", "BaseInfo", BaseInfoLoader::loader(), nullptr,
                                                                "CommonInfo", CommonInfoLoader::loader()));
    if (!popup) return;
    popup->setPosition(SmartRes::sharedRes()->getCenter());
    Singleton<TipManager>::getInstance()->addTip(popup);
}

void TopMenuLayer::optVipNode(marmot::MMNode* group)
{
    Person* person = me();
    marmot::MMNode* icon = group ? group->getChildByTag(0) : nullptr;
    if (!icon || !person) return;
    // Clears the number from the last refresh, which would otherwise pile up under the new one.
    icon->removeAllChildrenWithCleanup(true);
    marmot::MMNode* number = UIHelper::getShownNum(person->vip, 3, 0, 0);
    const marmot::MMSize& size = icon->getContentSize();
    // Sets the number 8 to the right of the icon at half its height: an icon of 40 by 30 puts it
    // at (48, 15).
    number->setPosition(marmot::MMPoint(size.width + 8, size.height / 2));
    icon->addChild(number);
}

void TopMenuLayer::optStaminaNode(marmot::MMNode* group)
{
    // The maximum of 60 is fixed here, not read from the player, as is the 30 of the two figures
    // below.
    if (Person* person = me()) figure(group, "bg_076.png", person->stamina, 60);
}

void TopMenuLayer::optQiNode(marmot::MMNode* group)
{
    if (Person* person = me()) figure(group, "bg_078.png", person->qi, 30);
}

void TopMenuLayer::optGodStaminaNode(marmot::MMNode* group)
{
    if (Person* person = me()) figure(group, "bg_089.png", person->godStamina, 30);
}

void TopMenuLayer::optCoinNode(marmot::MMNode* group)
{
    Person* person = me();
    if (group && person) UIHelper::setNumberOfLabel(dynamic_cast<marmot::MMLabelTTF*>(group->getChildByTag(0)), person->coin);
}

void TopMenuLayer::optDollarNode(marmot::MMNode* group)
{
    Person* person = me();
    if (group && person)
        UIHelper::setNumberOfLabel(dynamic_cast<marmot::MMLabelTTF*>(group->getChildByTag(0)), person->dollar);
}

TopMenuLayerLoader* TopMenuLayerLoader::loader()
{
    auto* loader = new TopMenuLayerLoader();
    loader->autorelease();
    return loader;
}

// Makes the layout's root a TopMenuLayer, which the cast in TopMenu::init relies on.
marmot::MMNode* TopMenuLayerLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    return TopMenuLayer::create();
}

TopMenu::TopMenu()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(TopMenu::updatePersonData), "UIUpdatePersonData", nullptr);
}

TopMenu::~TopMenu()
{
    // Pairs with the constructor's addObserver; without it the centre could call a destroyed bar.
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
}

TopMenu* TopMenu::getInstance()
{
    if (!s_instance) {
        s_instance = create();
        // create() returns an autoreleased bar, so this retain keeps it alive between scenes.
        // After a failed create the pointer stays null and the next call tries again.
        if (s_instance) s_instance->retain();
    }
    return s_instance;
}

void TopMenu::resetForTests()
{
    if (!s_instance) return;
    // Detaching comes first, while the retain from getInstance still keeps the bar valid.
    s_instance->removeFromParentAndCleanup(true);
    s_instance->release();
    s_instance = nullptr;
}

TopMenu* TopMenu::create()
{
    auto* bar = new TopMenu();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

// Succeeds even without the layout, leaving an empty bar of the right size.
bool TopMenu::init()
{
    m_layer = dynamic_cast<TopMenuLayer*>(
        UIHelper::getCCBLayer("mmb/", "TopMenuLayer", TopMenuLayerLoader::loader(), nullptr));
    if (m_layer) {
        addChild(m_layer, 0);
        m_layer->setData(marmot::MMInteger::create(m_menuType));
    } else {
        marmot::MMLog("TopMenu: the layout TopMenuLayer did not load");
    }
    setContentSize(marmot::MMSize(640, 47));
    // The bar's position names its centre.
    setAnchorPoint(marmot::MMPoint(0.5f, 0.5f));
    return true;
}

void TopMenu::onEnter()
{
    marmot::MMNode::onEnter();
    const marmot::MMSize win = marmot::MMDirector::sharedDirector()->getWinSize();
    // The target is in window coordinates, hence the conversion to the parent's space. In a 640 by
    // 960 window it is (320, 936.5), so the bar, 47 high and anchored at its centre, ends flush
    // with the top edge.
    const marmot::MMPoint target(win.width / 2, win.height - getContentSize().height / 2);
    setPosition(getParent() ? getParent()->convertToNodeSpace(target) : target);
}

void TopMenu::onExit()
{
    // Pass the exit on, so the layer's own touch handlers leave with the bar.
    marmot::MMNode::onExit();
}

void TopMenu::showUp()
{
    setZOrder(kRaisedZ);
}

void TopMenu::showDown()
{
    // Below siblings at z-order 0 or more, yet still in the scene and still refreshed.
    setZOrder(-1);
}

void TopMenu::setMenuType(int type)
{
    // Stored before the refresh, which reads m_menuType.
    m_menuType = type;
    updatePersonData(nullptr);
}

void TopMenu::setBtnTouchEnable(bool on)
{
    if (m_layer) m_layer->setBtnTouchEnable(on);
}

// The argument is ignored: a notification only says that something changed, and the values come
// from the player record.
void TopMenu::updatePersonData(marmot::MMObject* object)
{
    if (m_layer) m_layer->setData(marmot::MMInteger::create(m_menuType));
}
