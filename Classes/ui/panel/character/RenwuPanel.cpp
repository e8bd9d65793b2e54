/*
 * Runs the player's own lineup screen around one shared number, m_nIndex, which picks the member
 * shown by the carousel, the head strip and the stat columns. The layout reader binds the nodes,
 * onNodeLoaded builds the strip and carousel, and onEnter picks the starting index and calls
 * setData to load the person and lineup and draw them. Swipes come in through scrollerIndexChanged
 * and selections from outside through updateDiziInfo. The slot handlers either stack a details
 * popup over the screen or switch to a choice panel; that switch releases this panel, so they work
 * from locals after it.
 */
#include "Classes/ui/panel/character/RenwuPanel.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/framework/uiControl/ScrollView.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/manager/UIEffectsManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/character/DiziListLayer.h"
#include "Classes/ui/panel/character/LineupHooks.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/zhenrong/TeamPanel.h"
#include "Classes/ui/tips/TipLayer.h"
#include "marmot/MMMacros.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/touch_dispatcher/MMTouch.h"

namespace {

const char* const kPortraitFolder = "image/element/character/renwu/";
// Names removed one by one in onExit. They must match the names registered in onNodeLoaded and
// onEnter, or an observer would stay registered for a panel that has left the screen.
const char* const kObserved[] = {"UIUpdateNPC", "UIQianghuaUpdate", "UINewPlayerEquip", "UINewPlayerMagic"};

// Bounds-checked lookup: a null list, an index outside the list or an entry that is not an NPC
// gives null. With three members, -1 and 3 give null and 2 gives the last one.
NPC* at(marmot::MMArray* list, int i)
{
    if (!list || i < 0 || i >= static_cast<int>(list->count())) return nullptr;
    return dynamic_cast<NPC*>(static_cast<marmot::MMObject*>(list->objectAtIndex(i)));
}

// Finds the open panel as the child with tag 1 of the help page. Gives null when there is no page,
// no such child, or a child that is not an MMPanel.
MMPanel* currentPanel()
{
    marmot::MMNode* host = Singleton<TipManager>::getInstance()->getHelpPage();
    return host ? dynamic_cast<MMPanel*>(host->getChildByTag(1)) : nullptr;
}

// Asks for another panel by notification, then looks up what is open. This relies on the change
// being done by the time postNotification returns. The result can be null or a panel of another
// kind, so callers test it before use.
MMPanel* switchTo(int type)
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel",
                                                                               marmot::MMInteger::create(type));
    return currentPanel();
}

// Centres a popup and hands it to the tip manager. Null, or a node that is not a TipLayer, is
// dropped silently, so callers can pass a hook's result straight in.
void stack(marmot::MMNode* popup)
{
    auto* tip = dynamic_cast<TipLayer*>(popup);
    if (!tip) return;
    tip->setPosition(SmartRes::sharedRes()->getCenter());
    Singleton<TipManager>::getInstance()->addTip(tip);
}

}  // namespace

RenwuPanel::~RenwuPanel()
{
    // Gives back the references held since the layout bound these two members. Either one is still
    // null if the layout never supplied its name.
    if (m_mc1) m_mc1->release();
    if (m_nodeHead) m_nodeHead->release();
    // The sheet's frames go first, then the texture they were cut from. Both caches are shared, so
    // another screen that wants this sheet has to load it again.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile("image/ui/zhenrong/zhenrong.plist");
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/ui/zhenrong/zhenrong.png");
    MM_SAFE_RELEASE(m_pPerson);
    MM_SAFE_RELEASE(m_pNpcList);
}

