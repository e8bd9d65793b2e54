/*
 * Runs the character creation screen: the player picks one of two heroes, takes a random name or
 * types one, and starts the game. The layout loader first fills the members and handlers, then
 * onNodeLoaded measures the width allowed for a name and shows a first one. The label itself
 * stores the name, and m_selectedHero stores the choice. callBackStart checks the name and settles
 * whether the beginner's guide is skipped, then create(bool) sends both to GameManager.
 */
#include "Classes/ui/GameLogin/HeroCreatePanel.h"

#include <cstring>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/GameLogin/LoginHooks.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/ui/uiMain/UILoadingOfLocal.h"
#include "marmot/MMDirector.h"
#include "marmot/actions/MMCallFunc.h"
#include "marmot/actions/MMFadeIn.h"
#include "marmot/actions/MMFadeOut.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// An unknown frame name leaves the sprite's present picture in place.
void setFrame(marmot::MMSprite* sprite, const char* frame)
{
    if (sprite == nullptr) return;
    if (marmot::MMSpriteFrame* picture = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame))
        sprite->setDisplayFrame(picture);
}

// A kind other than "begin" and "completed" is sent as a plain event. Nothing is sent without an
// account.
void report(const char* kind, const char* name)
{
    AnalyticsRecorder::Account* account = AnalyticsTracker::getInstance()->getAccount();
    if (account == nullptr) return;
    if (std::strcmp(kind, "begin") == 0)
        account->onMissionBegin(name);
    else if (std::strcmp(kind, "completed") == 0)
        account->onMissionCompleted(name);
    else
        account->onEvent(name);
}

}  // namespace

// The panel is returned autoreleased, so the caller has to add it to a parent or retain it. A
// failed init gives null.
HeroCreatePanel* HeroCreatePanel::create()
{
    auto* panel = new HeroCreatePanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

// Gives back the references taken when the layout members were bound; those the layout never
// supplied are null. The screen's textures and frames then leave the caches, so they do not take
// up memory during play.
HeroCreatePanel::~HeroCreatePanel()
{
    marmot::MMNode* members[] = {m_sHeroPic, m_pMenu,  m_pHeroMan, m_pHeroLady,
                                 m_lHeroNameLabel, m_pNameBtn, m_typeName};
    for (marmot::MMNode* node : members) {
        if (node != nullptr) node->release();
    }
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/ui/common/disable/bg_026.png");
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile("image/ui/login/heroCreate.plist");
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/ui/login/heroCreate.png");
}

bool HeroCreatePanel::init()
{
    if (!CommonLayer::init()) return false;
    // The layout has to open with hero 1 showing, because onSelectHero ignores a tap on the hero
    // already selected.
    m_selectedHero = 1;
    marmot::MMTextureCache::sharedTextureCache()->addImage("image/ui/common/disable/bg_026.png");
    Singleton<UILoadingOfLocal>::getInstance()->setLoading(false, false);
    return true;
}

// Returns true just for the names handled here. The strings have to match the layout file, where
// the caption is called "typeName" without the prefix of its member.
bool HeroCreatePanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_sHeroPic") bindLayoutMember(m_sHeroPic, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_pHeroMan") bindLayoutMember(m_pHeroMan, node, name);
    else if (member == "m_pHeroLady") bindLayoutMember(m_pHeroLady, node, name);
    else if (member == "m_lHeroNameLabel") bindLayoutMember(m_lHeroNameLabel, node, name);
    else if (member == "m_pNameBtn") bindLayoutMember(m_pNameBtn, node, name);
    else if (member == "typeName") bindLayoutMember(m_typeName, node, name);
    else return false;
    return true;
}

// Connects the layout's button names to methods. Renaming a method is free, but the strings have
// to stay as the layout has them; an unknown name gives null.
marmot::SEL_MenuHandler HeroCreatePanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "onSelectHero") == 0) return menu_selector(HeroCreatePanel::onSelectHero);
    if (std::strcmp(name, "callBackStart") == 0) return menu_selector(HeroCreatePanel::callBackStart);
    if (std::strcmp(name, "callBackRandomName") == 0) return menu_selector(HeroCreatePanel::callBackRandomName);
    if (std::strcmp(name, "callBackName") == 0) return menu_selector(HeroCreatePanel::callBackName);
    return nullptr;
}

