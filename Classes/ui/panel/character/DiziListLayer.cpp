/*
 * Builds a horizontal strip of lineup heads and decides what a tap on each one does. init fixes
 * the number of heads from the player's level and lineup and puts all but the last into a
 * scroller. updateList then fills the open places with portraits or pluses and can be run again
 * after the lineup changes. It also sets the member count that buttonClick compares tags with, so
 * it has to run before taps can tell members from empty places.
 */
#include "Classes/ui/panel/character/DiziListLayer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/character/LineupView.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/zhenrong/TeamPanel.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

Person* me()
{
    return PersonManager::shareManager()->getMe();
}

marmot::MMArray* lineup()
{
    Person* person = me();
    return person ? person->getEquipNpcList(false, 1) : nullptr;
}

// One null result covers a missing list, an index outside it and an entry that is not an NPC, so
// callers need a single test.
NPC* memberAt(marmot::MMArray* list, int i)
{
    if (!list || i < 0 || i >= static_cast<int>(list->count())) return nullptr;
    return dynamic_cast<NPC*>(static_cast<marmot::MMObject*>(list->objectAtIndex(i)));
}

void showFrame(marmot::MMSprite* sprite, const std::string& frame)
{
    if (marmot::MMSpriteFrame* f =
            marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()))
        sprite->setDisplayFrame(f);
}

// Opens the formation screen and configures it; it becomes the host's panel
// before the post returns.
void openFormation(TeamPanel::Show_Type type, float raise)
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
        "uiChangePanel", marmot::MMInteger::create(PanelType_Team));
    marmot::MMNode* host = Singleton<TipManager>::getInstance()->getHelpPage();
    auto* panel = host ? dynamic_cast<TeamPanel*>(host->getChildByTag(1)) : nullptr;
    // Without a formation panel under tag 1 the type and position are left unset.
    if (!panel) return;
    panel->setShowType(type);
    const marmot::MMSize win = marmot::MMDirector::sharedDirector()->getWinSize();
    // raise lifts the panel above the window's centre: in a window 640 points high, a raise of 13
    // puts it at 333.
    panel->setPosition(marmot::MMPoint(win.width / 2, win.height / 2 + raise));
}

}  // namespace

DiziListLayer::~DiziListLayer()
{
    marmot::MMArray* list = lineup();
    const int members = list ? static_cast<int>(list->count()) : 0;
    // Bounded by both the lineup's present count and the heads built. m_heads is still null when
    // the base init failed, and the loop then ends at once.
    for (int i = 0; m_heads && i < members && i < static_cast<int>(m_heads->count()); ++i) {
        auto* head = static_cast<marmot::MMNode*>(m_heads->objectAtIndex(i));
        auto* portrait = dynamic_cast<marmot::MMSprite*>(head->getChildByTag(kDecorationTag));
        if (portrait && portrait->getTexture())
            marmot::MMTextureCache::sharedTextureCache()->removeTexture(portrait->getTexture());
    }
    if (m_heads) m_heads->release();
}