// Gives an autoreleased panel, so the caller must retain it or add it to a parent to keep it. A
// panel whose init failed is deleted directly, because it has not been put in the autorelease pool
// yet.
RenwuPanel* RenwuPanel::create()
{
    auto* panel = new RenwuPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool RenwuPanel::init()
{
    marmot::MMLog("阵容界面初始化");
    // The base's initialisation is not run: this screen has no list header.
    if (!marmot::MMLayer::init()) return false;
    setPanelType(PanelType_RenWu);
    MM_SAFE_RELEASE_NULL(m_pNpcList);
    return true;
}

// The comma expressions bind first and then give true, so these two names never reach the view.
// For other names the view's own answer is passed on.
bool RenwuPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || !name) return false;
    if (std::strcmp(name, "mc1") == 0) return bindLayoutMember(m_mc1, node, name), true;
    if (std::strcmp(name, "nodeHead") == 0) return bindLayoutMember(m_nodeHead, node, name), true;
    return m_view.bind(name, node);
}

// Maps the layout's handler names to methods by exact text. The trailing colon is part of the
// first two names and absent from the other three, so the strings must stay equal to those in the
// layout.
marmot::SEL_MenuHandler RenwuPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || !name) return nullptr;
    if (std::strcmp(name, "wugongS:") == 0) return menu_selector(RenwuPanel::wugongS);
    if (std::strcmp(name, "zhuangbeiS:") == 0) return menu_selector(RenwuPanel::zhuangbeiS);
    if (std::strcmp(name, "callBackHorseBtn") == 0) return menu_selector(RenwuPanel::callBackHorseBtn);
    if (std::strcmp(name, "mmbShowInfo") == 0) return menu_selector(RenwuPanel::mmbShowInfo);
    if (std::strcmp(name, "changePerson") == 0) return menu_selector(RenwuPanel::changePerson);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler RenwuPanel::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                                 const char* name)
{
    return nullptr;
}

void RenwuPanel::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    // Order -9 puts the picture behind the strip and the other children of higher order; the black
    // layer with alpha 120 darkens it.
    if (marmot::MMSprite* background = marmot::MMSprite::create("image/ui/common/disable/bg_034.jpg")) {
        marmot::MMLayerColor* dim = marmot::MMLayerColor::create(marmot::mmc4(0, 0, 0, 120), 640, 960);
        background->addChild(dim);
        addChild(background, -9);
    }
    if (DiziListLayer* strip = DiziListLayer::create()) {
        // A few points under 370, so the chosen head's glow keeps clear of
        // the top bar.
        strip->setPosition(marmot::MMPoint(-320, 364));
        addChild(strip, 100, kStripTag);
    }
    m_view.setUp();
    // One above the strip's order of 100, so exp is drawn over the heads.
    if (m_view.exp) m_view.exp->setZOrder(101);

    // Set before the carousel is built, because its size here, the offsets in moveToIndex and the
    // sprite positions in updataCharacterFace all derive from these two numbers.
    m_pageWidth = 640;
    m_pageHeight = 600;
    if (m_view.scrollNode) {
        extool::MMScrollView* carousel = extool::MMScrollView::create();
        // Half a page left and half a page down, then 10 points up: (-320, -290).
        carousel->setPosition(marmot::MMPoint(-m_pageWidth / 2, -m_pageHeight / 2 + 10));
        carousel->setContentSize(marmot::MMSize(m_pageWidth, m_pageHeight));
        carousel->setClippingToBounds(true);
        carousel->setViewSize(marmot::MMSize(m_pageWidth, m_pageHeight));
        carousel->setDirection(0);
        carousel->setPageSize(m_pageWidth);
        carousel->setTouchPriority(-512);
        m_view.scrollNode->addChild(carousel, -1, kCarouselTag);
        carousel->setContentOffset(marmot::MMPoint(0, 0), false);
        // Attached last, so setting the first offset cannot call back into scrollerIndexChanged
        // before a lineup is loaded.
        carousel->setSdelegata(this);
    }
    // The observers live from here to the exit; onEnter registers them again
    // when the screen comes back, so a screen shown twice still follows them.
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    centre->addObserver(this, callfuncO_selector(RenwuPanel::setData), "UIUpdateNPC", nullptr);
    centre->addObserver(this, callfuncO_selector(RenwuPanel::updateQianghua), "UIQianghuaUpdate", nullptr);
    centre->addObserver(this, callfuncO_selector(RenwuPanel::showUINewPlayerEquip), "UINewPlayerEquip", nullptr);
    centre->addObserver(this, callfuncO_selector(RenwuPanel::showUINewPlayerMagic), "UINewPlayerMagic", nullptr);
    // Tells the onEnter that follows not to register the same four observers a second time.
    m_observing = true;
    // One lower than the carousel's -512, so this menu is offered a touch before the carousel can
    // take it as a swipe.
    if (m_mc1) m_mc1->setTouchPriority(-513);
}

