/*
 * Runs the home panel: it binds the layout's nodes, shows the player's figures and portrait, marks
 * menu items that have something waiting, and turns button taps into panel changes, popups or
 * server requests. The layout reader comes first, through the assigner, the resolver and
 * onNodeLoaded. onEnter then subscribes to notifications and fills the display through
 * refreshData, which later notifications call again, and onExit undoes the subscriptions. State
 * that must outlast the panel, such as the chat flashing flag, lives in GameInfo. The karma popup
 * and the promotion overlay are supplied from outside as callbacks.
 */
#include "Classes/ui/panel/homePage/MainInterface.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/RemindManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/manager/UIEffectsManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/homePage/BaseInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "marmot/MMMacros.h"
#include "marmot/MMScheduler.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

// Returns a reference so that the setter can assign through it. The function-local static is built
// on first use, which makes registration independent of the order in which other static objects
// are built. It is empty until set, so onKarma tests it before calling.
std::function<TipLayer*()>& karmaMaker()
{
    static std::function<TipLayer*()> maker;
    return maker;
}

std::function<void(marmot::MMNode*, const char*)>& promotionEntry()
{
    static std::function<void(marmot::MMNode*, const char*)> entry;
    return entry;
}

Person* me()
{
    return PersonManager::shareManager()->getMe();
}

// The level is kept as text. A missing player or text without leading digits gives 0, which keeps
// the gates at levels 5 and 20 closed.
int playerLevel()
{
    Person* person = me();
    return person ? std::atoi(person->level.c_str()) : 0;
}

// UI effect 4, the temple's glow, and where it lies among the layout's nodes.
const int kTempleGlowEffect = 4;
const int kTempleGlowZ = -1;

// The names onExit unsubscribes from. Each notification added in onEnter must be listed here, or a
// panel that has left the stage would still be called. XianWangStatus is added only on some
// entries; removing a name that was not added does nothing.
const char* const kObserved[] = {"UIUpdatePersonData", "UIUpdateChangeName", "MailUpdateUI", "uiSpeak",
                                 "UPDATEPANELPOINT",   "XianWangStatus"};

}  // namespace

void MainInterface::setKarmaPopupMaker(std::function<TipLayer*()> maker)
{
    karmaMaker() = std::move(maker);
}

// Replaces any earlier callback. onEnter passes it the panel itself and a screen name, and skips
// the step if none was set.
void MainInterface::setPromotionEntry(std::function<void(marmot::MMNode*, const char*)> entry)
{
    promotionEntry() = std::move(entry);
}

// The releases match, one for one, the members bound in onAssignCCBMemberVariable, so a member
// added there needs its line here too.
MainInterface::~MainInterface()
{
    MM_SAFE_RELEASE(m_topNode);
    MM_SAFE_RELEASE(m_bottomNode);
    MM_SAFE_RELEASE(m_speakNode);
    MM_SAFE_RELEASE(m_powerTTF);
    MM_SAFE_RELEASE(m_staminaTTF);
    MM_SAFE_RELEASE(m_energyTTF);
    MM_SAFE_RELEASE(m_pTopMenu);
    MM_SAFE_RELEASE(m_pTempleName);
    MM_SAFE_RELEASE(m_pBGNode);
    MM_SAFE_RELEASE(m_stsrNode);
    MM_SAFE_RELEASE(m_top_yinyuan);
    MM_SAFE_RELEASE(m_top_yuanbao);
    MM_SAFE_RELEASE(m_top_mingzi);
    MM_SAFE_RELEASE(m_top_lv);
    MM_SAFE_RELEASE(m_top_VIP);
    MM_SAFE_RELEASE(m_top_touxiang);
    MM_SAFE_RELEASE(m_top_jindutiao);
    MM_SAFE_RELEASE(lightEffect);
    MM_SAFE_RELEASE(Praise);
    MM_SAFE_RELEASE(m_btnXianWang);
    if (m_flashing) unschedule(schedule_selector(MainInterface::flashing));
    // Dropping the frames and then the sheet from the caches lets the texture's memory go once no
    // sprite uses it. The next home panel has to load them again.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(
        "image/ui/homepage/homePage.plist");
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/ui/homepage/homePage.png");
}