DiziListLayer* DiziListLayer::create()
{
    auto* layer = new DiziListLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool DiziListLayer::init()
{
    if (!marmot::MMLayer::init()) return false;
    m_currentIndex = 0;
    m_spacing = 115;
    m_height = 118;
    m_heads = marmot::MMArray::create();
    // The array comes autoreleased from create; this reference keeps it for the layer's lifetime
    // and is given back in the destructor.
    m_heads->retain();
    Person* person = me();
    m_level = person ? std::atoi(person->level.c_str()) : 0;
    marmot::MMArray* list = lineup();
    // A place that holds a companion is open whatever the level says (a
    // level the server got wrong must not hide a member behind the lock).
    const int members = list ? static_cast<int>(list->count()) : 0;
    // A level that opens 5 places with 6 members in the lineup gives 6; eight is the upper limit.
    m_open = std::min(8, std::max(UIHelper::getUpNumByLv(m_level), members));
    // Below eight open places a locked head and the formation button follow the open ones: 5 open
    // make 7 heads, with tags 0 to 4 open, 5 locked and 6 the button. With all eight open there is
    // no locked head, so the button alone brings the count to 9.
    m_headCount = m_open < 8 ? m_open + 2 : 9;

    m_scrollView = marmot::extension::MMScrollView::create(marmot::MMSize(550, 150));
    m_scrollView->setPosition(marmot::MMPoint(70, -m_height / 2));
    m_scrollView->setAnchorPoint(marmot::MMPoint(0, 0));
    for (int i = 0; i < m_headCount; ++i) {
        extool::MMSpriteEx* head = extool::MMSpriteEx::create();
        head->setSelectorWithTarget(this, static_cast<extool::MMSpriteEx::TapSelector>(&DiziListLayer::buttonClick),
                                    false);
        // The tag equals the head's index in m_heads, and buttonClick works out from it alone what
        // was tapped.
        head->setTag(i);
        // The room the highlight's glow takes around a head (at five points
        // the scroller's edge cut the first head's glow).
        head->setPosition(marmot::MMPoint(m_spacing * i + kHeadInset, 8));
        head->setTouchEnable(true);
        if (i == m_headCount - 1) {
            head->initWithSpriteFrameName("bt_zhenrong_normal002.png");
            head->setPosition(marmot::MMPoint(35, 0));
            head->setTouchPriority(-612);
            // Added to the layer and not to the scroller, so the formation button stays in place
            // while the heads move.
            addChild(head);
        } else if (m_open < 8 && i == m_headCount - 2) {
            head->initWithSpriteFrameName("bg_054.png");
            m_scrollView->addChild(head);
            showLock(head);
        } else {
            if (NPC* member = memberAt(list, i)) {
                head->initWithSpriteFrameName("bg_020.png");
                // Only the frame is coloured here; updateList creates the portrait, so there is
                // none to pass yet.
                UIHelper::setNpcQualityBgFrame(member->quality, head, nullptr);
            } else {
                head->initWithSpriteFrameName("bg_020.png");
            }
            m_scrollView->addChild(head);
        }
        // Heads in the scroller lie left to right from their lower-left corners.
        if (i != m_headCount - 1) head->setAnchorPoint(marmot::MMPoint(0, 0));
        if (i == 0) UIHelper::addHeaderHighlightIcon(head);
        m_heads->addObject(head);
    }
    m_scrollView->setDirection(marmot::extension::kMMScrollViewDirectionHorizontal);
    // The count includes the button, which is not in the scroller. With 7 heads the content is 815
    // points wide; the sixth head starts at 585, which leaves one spacing free after its own.
    m_scrollView->setContentSize(marmot::MMSize(static_cast<float>(m_spacing * m_headCount + 10),
                                                static_cast<float>(m_height)));
    // Lower numbers are offered a touch first, so the scroller at -613 comes before the formation
    // button at -612.
    m_scrollView->setTouchPriority(-613);
    addChild(m_scrollView, 10);
    return true;
}

void DiziListLayer::onExit()
{
    marmot::MMLayer::onExit();
}

marmot::MMSprite* DiziListLayer::getHead(int index)
{
    // changeHighIndex passes its index on unchecked and relies on this null for a place that does
    // not exist.
    if (!m_heads || index < 0 || index >= static_cast<int>(m_heads->count())) return nullptr;
    return static_cast<marmot::MMSprite*>(m_heads->objectAtIndex(index));
}

void DiziListLayer::showLock(marmot::MMNode* head)
{
    const marmot::MMSize size = head->getContentSize();
    if (marmot::MMSprite* lock = marmot::MMSprite::createWithSpriteFrameName("bg_056.png")) {
        lock->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
        // The lock shares the tag of portraits and pluses. It survives because updateList passes
        // over the locked head before removing anything under that tag.
        head->addChild(lock, 0, kDecorationTag);
    }
    const std::string text = std::to_string(UIHelper::getUpRemind(m_level)) + "级开启";
    marmot::MMLabelTTF* label = marmot::MMLabelTTF::create(text.c_str(), "Heltical-Bold", 20);
    label->setColor(marmot::mmc3(255, 255, 255));
    // Its lower edge clear of the head's border, which the frame draws 3 to
    // 4 points wide along that edge.
    label->setPosition(marmot::MMPoint(size.width / 2, label->getContentSize().height / 2 + kLockTextRaise));
    head->addChild(label);
}

void DiziListLayer::runAddIconAction(marmot::MMSprite* plus)
{
    LineupView::runAddIconAction(plus);
}

void DiziListLayer::updateList()
{
    marmot::MMArray* list = lineup();
    m_memberCount = list ? static_cast<int>(list->count()) : 0;
    for (int i = 0; i < m_memberCount && i < m_headCount; ++i) {
        marmot::MMSprite* head = getHead(i);
        NPC* member = memberAt(list, i);
        // Passes over the locked head and the button: with 5 open and 7 heads these are 5 and 6. A
        // lineup entry that is not an NPC leaves its head as it was.
        if (!head || !member || (m_open < 8 && i >= m_headCount - 2) || i == m_headCount - 1) continue;
        // Takes away the portrait or plus of the previous run; without this, repeated calls would
        // stack pictures on the head.
        head->removeChildByTag(kDecorationTag, true);
        std::string frame = UIHelper::getCodeByType(3, member->code, "image/element/character/renwu/");
        // A member whose own picture is not in the frame cache gets the stock friend picture
        // instead of an empty head.
        if (!marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()))
            frame = "friend000_b.png";
        marmot::MMSprite* portrait = marmot::MMSprite::createWithSpriteFrameName(frame.c_str());
        if (!portrait) continue;
        UIHelper::setNpcQualityBgFrame(member->quality, head, portrait);
        const marmot::MMSize size = head->getContentSize();
        if (marmot::MMSprite* overlay = marmot::MMSprite::createWithSpriteFrameName("bg_026.png")) {
            const marmot::MMSize p = portrait->getContentSize();
            overlay->setPosition(marmot::MMPoint(p.width / 2, p.height / 2));
            // As a child of the portrait, the overlay goes when the portrait is removed by its
            // tag.
            portrait->addChild(overlay);
        }
        portrait->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
        head->addChild(portrait, 1, kDecorationTag);
    }
    // The last open place in both layouts: 9 - 2 = 7 with all eight open, 7 - 3 = 4 with five
    // open.
    const int lastEmpty = m_open == 8 ? m_headCount - 2 : m_headCount - 3;
    // With 3 members and 5 open places, heads 3 and 4 get a plus. When the lineup fills the open
    // places the loop does not run.
    for (int i = m_memberCount; i <= lastEmpty; ++i) {
        marmot::MMSprite* head = getHead(i);
        if (!head) continue;
        head->removeChildByTag(kDecorationTag, true);
        marmot::MMSprite* plus = marmot::MMSprite::createWithSpriteFrameName("bg_085.png");
        if (!plus) continue;
        const marmot::MMSize size = head->getContentSize();
        plus->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
        head->addChild(plus, 1, kDecorationTag);
        runAddIconAction(plus);
    }
}