void RenwuPanel::onEnter()
{
    MMPanel::onEnter();
    if (!m_observing) {
        auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
        centre->addObserver(this, callfuncO_selector(RenwuPanel::setData), "UIUpdateNPC", nullptr);
        centre->addObserver(this, callfuncO_selector(RenwuPanel::updateQianghua), "UIQianghuaUpdate", nullptr);
        centre->addObserver(this, callfuncO_selector(RenwuPanel::showUINewPlayerEquip), "UINewPlayerEquip", nullptr);
        centre->addObserver(this, callfuncO_selector(RenwuPanel::showUINewPlayerMagic), "UINewPlayerMagic", nullptr);
        m_observing = true;
    }
    // The starting index comes from the shared sub value, where setData and scrollerIndexChanged
    // leave it. Text that is not a number counts as 0.
    m_nIndex = std::atoi(GameInfo::getInstance()->getSubValue().c_str());
    marmot::MMLog("RenwuPanel getSubValue==%d", m_nIndex);
    Person* person = PersonManager::shareManager()->getMe();
    marmot::MMArray* list = person ? person->getEquipNpcList(false, 1) : nullptr;
    const int count = list ? static_cast<int>(list->count()) : 0;
    // Falls back to the first member for an index that is negative, over 8 or past the lineup.
    // With five members, "4" opens the last one, while "5" and "-1" open the first.
    if (m_nIndex > 8 || m_nIndex >= count || m_nIndex < 0) m_nIndex = 0;
    setData();
    if (m_nodeHead) UIEffectsManager::shareManager()->playEffect(16, m_nodeHead, nullptr, true, false);
    // Done on the first entry only, so coming back to the screen does not lay out the same nodes
    // again.
    if (!m_laidOut) {
        m_laidOut = true;
        AutoLayer::shared()->setAutoLayout(this, AutoLayer::shared()->getScaleX(), 960);
    }
}

void RenwuPanel::onExit()
{
    MMPanel::onExit();
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    for (const char* name : kObserved) centre->removeObserver(this, name);
    m_observing = false;
    Person* person = PersonManager::shareManager()->getMe();
    marmot::MMArray* list = person ? person->getEquipNpcList(false, 1) : nullptr;
    // Drops the members' portrait textures from the shared cache; the next onEnter brings
    // portraits back through setData and updataCharacterFace. The path is built by the same call
    // as there, since it serves as the cache key.
    for (int i = 0; list && i < static_cast<int>(list->count()); ++i) {
        if (NPC* member = at(list, i))
            marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey(
                UIHelper::getCodeByType(0, member->code, kPortraitFolder).c_str());
    }
}

// Wraps the person's lookups as functions for the view to call. They hold a plain pointer, so a
// Source must not be used after m_pPerson is released or replaced; changeNpcIndex builds a new one
// for each draw. Without a person the functions stay unset.
LineupView::Source RenwuPanel::source()
{
    LineupView::Source s;
    Person* person = m_pPerson;
    if (!person) return s;
    s.equip = [person](int type, const std::string& id) { return person->getEquipedByType(type, id); };
    s.magic = [person](int part, const std::string& id) { return person->getMagicByType(std::to_string(part), id); };
    s.mount = [person](const std::string& id) { return person->getHorseOfNPC(id); };
    s.canFillEquip = [person](int type, const std::string& id) { return person->isHaveEquipOfPartCanEquiped(type, id); };
    s.canFillMagic = [person](const std::string& id) { return person->isHaveMagicWeaponCanEquiped(id); };
    s.canFillMount = [person] { return person->isHaveHorseCanEquiped(); };
    return s;
}