// A panel whose init fails is deleted directly because it has not been autoreleased yet. On
// success the caller gets an autoreleased object and must retain it or add it to a parent to keep
// it.
MainInterface* MainInterface::create()
{
    auto* panel = new MainInterface();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool MainInterface::init()
{
    if (!MMPanel::init()) return false;
    setPanelType(PanelType_Interface);
    return true;
}

// Two tables cover the plain nodes and the labels, because each stores the address of a member of
// its own pointer type. The last three members have other types and are matched one by one. A
// foreign target, a null name or an unknown name returns false, which tells the reader that
// nothing was bound.
bool MainInterface::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || !name) return false;
    const std::string n = name;
    struct Member {
        const char* name;
        marmot::MMNode** node;
    };
    const Member nodes[] = {{"topNode", &m_topNode},   {"bottomNode", &m_bottomNode}, {"speakNode", &m_speakNode},
                            {"m_pBGNode", &m_pBGNode}, {"ShiTu", &m_stsrNode},        {"light_effect", &lightEffect},
                            {"Praise", &Praise},       {"btnXianWanh", &m_btnXianWang}};
    for (const Member& m : nodes) {
        if (n == m.name) {
            bindLayoutMember(*m.node, node, m.name);
            return true;
        }
    }
    struct Label {
        const char* name;
        marmot::MMLabelTTF** label;
    };
    const Label labels[] = {{"powerTTF", &m_powerTTF},         {"staminaTTF", &m_staminaTTF},
                            {"energyTTF", &m_energyTTF},       {"m_pTempleName", &m_pTempleName},
                            {"m_top_yinyuan", &m_top_yinyuan}, {"m_top_yuanbao", &m_top_yuanbao},
                            {"m_top_mingzi", &m_top_mingzi},   {"m_top_lv", &m_top_lv},
                            {"m_top_VIP", &m_top_VIP}};
    for (const Label& l : labels) {
        if (n == l.name) {
            bindLayoutMember(*l.label, node, l.name);
            return true;
        }
    }
    if (n == "m_pTopMenu") bindLayoutMember(m_pTopMenu, node, name);
    else if (n == "m_top_touxiang") bindLayoutMember(m_top_touxiang, node, name);
    else if (n == "m_top_jindutiao") bindLayoutMember(m_top_jindutiao, node, name);
    else return false;
    return true;
}

// Looks a bound label up by its layout name. Null means either an unknown name or a label that was
// not bound. The name itself must not be null, since it goes straight to strcmp.
marmot::MMLabelTTF* MainInterface::label(const char* n) const
{
    // Not static, unlike the handler table below: it copies the current pointers, which change
    // when the layout is bound.
    const std::pair<const char*, marmot::MMLabelTTF*> labels[] = {
        {"powerTTF", m_powerTTF},         {"staminaTTF", m_staminaTTF},   {"energyTTF", m_energyTTF},
        {"m_pTempleName", m_pTempleName}, {"m_top_yinyuan", m_top_yinyuan}, {"m_top_yuanbao", m_top_yuanbao},
        {"m_top_mingzi", m_top_mingzi},   {"m_top_lv", m_top_lv},         {"m_top_VIP", m_top_VIP}};
    for (const auto& l : labels)
        if (std::strcmp(n, l.first) == 0) return l.second;
    return nullptr;
}