// Runs after the members are bound. The reference name is put into the label to measure its width
// in the label's own font, and the random name then replaces it. The limit is therefore a drawn
// width, not a number of characters.
void HeroCreatePanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_lHeroNameLabel != nullptr) {
        m_lHeroNameLabel->setString(kReferenceName);
        m_maxNameWidth = m_lHeroNameLabel->getContentSize().width;
    }
    showHeroName(PersonManager::shareManager()->getRandomHeroName(0));
}

void HeroCreatePanel::onEnter()
{
    // Touches may have been switched off before this screen came up, and it cannot be used without
    // them.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(true);
    // Both observers are removed in onExit, so the panel hears these messages only while it is on
    // stage.
    centre()->addObserver(this, callfuncO_selector(HeroCreatePanel::updateName), "Data_FromUIAlertView", nullptr);
    centre()->addObserver(this, callfuncO_selector(HeroCreatePanel::createResultError), "UICreateHeroResult", nullptr);
    CommonLayer::onEnter();
    if (AnalyticsTracker::getInstance()->getAccount() != nullptr) {
        report("begin", "创建角色");
        report("event", "2创建角色");
    }
}

void HeroCreatePanel::onExit()
{
    centre()->removeObserver(this, "Data_FromUIAlertView");
    centre()->removeObserver(this, "UICreateHeroResult");
    CommonLayer::onExit();
}

// Without a label the name is empty, which callBackStart refuses.
std::string HeroCreatePanel::getHeroName() const
{
    return m_lHeroNameLabel != nullptr ? m_lHeroNameLabel->getString() : std::string();
}

// A null name keeps the one already shown.
void HeroCreatePanel::showHeroName(marmot::MMString* name)
{
    if (m_lHeroNameLabel != nullptr && name != nullptr) m_lHeroNameLabel->setString(name->getCString());
}

// The button's tag is the hero number, and tags other than 1 and 2 are ignored. A tap on the
// current hero changes nothing, so it does not cost the player the name; a real change replaces
// even a typed name.
void HeroCreatePanel::onSelectHero(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (button == nullptr) return;
    const int hero = button->getTag();
    if (hero == m_selectedHero || (hero != 1 && hero != 2)) return;
    m_selectedHero = hero;
    // The remainder picks the name table: hero 1 gives 1 and hero 2 gives 0. callBackRandomName
    // has to use the same rule.
    showHeroName(PersonManager::shareManager()->getRandomHeroName(hero % 2));
    setFrame(m_typeName, captionFrame(hero));
    showBtnFocus(hero);
}

void HeroCreatePanel::callBackRandomName(marmot::MMObject*)
{
    // A roll shows another name: a draw of the name shown is drawn again (a
    // few times; the tables hold far more than one name).
    const std::string shown = getHeroName();
    marmot::MMString* name = nullptr;
    // If all eight draws give the shown name, it simply stays, so the loop cannot hang. A null
    // draw ends it early and leaves the label alone.
    for (int draw = 0; draw < 8; ++draw) {
        name = PersonManager::shareManager()->getRandomHeroName(m_selectedHero % 2);
        if (name == nullptr || name->getString() != shown) break;
    }
    showHeroName(name);
}

// Opens the text input with the current name filled in. The answer does not come back from this
// call but as the notification "Data_FromUIAlertView", which updateName receives.
void HeroCreatePanel::callBackName(marmot::MMObject*)
{
    if (LoginHooks::showAlertView)
        LoginHooks::showAlertView("角色名输入框", "请输入角色名", "取消", "确定", getHeroName(), 255);
    else
        LoginHooks::missing("UIAlertViewManage");
}

void HeroCreatePanel::updateName(marmot::MMObject* object)
{
    auto* typed = dynamic_cast<marmot::MMString*>(object);
    if (typed == nullptr || m_lHeroNameLabel == nullptr) return;
    // Kept so a name that is too wide can be undone. The new text has to go into the label before
    // its width can be read, and the label is hidden during that trial.
    const std::string kept = getHeroName();
    m_lHeroNameLabel->setVisible(false);
    m_lHeroNameLabel->setString(typed->getCString());
    // Compares drawn widths, so a name of narrow letters may have more characters than the
    // reference name and still pass.
    if (m_lHeroNameLabel->getContentSize().width > m_maxNameWidth) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("名字过长，最多为6个汉字。");
        m_lHeroNameLabel->setString(kept.c_str());
    }
    m_lHeroNameLabel->setVisible(true);
    // The alert hands the text over retained.
    typed->release();
}