void RenwuPanel::setData(marmot::MMObject* object)
{
    marmot::MMLog("更新人物面板");
    // The person is refreshed before the list because the list is read from it. With no person
    // both become null, and changeNpcIndex then returns without drawing.
    keepRecord(m_pPerson, PersonManager::shareManager()->getMe());
    keepRecord(m_pNpcList, m_pPerson ? m_pPerson->getEquipNpcList(false, 1) : nullptr);
    updataNPC();
    if (DiziListLayer* strip = getStrip()) {
        strip->updateList();
        strip->setIndex(m_nIndex);
    }
    // Stored so that the next onEnter opens on the same member.
    GameInfo::getInstance()->setSubValue(std::to_string(m_nIndex));
}

// Redraws from the kept list without fetching it again: first the page offset, then the portraits,
// then the columns. Call setData instead when the lineup itself may have changed.
void RenwuPanel::updataNPC()
{
    moveToIndex(m_nIndex);
    updataCharacterFace();
    changeNpcIndex(m_nIndex);
}

// Draws the member, then records the index. Neither the carousel nor the strip is moved here;
// scrollerIndexChanged moves the strip itself.
void RenwuPanel::setIndex(int index)
{
    marmot::MMLog("目前选择的上阵伙伴序列为 : %d", index);
    changeNpcIndex(index);
    m_nIndex = index;
}

DiziListLayer* RenwuPanel::getStrip()
{
    return dynamic_cast<DiziListLayer*>(getChildByTag(kStripTag));
}

extool::MMScrollView* RenwuPanel::getCarousel()
{
    return m_view.scrollNode ? dynamic_cast<extool::MMScrollView*>(m_view.scrollNode->getChildByTag(kCarouselTag))
                             : nullptr;
}

void RenwuPanel::headMovetoIndex(int index)
{
    if (DiziListLayer* strip = getStrip()) strip->moveToIndex(index);
}

// Jumps without animation. Pages lie side by side to the right, so the offset is negative: with
// 640-point pages, index 2 gives -1280. The same value goes to setOrigenPos so that the two
// positions agree.
void RenwuPanel::moveToIndex(int index)
{
    extool::MMScrollView* carousel = getCarousel();
    if (!carousel) return;
    carousel->setContentOffset(marmot::MMPoint(static_cast<float>(-m_pageWidth * index), 0), false);
    carousel->setOrigenPos(static_cast<float>(-m_pageWidth * index));
}

NPC* RenwuPanel::currentMember()
{
    return at(m_pNpcList, m_nIndex);
}

void RenwuPanel::changeNpcIndex(int index)
{
    const unsigned int count = m_pNpcList ? m_pNpcList->count() : 0;
    // The cast turns a negative index into a very large number, so this one test sends both -1 and
    // an index past the end to the first member.
    if (static_cast<unsigned int>(index) >= count) index = 0;
    NPC* member = at(m_pNpcList, index);
    // An empty or missing lineup ends here. Past this point m_pPerson is not null, because setData
    // fills the list only from a person.
    if (!member) return;
    if (m_mc1) m_mc1->setVisible(!member->ismain);
    const LineupView::Source s = source();
    m_view.drawMember(member, s, m_pPerson->exp, m_pPerson->nextLevelExp);
    m_view.drawRelations(member, s);
    m_view.drawMount(member, s);
    // Remembered for callbackFromSubUI, which needs the mount's id when the mount popup reports
    // back.
    if (HorseOne* mount = m_pPerson->getHorseOfNPC(member->instanceId)) m_horseId = mount->instanceId;
    m_pPerson->currentNpc = member;
}