// Maps the layout's handler names to methods. The comparison is case-sensitive, and the two sides
// may differ: "onTopUp" leads to onTopup. A button naming a handler that is not in the table gets
// null.
marmot::SEL_MenuHandler MainInterface::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || !name) return nullptr;
    struct Entry {
        const char* name;
        marmot::SEL_MenuHandler handler;
    };
    static const Entry entries[] = {
        {"onEquip", menu_selector(MainInterface::onEquip)},
        {"onMagicTool", menu_selector(MainInterface::onMagicTool)},
        {"onHorse", menu_selector(MainInterface::onHorse)},
        {"onProp", menu_selector(MainInterface::onProp)},
        {"onFriends", menu_selector(MainInterface::onFriends)},
        {"onDisciple", menu_selector(MainInterface::onDisciple)},
        {"onMail", menu_selector(MainInterface::onMail)},
        {"onPraise", menu_selector(MainInterface::onPraise)},
        {"onChat", menu_selector(MainInterface::onChat)},
        {"onActivity", menu_selector(MainInterface::onActivity)},
        {"onKarma", menu_selector(MainInterface::onKarma)},
        {"onFane", menu_selector(MainInterface::onFane)},
        {"onSell", menu_selector(MainInterface::onSell)},
        {"onTopUp", menu_selector(MainInterface::onTopup)},
        {"callBackBaseInfo", menu_selector(MainInterface::callBackBaseInfo)},
        {"onTuJian", menu_selector(MainInterface::onTuJian)},
        {"onXianWang", menu_selector(MainInterface::onXianWang)},
    };
    for (const Entry& e : entries)
        if (std::strcmp(name, e.name) == 0) return e.handler;
    return nullptr;
}

marmot::extension::SEL_CCControlHandler MainInterface::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                                    const char* name)
{
    return nullptr;
}

void MainInterface::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    // The label carries only a blank because refreshData draws the power figure as a child node,
    // and text of its own would show through beside it.
    if (m_powerTTF) m_powerTTF->setString(" ");
    // The name's room ends where the VIP figure begins (x -200 to -65).
    if (m_top_mingzi) m_top_mingzi->setWidthLimit(135);
    // "…的悬赏" has the row between the temple and praise buttons.
    if (m_pTempleName) m_pTempleName->setWidthLimit(300);
    if (m_topNode) m_topNode->setPosition(marmot::MMPoint(0, 461));
    if (m_pBGNode) {
        // Cuts a 640 by 140 strip from the top left corner of the picture. If the picture can't be
        // loaded, the panel goes without it.
        if (marmot::MMSprite* background =
                marmot::MMSprite::create("image/ui/common/disable/bg_046.png", marmot::MMRect(0, 0, 640, 140))) {
            background->setPosition(marmot::MMPoint(0, 23));
            m_pBGNode->addChild(background);
        }
    }
    m_expTimer = UIHelper::createProgressTimerFor(m_top_jindutiao);
}