// Checks the name, then chooses among three ways: IsReview skips the guide without asking,
// getIsNeedshowGuide plays it without asking, and otherwise a box asks, where OK skips the guide
// and cancel plays it.
void HeroCreatePanel::callBackStart(marmot::MMObject*)
{
    const std::string name = getHeroName();
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    if (name.empty()) {
        boxes->setDynamicMsg("名字不能为空");
        return;
    }
    // Refused as "名称中不能包含空格" is more than the ASCII space. The name is
    // one word of the creation command, which a tab or a line feed would split
    // or end as a space does; a full-width space (what a Chinese input method
    // types for a space) or a no-break space is a space to the player the
    // toast speaks to, as it is for a rename; and bytes that are not UTF-8
    // are no name at all.
    if (!UIHelper::isCommandWord(name)) {
        boxes->setDynamicMsg("名称中不能包含空格");
        return;
    }
    // Placed after the name checks, so a refused name does not count as a finished creation.
    if (AnalyticsTracker::getInstance()->getAccount() != nullptr) {
        report("completed", "创建角色");
        report("begin", "引导剧情1");
        report("event", "2引导剧情1");
    }
    GameInfo* info = GameInfo::getInstance();
    if (info->IsReview) {
        create(true);
        return;
    }
    if (info->getIsNeedshowGuide()) {
        msgBoxCallBackCancel(nullptr);
        return;
    }
    boxes->setMsg("点击确定按钮，可以跳过新手引导，直接开始游戏。", 1, this, true, false);
    boxes->setMsgLabel("新手提示", "确认", "取消");
}

// Sends the creation request with the name in the label at this moment, not the one read in
// callBackStart, since a box may have stood open in between.
void HeroCreatePanel::create(bool skipGuide)
{
    GameInfo* info = GameInfo::getInstance();
    info->setIsSkipNewplayerGuide(skipGuide);
    if (skipGuide) {
        if (Person* me = PersonManager::shareManager()->getMe()) {
            me->battlePower = "1783";
            me->oldBattlePower = "1783";
        }
    } else {
        info->setIsNew(false);
        // The menu is blocked while the request is out, so a second tap cannot send another.
        // createResultError or the timer below opens it again.
        if (m_pMenu != nullptr) {
            m_pMenu->setTouchEnabled(false);
            // A reply that never comes (the request's wait ends in its
            // time-out) must not leave the start button dead for good.
            scheduleOnce(schedule_selector(HeroCreatePanel::requestUnanswered), UILoading::kRequestSeconds);
        }
    }
    GameManager::shareManager()->creatAccount(getHeroName(), m_selectedHero);
}

void HeroCreatePanel::requestUnanswered(float)
{
    if (m_pMenu != nullptr) m_pMenu->setTouchEnabled(true);
}

void HeroCreatePanel::msgBoxCallBackOK(marmot::MMObject*)
{
    create(true);
}

void HeroCreatePanel::msgBoxCallBackCancel(marmot::MMObject*)
{
    create(false);
}

void HeroCreatePanel::createResultError(marmot::MMObject*)
{
    // Stops the timer of the answered request. Left running, it could open the menu in the middle
    // of the next attempt.
    unschedule(schedule_selector(HeroCreatePanel::requestUnanswered));
    if (m_pMenu != nullptr) m_pMenu->setTouchEnabled(true);
}

void HeroCreatePanel::showBtnFocus(int hero)
{
    showHeroPic(hero);
}

// Fades the picture out for half a second, swaps it while it is invisible and fades it in for
// another half. The parameter is not used: changePic reads m_selectedHero at the moment of the
// swap.
void HeroCreatePanel::showHeroPic(int)
{
    if (m_sHeroPic == nullptr) return;
    // A quick second choice would otherwise run two fades on one sprite. After a change from 1 to
    // 2 and back, only the last sequence remains and it shows hero 1.
    m_sHeroPic->stopAllActions();
    m_sHeroPic->runAction(marmot::MMSequence::create(
        marmot::MMFadeOut::create(0.5f), marmot::MMCallFunc::create(this, callfunc_selector(HeroCreatePanel::changePic)),
        marmot::MMFadeIn::create(0.5f), nullptr));
}

void HeroCreatePanel::changePic()
{
    setFrame(m_sHeroPic, pictureFrame(m_selectedHero));
}

HeroCreatePanelLoader* HeroCreatePanelLoader::loader()
{
    auto* loader = new HeroCreatePanelLoader();
    loader->autorelease();
    return loader;
}

// Supplies the panel as the layout's root node, so the member and handler names in the layout are
// resolved against it. Null is passed on if the panel's init fails.
marmot::MMNode* HeroCreatePanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return HeroCreatePanel::create();
}