// Gives each member a page sprite tagged with its index, so a later call finds the sprite and only
// swaps its picture. Without that lookup, each redraw would add another sprite on the same spot.
void RenwuPanel::updataCharacterFace()
{
    extool::MMScrollView* carousel = getCarousel();
    if (!carousel) return;
    const int count = m_pNpcList ? static_cast<int>(m_pNpcList->count()) : 0;
    carousel->setPageNum(count);
    marmot::MMNode* container = carousel->getContainer();
    for (int i = 0; i < count; ++i) {
        NPC* member = at(m_pNpcList, i);
        if (!member) continue;
        std::string file = UIHelper::getCodeByType(0, member->code, kPortraitFolder);
        // A member whose portrait file is missing gets the shared fallback picture, so its page is
        // not left blank.
        if (!UIHelper::isFileExist(file)) file = std::string(kPortraitFolder) + "friend000_a.png";
        if (auto* page = dynamic_cast<extool::MMSpriteEx*>(container->getChildByTag(i))) {
            page->initWithFile(file.c_str());
            continue;
        }
        extool::MMSpriteEx* page = extool::MMSpriteEx::create();
        page->initWithFile(file.c_str());
        container->addChild(page, 0, i);
        // The middle of the member's page: x is 640 * i + 320, so member 1 stands at 960, and y is
        // 600 / 2 + 10 = 310.
        page->setPosition(marmot::MMPoint(static_cast<float>(m_pageWidth * i + 320), m_pageHeight / 2.0f + 10));
        page->setSelectorWithTarget(this, static_cast<extool::MMSpriteEx::TapSelector>(&RenwuPanel::clickInfo),
                                    false);
        page->setParentScrollView(nullptr, marmot::MMRect(180, 310, 640, 600));
        page->setTouchEnable(true);
    }
}

// Reached when the carousel settles on another page. The carousel is already in place, so only the
// columns and the strip have to follow it and moveToIndex is not called.
void RenwuPanel::scrollerIndexChanged(int index)
{
    GameInfo::getInstance()->setSubValue(std::to_string(index));
    setIndex(index);
    headMovetoIndex(index);
}

// Asking for the member already shown is ignored, which saves a full reload. Otherwise the index
// is set first, because setData draws whatever m_nIndex points to.
void RenwuPanel::updateDiziInfo(int index)
{
    if (index == m_nIndex) return;
    m_nIndex = index;
    setData();
    marmot::MMLog("RenwuPanel::updateDiziInfo 调用CCPanel的updateDiziInfo");
}

bool RenwuPanel::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    // Every touch starts out as a possible click; mmTouchMoved takes that back if the finger
    // travels, and clickInfo reads the result.
    m_bClick = true;
    const marmot::MMPoint p = marmot::MMDirector::sharedDirector()->convertToGL(touch->getLocationInView());
    marmot::MMLog("mmtouchbe 11111,m_Point.x==%f,y==%f", p.x, p.y);
    m_touchBeganX = p.x;
    return true;
}

void RenwuPanel::mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    marmot::MMLog("mmtouchbe 22222");
    const marmot::MMPoint p = marmot::MMDirector::sharedDirector()->convertToGL(touch->getLocationInView());
    // Only sideways travel counts and its fraction is cut off: 5.9 points is still a click, 6 is
    // not. Once cleared, the flag stays false until the next touch begins, so sliding back does
    // not turn a swipe into a tap.
    if (std::abs(static_cast<int>(p.x - m_touchBeganX)) > 5) m_bClick = false;
}

void RenwuPanel::mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    marmot::MMLog("mmtouchbe 33333");
}

void RenwuPanel::clickInfo(marmot::MMObject* sprite)
{
    if (m_bClick) mmbShowInfo(nullptr);
}

// The type, the member and the sub index are stored before the post, so they are in place when a
// handler reads them. getIndex comes from the base class and is not m_nIndex.
void RenwuPanel::mmbShowInfo(marmot::MMObject* sender)
{
    PersonManager::shareManager()->setShowNPCInfoType(0);
    PersonManager::shareManager()->setShowNPCInfoIndex(m_nIndex);
    GameInfo::getInstance()->setSubIndex(getIndex() + 1);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowNPCInfo");
}

void RenwuPanel::changePerson(marmot::MMObject* sender)
{
    // The switch releases this panel: read what the next one needs first.
    const int index = m_nIndex;
    // The cast also covers a null result, so nothing is set unless a team panel really opened.
    if (auto* team = dynamic_cast<TeamPanel*>(switchTo(PanelType_Team))) {
        team->setReplacePositon(index);
        team->setShowType(TeamPanel::Show_Replace);
    }
}