void DiziListLayer::setIndex(int index)
{
    changeHighIndex(index);
}

void DiziListLayer::changeHighIndex(int index)
{
    // Only the highlight changes; the scroll offset and m_currentIndex stay as they are. An index
    // outside the strip does nothing.
    if (marmot::MMSprite* head = getHead(index)) UIHelper::addHeaderHighlightIcon(head);
}

void DiziListLayer::moveToIndex(int index)
{
    changeHighIndex(index);
    const bool forward = index >= m_currentIndex;
    if (index >= 3) {
        const int k = index - 3;
        const float x = static_cast<float>(m_spacing * k);
        m_scrollView->setContentOffsetInDuration(marmot::MMPoint(forward ? -x : x, 0), 0.2f);
        m_currentIndex = k;
    } else {
        m_currentIndex = index;
    }
}

void DiziListLayer::buttonClick(marmot::MMObject* sender)
{
    auto* head = dynamic_cast<marmot::MMNode*>(sender);
    if (!head) return;
    const int t = head->getTag();
    // Tested first, because the button's tag also lies past the members and would otherwise count
    // as an empty place.
    if (t == m_headCount - 1) {
        openFormation(TeamPanel::Show_Arrange, 0);
        return;
    }
    if (m_open == 8 && t >= m_memberCount) {
        // The tapped place is stored before the post, since the formation screen is put up while
        // the post runs.
        GameInfo::getInstance()->setSubValue(std::to_string(t));
        openFormation(TeamPanel::Show_Add, 0);
        return;
    }
    if (m_open < 8) {
        // The locked head has to be caught before the test for empty places: with 5 open and 3
        // members its tag 5 is also not below the member count.
        if (t == m_headCount - 2) {
            const std::string text = std::to_string(UIHelper::getUpRemind(m_level)) + "级可解锁";
            Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text.c_str());
            return;
        }
        if (t >= m_memberCount) {
            GameInfo::getInstance()->setSubValue(std::to_string(t));
            openFormation(TeamPanel::Show_Add, 13);
            return;
        }
    }
    // A parent that is not an MMPanel gives -1, which matches neither panel type, so the tap then
    // only moves the highlight.
    auto* host = dynamic_cast<MMPanel*>(getParent());
    const int type = host ? host->getPanelType() : -1;
    if (type == PanelType_Interface) {
        // The post carries just the panel type; the place travels through GameInfo and must be set
        // beforehand.
        GameInfo::getInstance()->setSubValue(std::to_string(t));
        GameInfo::getInstance()->setSubIndex(0);
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(PanelType_RenWu));
    } else if (type == PanelType_RenWu) {
        // The lineup screen is already open here, so it is refreshed in place instead of being
        // opened again.
        GameInfo::getInstance()->setSubValue(std::to_string(t));
        host->updateDiziInfo(t);
    }
    changeHighIndex(t);
}