// Runs each time the panel comes on stage, not just once. Subscriptions are therefore made here
// and dropped in onExit, while work that may happen only once has its own guard.
void MainInterface::onEnter()
{
    MMPanel::onEnter();
    GameInfo* info = GameInfo::getInstance();
    // The overlay appears from level 6 upward and not in review mode. The last test covers a
    // start-up that registered no callback.
    if (!info->IsReview && playerLevel() > 5 && promotionEntry()) promotionEntry()(this, "mainlayer");
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    centre->addObserver(this, callfuncO_selector(MainInterface::refreshData), "UIUpdatePersonData", nullptr);
    centre->addObserver(this, callfuncO_selector(MainInterface::refreshData), "UIUpdateChangeName", nullptr);
    centre->addObserver(this, callfuncO_selector(MainInterface::refreshMail), "MailUpdateUI", nullptr);
    centre->addObserver(this, callfuncO_selector(MainInterface::speak), "uiSpeak", nullptr);
    centre->addObserver(this, callfuncO_selector(MainInterface::updataUnOpitionStatusUI), "UPDATEPANELPOINT", nullptr);
    // Hidden on each entry until a status reply arrives; onXianwangMsg alone shows it again.
    if (m_btnXianWang) m_btnXianWang->setVisible(false);
    TopMenu::getInstance()->showDown();
    // The lowered bar lies under the home's own strip: its button would take
    // the taps on the strip's head picture.
    TopMenu::getInstance()->setBtnTouchEnable(false);
    if (auto* host = dynamic_cast<HelpPage*>(Singleton<TipManager>::getInstance()->getHelpPage()))
        host->showBgByType(1);
    UIEffectsManager::shareManager()->playEffect(kTempleGlowEffect, this, nullptr, true, false);
    // The temple's glow is part of the backdrop: behind the buttons, never over them.
    if (auto* glow = dynamic_cast<marmot::extension::MMArmature*>(getChildByTag(kTempleGlowEffect)))
        reorderChild(glow, kTempleGlowZ);
    refreshData();
    // Only the first entry lays the panel out; a later one would apply the adjustment to nodes
    // that have already been moved.
    if (!m_laidOut) {
        m_laidOut = true;
        AutoLayer::shared()->setAutoLayout(this, AutoLayer::shared()->getScaleX(), 960);
    }
    if (m_pTopMenu && m_pTopMenu->getChildByTag(2)) {
        if (info->IsReview) {
            marmot::MMNode* two = m_pTopMenu->getChildByTag(2);
            marmot::MMNode* three = m_pTopMenu->getChildByTag(3);
            marmot::MMNode* four = m_pTopMenu->getChildByTag(4);
            const marmot::MMPoint twoAt = two->getPosition();
            two->setVisible(false);
            // Item four must take item three's position before item three moves. In the opposite
            // order both would end up on the place of the hidden item two.
            if (four && three) four->setPosition(three->getPosition());
            if (three) three->setPosition(twoAt);
        } else {
            if (lightEffect) UIEffectsManager::shareManager()->playEffect(19, lightEffect, nullptr, true, false);
            if (playerLevel() >= 20) {
                // The observer goes in before the request is made, so that no answer can arrive
                // unheard. Below level 20 nothing is asked and the button stays hidden.
                centre->addObserver(this, callfuncO_selector(MainInterface::onXianwangMsg), "XianWangStatus", nullptr);
                GameManager::shareManager()->askForScreen(this, "XianWangStatus -1", false);
            }
        }
    }
    if (Praise) Praise->setVisible(false);
}

// Undoes what onEnter set up. Besides the observers, the top bar must be raised and its button
// enabled again, or it would stay lowered and dead on the next panel.
void MainInterface::onExit()
{
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    for (const char* name : kObserved) centre->removeObserver(this, name);
    GameManager::shareManager()->screenLeft(this);
    MMPanel::onExit();
    TopMenu::getInstance()->showUp();
    TopMenu::getInstance()->setBtnTouchEnable(true);
}

// A notification can carry only an object, so the panel type travels inside an MMInteger.
// Observers run before postNotification returns, so a handler must set whatever the new panel
// reads before it calls this.
void MainInterface::changePanel(int type)
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel",
                                                                               marmot::MMInteger::create(type));
}

// Shows or hides the marker on a menu item, making it on first use and finding it by tag
// afterwards. Any nonzero value shows it, so callers can pass a masked bit such as status & 2
// directly. A missing item or a missing sprite frame is passed over.
void MainInterface::showPoint(marmot::MMNode* item, int on)
{
    if (!item) return;
    marmot::MMNode* point = item->getChildByTag(kPointTag);
    if (!point) {
        marmot::MMSprite* sprite = marmot::MMSprite::createWithSpriteFrameName("bg_072.png");
        if (!sprite) return;
        const marmot::MMSize size = item->getContentSize();
        // Places the marker's centre a quarter of the way across, with its top edge level with the
        // item's. On an item of 100 by 80 with a marker 20 high, that is (25, 70).
        sprite->setPosition(marmot::MMPoint(size.width / 4, size.height - sprite->getContentSize().height / 2));
        sprite->setVisible(false);
        item->addChild(sprite, 0, kPointTag);
        point = sprite;
    }
    point->setVisible(on != 0);
}