// A filled slot opens the piece's details over this screen; an empty one leaves for the choice
// panel. The lineup is fetched from the current person here, not taken from m_pNpcList.
void RenwuPanel::zhuangbeiS(marmot::MMObject* button)
{
    auto* node = dynamic_cast<marmot::MMNode*>(button);
    Person* person = PersonManager::shareManager()->getMe();
    NPC* member = person ? at(person->getEquipNpcList(false, 1), m_nIndex) : nullptr;
    if (!node || !member) return;
    // The button's tag is the equipment type plus 2, so tag 5 stands for type 3.
    const int type = node->getTag() - 2;
    if (Equipe* piece = person->getEquipedByType(type, member->instanceId)) {
        // A hook can be unset, so it is tested before the call and reported by name instead.
        if (!LineupHooks::equipInfo) return LineupHooks::missing("equipInfo");
        stack(LineupHooks::equipInfo(piece, type, member->instanceId, false));
        return;
    }
    // After the switch only locals are read, not this panel's fields.
    MMPanel* choice = switchTo(PanelType_EquipChoice);
    if (choice && LineupHooks::chooseEquip) LineupHooks::chooseEquip(choice, type, member->instanceId);
}

// Works like zhuangbeiS, but for magic items: details for a filled slot, the choice panel for an
// empty one.
void RenwuPanel::wugongS(marmot::MMObject* button)
{
    auto* node = dynamic_cast<marmot::MMNode*>(button);
    Person* person = PersonManager::shareManager()->getMe();
    NPC* member = person ? at(person->getEquipNpcList(false, 1), m_nIndex) : nullptr;
    if (!node || !member) return;
    // Parts count from 1 while tags count from 0, so tag 0 is part 1. getMagicByType takes the
    // part as text, hence "1" in the lookup below.
    m_magicPart = node->getTag() + 1;
    if (MagicWeapon* item = person->getMagicByType(std::to_string(m_magicPart), member->instanceId)) {
        marmot::MMLog("该处有法宝");
        if (!LineupHooks::magicInfo) return LineupHooks::missing("magicInfo");
        // An item whose equippart is the text "1" is shown with type 2, any other with type 1.
        const int showType = item->equippart == "1" ? 2 : 1;
        stack(LineupHooks::magicInfo(item, showType, member->instanceId, m_magicPart));
        return;
    }
    const int part = m_magicPart; // the switch releases this panel
    MMPanel* choice = switchTo(PanelType_MagicChoice);
    if (choice && LineupHooks::chooseMagic) LineupHooks::chooseMagic(choice, member->instanceId, part);
}

void RenwuPanel::callBackHorseBtn(marmot::MMObject* sender)
{
    marmot::MMLog("点击了坐骑按钮");
    NPC* member = at(m_pNpcList, m_nIndex);
    if (!member || !m_pPerson) return;
    // Remembered because callbackFromSubUI receives just a code and an object, and must still know
    // whose mount is being changed.
    m_npcId = member->instanceId;
    if (HorseOne* mount = m_pPerson->getHorseOfNPC(m_npcId)) {
        marmot::MMLog("已经装备了坐骑");
        if (!LineupHooks::horseInfo) return LineupHooks::missing("horseInfo");
        marmot::MMNode* popup = LineupHooks::horseInfo(mount, 0, this);
        stack(popup);
        if (popup) marmot::MMLog("horseInfoMation.retain==%u", popup->retainCount());
        return;
    }
    const std::string npcId = m_npcId; // the switch releases this panel
    MMPanel* choice = switchTo(PanelType_HorseChoice);
    if (choice && LineupHooks::chooseMount) LineupHooks::chooseMount(choice, npcId, "");
}