// Fills every bound figure from the current player. It serves as a notification handler and is
// also called directly, so it ignores its argument. Without a player it returns at once and leaves
// the old display, markers included. Members are tested one by one because a layout may lack some
// of them.
void MainInterface::refreshData(marmot::MMObject* object)
{
    Person* person = me();
    if (!person) return;
    if (m_staminaTTF) m_staminaTTF->setString((UIHelper::shownFigure(person->stamina) + "/60").c_str());
    if (m_energyTTF) m_energyTTF->setString((UIHelper::shownFigure(person->qi) + "/30").c_str());
    if (m_powerTTF) {
        // The old figure must go first: each refresh adds a new child, and without this the
        // numbers would pile up on one another.
        m_powerTTF->removeAllChildrenWithCleanup(true);
        m_powerTTF->addChild(UIHelper::getShownNum(person->battlePower, 3, 0, 0));
    }
    if (m_pTempleName) m_pTempleName->setString((person->name + "的悬赏").c_str());
    UIHelper::setNumberOfLabel(m_top_yinyuan, person->coin);
    UIHelper::setNumberOfLabel(m_top_yuanbao, person->dollar);
    if (m_top_mingzi) m_top_mingzi->setString(person->name.c_str());
    if (m_top_lv) m_top_lv->setString(UIHelper::shownFigure(person->level, 1).c_str());
    if (m_top_VIP) {
        // The VIP level is also drawn as a child node, so both the label's text and the figure of
        // the previous refresh are cleared.
        m_top_VIP->setString("");
        m_top_VIP->removeAllChildrenWithCleanup(true);
        marmot::MMNode* vip = UIHelper::getShownNum(person->vip, 3, 0, 0);
        const marmot::MMSize size = m_top_VIP->getContentSize();
        vip->setPosition(marmot::MMPoint(size.width - 8, size.height / 2));
        m_top_VIP->addChild(vip);
    }
    if (m_top_touxiang) {
        // A player without a hero gives an empty code. The frame name built from it then goes
        // through the same lookup and fallback as any other.
        NPC* hero = person->getHeroNPC();
        std::string frame =
            UIHelper::getCodeByType(3, hero ? hero->code : std::string(), "image/element/character/renwu/");
        // A portrait the sheets lack shows the common placeholder head.
        if (!marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()))
            frame = "friend000_b.png";
        // Looked up again because the name may have changed to the placeholder. If that isn't
        // loaded either, the sprite keeps its present picture.
        if (marmot::MMSpriteFrame* f =
                marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()))
            m_top_touxiang->setDisplayFrame(f);
    }
    // The experience bar never divides by zero: no requirement shows an empty bar.
    const double needed = std::atof(person->nextLevelExp.c_str());
    // Both amounts are text and are parsed as floating-point numbers, so the division keeps its
    // fraction: 50 of 200 gives 25 percent.
    if (m_expTimer) m_expTimer->setPercentage(needed > 0 ? static_cast<float>(std::atof(person->exp.c_str()) / needed * 100) : 0);
    updataUnOpitionStatusUI();
}

// Handles the mail marker on item 3 by itself, so a mail notification needn't refresh the whole
// panel.
void MainInterface::refreshMail(marmot::MMObject* object)
{
    if (m_pTopMenu) showPoint(m_pTopMenu->getChildByTag(3), RemindManager::getInstance()->isHaveMailAward());
}

void MainInterface::updataUnOpitionStatusUI(marmot::MMObject* object)
{
    refreshMail();
    if (!m_pTopMenu) return;
    // The status is a set of bits whose order is the reverse of the item tags: bit value 1 marks
    // item 2, and bit value 2 marks item 1. A status of 3 marks both.
    const int status = RemindManager::getInstance()->getUnOpitionStatus();
    showPoint(m_pTopMenu->getChildByTag(2), status & 1);
    showPoint(m_pTopMenu->getChildByTag(1), status & 2);
}

// Starts the chat dots. The flag in GameInfo lets further messages pass without scheduling the
// timer again, until onChat clears it.
void MainInterface::speak(marmot::MMObject* object)
{
    GameInfo* info = GameInfo::getInstance();
    if (info->ChatFlashing) return;
    info->ChatFlashing = true;
    if (m_speakNode && m_speakNode->getChildren()) {
        marmot::MMArray* children = m_speakNode->getChildren();
        // The dots are hidden first because flashing works out its next step from what is visible;
        // this makes it begin with the first dot.
        for (unsigned int i = 0; i < children->count(); ++i)
            static_cast<marmot::MMNode*>(children->objectAtIndex(i))->setVisible(false);
    }
    // The first step comes after 0.1 seconds and the following ones every 0.4 seconds, without
    // end, until onChat or the destructor unschedules the timer.
    schedule(schedule_selector(MainInterface::flashing), 0.4f, marmot::kMMRepeatForever, 0.1f);
    // Records that this panel owns a running timer, which the flag in GameInfo can't tell, since
    // that one is shared beyond the panel.
    m_flashing = true;
}

// Moves the dots on by one step and keeps no counter, because their visibility is the state. From
// none visible it shows dot 1, then dot 2, then dot 3, and then hides all three. These four steps
// of 0.4 seconds repeat every 1.6 seconds. A missing dot counts as hidden.
void MainInterface::flashing(float dt)
{
    if (!m_speakNode) return;
    marmot::MMNode* dots[3] = {m_speakNode->getChildByTag(1), m_speakNode->getChildByTag(2),
                               m_speakNode->getChildByTag(3)};
    auto visible = [](marmot::MMNode* n) { return n && n->isVisible(); };
    const bool one = visible(dots[0]);
    const bool two = visible(dots[1]);
    const bool three = visible(dots[2]);
    auto show = [](marmot::MMNode* n, bool v) {
        if (n) n->setVisible(v);
    };
    if (one && two && three) {
        for (marmot::MMNode* d : dots) show(d, false);
    } else if (!one && !two && !three) {
        show(dots[0], true);
    } else if (one && !two) {
        show(dots[1], true);
    } else {
        show(dots[2], true);
    }
}

// Decides from the server's reply whether the button appears. A body that can't be parsed or is
// refused leaves the button as it was.
void MainInterface::onXianwangMsg(marmot::MMObject* object)
{
    Vx::Protocol::XianWangStatus status;
    if (!replybody::parseBytes(object, status, "MainInterface::onXianwangMsg")) return;
    // A type outside the enumeration reads 1, as the schema reads it; a body
    // that sent none at all says nothing.
    if (!status.has_type() &&
        !replybody::outsideEnumeration(status, Vx::Protocol::XianWangStatus::kTypeFieldNumber)) {
        replybody::refuse("MainInterface::onXianwangMsg", "no status type");
        return;
    }
    // Only type 5 hides the button. A value outside the enumeration, read as 1, therefore shows
    // it.
    if (m_btnXianWang) m_btnXianWang->setVisible(status.type() != 5);
}

void MainInterface::select(int index) {}

// The index is stored as text before the panel changes, so that it is already in place when the
// new panel opens. Nothing happens while a child tagged 150 is on the panel.
void MainInterface::click(int index)
{
    if (getChildByTag(150)) return;
    GameInfo::getInstance()->setSubValue(std::to_string(index));
    changePanel(PanelType_RenWu);
}

void MainInterface::msgBoxCallBackOK(marmot::MMObject* obj)
{
    marmot::MMLog("MainInterface::msgBoxCallBackOK");
}

void MainInterface::msgBoxCallBackCancel(marmot::MMObject* obj)
{
    marmot::MMLog("MainInterface::msgBoxCallBackCancel");
}

void MainInterface::msgBoxCallBackClose(marmot::MMObject* obj)
{
    marmot::MMLog("MainInterface::msgBoxCallBackClose");
}