// Handles the answers from the mount popup, using the ids saved earlier and ignoring the object.
// Code 0 leaves for the mount choice with the member and its present mount, code 1 stacks the
// talent popup over this screen, and other codes do nothing.
void RenwuPanel::callbackFromSubUI(int code, marmot::MMObject* object)
{
    if (code == 0) {
        const std::string npcId = m_npcId, horseId = m_horseId; // the switch releases this panel
        MMPanel* choice = switchTo(PanelType_HorseChoice);
        if (choice && LineupHooks::chooseMount) LineupHooks::chooseMount(choice, npcId, horseId);
    } else if (code == 1) {
        // Set before the popup is made, because the hook is given this panel and not the mount's
        // id.
        GameInfo::getInstance()->setHorseID(m_horseId);
        if (!LineupHooks::horseTalentInfo) return LineupHooks::missing("horseTalentInfo");
        stack(LineupHooks::horseTalentInfo(this));
    }
}

// Handles the answers from an equipment popup; the object must be the piece concerned, or nothing
// happens. Code 0 asks the server to level it up, or shows a recharge message when the coin is too
// low. Code 1 lays a choice panel for the same equipment type over this screen as a child, so this
// panel stays alive.
void RenwuPanel::callbackFromChild(int code, marmot::MMObject* object)
{
    auto* piece = dynamic_cast<Equipe*>(object);
    if (code == 0) {
        if (!piece) return;
        if (isEquipImproved()) {
            GameManager::shareManager()->sendMessage("LvUpEquip " + piece->instanceId, false);
            return;
        }
        MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
        // Passing this panel lets the box report the player's answer to the msgBoxCallBack methods
        // below.
        boxes->setMsg("首次充值，返利100%", 1, this, true, false);
        boxes->setMsgLabel("系统提示", "取    消", "确    定");
    } else if (code == 1) {
        NPC* member = at(m_pNpcList, m_nIndex);
        if (!piece || !member) return;
        if (!LineupHooks::makeEquipChoice) return LineupHooks::missing("makeEquipChoice");
        if (MMPanel* choice = LineupHooks::makeEquipChoice(std::atoi(piece->type.c_str()), member->instanceId))
            addChild(choice, 10000, 100000);
    }
}

// Despite its name, this looks at the coin alone. The coin is kept as text: "5" passes, while "4",
// or text that is not a number and so reads as 0, does not. With no person the answer is false.
bool RenwuPanel::isEquipImproved()
{
    Person* person = PersonManager::shareManager()->getMe();
    return person && std::atoi(person->coin.c_str()) >= 5;
}

void RenwuPanel::msgBoxCallBackOK(marmot::MMObject* obj) {}

// Of the three message box answers, this is the one that acts. The recharge flag is set before the
// panel change is posted, so it is already in place when the new panel is built.
void RenwuPanel::msgBoxCallBackCancel(marmot::MMObject* obj)
{
    GameInfo::getInstance()->setRechargeOpen(true);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
        "uiChangePanel", marmot::MMInteger::create(PanelType_Macket));
}

void RenwuPanel::msgBoxCallBackClose(marmot::MMObject* obj) {}

// Acts as if the first equipment button had been pressed; the button is passed on because
// zhuangbeiS reads the slot from its tag. Nothing happens if the layout did not bind that button.
void RenwuPanel::showUINewPlayerEquip(marmot::MMObject* object)
{
    if (!m_view.equipBtns[0]) return;
    zhuangbeiS(m_view.equipBtns[0]);
}

// Same idea for the magic items, but with array position 1, the second button.
void RenwuPanel::showUINewPlayerMagic(marmot::MMObject* object)
{
    if (!m_view.magicBtns[1]) return;
    wugongS(m_view.magicBtns[1]);
}

// Redraws the carousel and columns from the kept list; unlike setData, it leaves the strip and the
// stored sub value alone.
void RenwuPanel::updateQianghua(marmot::MMObject* object)
{
    updataNPC();
}

// The loader is autoreleased, so whoever registers it must retain it.
RenwusPanelLoader* RenwusPanelLoader::loader()
{
    auto* loader = new RenwusPanelLoader();
    loader->autorelease();
    return loader;
}

// Neither argument is used. The panel comes back autoreleased, or null if its init failed.
marmot::MMNode* RenwusPanelLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    return RenwuPanel::create();
}