// The names of these handlers don't always match the panel they open: onMagicTool leads to
// PanelType_Wugong, onProp to PanelType_Package and onDisciple to PanelType_Xianyou.
void MainInterface::onEquip(marmot::MMObject* sender) { changePanel(PanelType_Equip); }
void MainInterface::onMagicTool(marmot::MMObject* sender) { changePanel(PanelType_Wugong); }
void MainInterface::onHorse(marmot::MMObject* sender) { changePanel(PanelType_Horse); }
void MainInterface::onProp(marmot::MMObject* sender) { changePanel(PanelType_Package); }
void MainInterface::onFriends(marmot::MMObject* sender) { changePanel(PanelType_Friend); }
void MainInterface::onDisciple(marmot::MMObject* sender) { changePanel(PanelType_Xianyou); }
void MainInterface::onMail(marmot::MMObject* sender) { changePanel(PanelType_Mail); }
void MainInterface::onPraise(marmot::MMObject* sender) {}

// Opening the chat counts as having seen the message. Clearing the shared flag lets the next
// "uiSpeak" start the dots again, and the timer is stopped only if this panel started it.
void MainInterface::onChat(marmot::MMObject* sender)
{
    GameInfo::getInstance()->ChatFlashing = false;
    if (m_flashing) {
        m_flashing = false;
        unschedule(schedule_selector(MainInterface::flashing));
    }
    changePanel(PanelType_Chat);
}

void MainInterface::onActivity(marmot::MMObject* sender) { changePanel(PanelType_OpenServiceActivities); }

// The popup comes from the registered maker, which may be unset or return null; in both cases
// nothing opens.
void MainInterface::onKarma(marmot::MMObject* sender)
{
    if (!karmaMaker()) {
        marmot::MMLog("MainInterface: nothing makes the companion-set goals popup yet");
        return;
    }
    if (TipLayer* popup = karmaMaker()()) {
        popup->setPosition(marmot::MMPoint(320, 480));
        Singleton<TipManager>::getInstance()->addTip(popup);
    }
}

// Only sends the request; unlike its neighbours it doesn't change the panel itself.
void MainInterface::onFane(marmot::MMObject* sender)
{
    GameManager::shareManager()->sendMessage("GetCurrentTempleTask", false);
}

void MainInterface::onSell(marmot::MMObject* sender)
{
    // Set before changePanel, whose observers run at once; afterwards would be too late for a
    // panel that reads it while opening.
    GameInfo::getInstance()->OpenSaleTab = true;
    changePanel(PanelType_Macket);
}

void MainInterface::onTopup(marmot::MMObject* sender)
{
    GameInfo::getInstance()->setActivitySubIndex(16);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowRechargeInActivity");
}

void MainInterface::callBackBaseInfo(marmot::MMObject* sender)
{
    // CommonInfoLoader is passed along because the layout contains a custom node of class
    // CommonInfo. A failed load or a node of another class gives null, and no popup is added.
    auto* popup = dynamic_cast<BaseInfo*>(UIHelper::getCCBLayer("mmb/", "BaseInfo", BaseInfoLoader::loader(), nullptr,
                                                                "CommonInfo", CommonInfoLoader::loader()));
    if (!popup) return;
    popup->setPosition(SmartRes::sharedRes()->getCenter());
    Singleton<TipManager>::getInstance()->addTip(popup);
}

void MainInterface::onTuJian(marmot::MMObject* sender)
{
    // The character data is prepared first, so that it is there when the panel opens.
    PersonManager::shareManager()->initTujianNpc();
    changePanel(PanelType_Tujian);
}

// The level of 20 stands here twice, in the test and in the message shown to lower players, and
// once more in onEnter, where the status is requested. All three must change together.
void MainInterface::onXianWang(marmot::MMObject* sender)
{
    if (playerLevel() >= 20) {
        GameInfo::getInstance()->setLilianSubIndex(22);
        changePanel(PanelType_Lilian);
        return;
    }
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(WordFormat::format("%d级开放冒险功能", {20}).c_str());
}

MainInterfaceLoader* MainInterfaceLoader::loader()
{
    auto* loader = new MainInterfaceLoader();
    loader->autorelease();
    return loader;
}

// Passes on the null that create returns when init fails, so the reader may receive no node.
marmot::MMNode* MainInterfaceLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    return MainInterface::create();
}
