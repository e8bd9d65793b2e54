/*
 * Shows the lineup of a viewed team as a strip of heads, a carousel with one portrait a page, and
 * the details of the chosen member. onNodeLoaded builds the carousel from the bound layout, and
 * onEnter fetches the store and its member list before setData draws from them. A tap on a head
 * goes through updateDiziInfo and refreshes the whole panel, while a page turn arrives at
 * scrollerIndexChanged, which scrolls the strip and redraws the details alone. Both paths leave
 * the choice in m_nDiziIndex, which the portrait, equipment, magic and mount handlers read when
 * they open a popup.
 */
#include "Classes/ui/panel/character/PlayerInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/framework/uiControl/ScrollView.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/controller/ViewedTeamStore.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/ui/panel/character/LineupHooks.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

const char* const kPortraitFolder = "image/element/character/renwu/";
// Distance from one head's left edge to the next. It sets the places of the heads, the strip's
// content width and the scrolling in headMovetoIndex, so these stay in step.
const int kHeadStep = 120;
// Room kept between a portrait and what is beside it (the view's edge, the position plate).
const float kPortraitMargin = 6;

// A popup that is null or not a TipLayer is dropped without a word, so the click handlers can pass
// on whatever a hook returns.
void stack(marmot::MMNode* popup, const marmot::MMPoint& at)
{
    auto* tip = dynamic_cast<TipLayer*>(popup);
    if (!tip) return;
    tip->setPosition(at);
    Singleton<TipManager>::getInstance()->addTip(tip);
}

}  // namespace

// Gives back the references this panel holds, among them the one showDiziList takes on m_heads.
// The sheet's frames and its texture sit in two shared caches and are removed from each, so a
// later user of the sheet has to load it again.
PlayerInfo::~PlayerInfo()
{
    MM_SAFE_RELEASE(m_pos);
    MM_SAFE_RELEASE(m_posBg);
    MM_SAFE_RELEASE(m_pSubMiddleMenu);
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_eftBg);
    MM_SAFE_RELEASE(m_heads);
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile("image/ui/zhenrong/zhenrong.plist");
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/ui/zhenrong/zhenrong.png");
    MM_SAFE_RELEASE(m_pNpcList);
}

// A failed init deletes the object at once and gives null. Otherwise the result is autoreleased,
// so the caller has to add it to a parent or retain it.
PlayerInfo* PlayerInfo::create()
{
    auto* popup = new PlayerInfo();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool PlayerInfo::init()
{
    marmot::MMLog("阵容界面初始化");
    setTouchEnabled(true);
    // The store and the member list stay empty until onEnter; the methods that use them check for
    // null and draw or open nothing.
    m_store = nullptr;
    MM_SAFE_RELEASE_NULL(m_pNpcList);
    return true;
}

// Five names are bound to this class's own members, and any other name is offered to m_view, whose
// answer is passed back. Names meant for another target are refused.
bool PlayerInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || !name) return false;
    const std::string n = name;
    if (n == "pos") bindLayoutMember(m_pos, node, name);
    else if (n == "posBg") bindLayoutMember(m_posBg, node, name);
    else if (n == "m_pSubMiddleMenu") bindLayoutMember(m_pSubMiddleMenu, node, name);
    else if (n == "m_pInfo") bindLayoutMember(m_pInfo, node, name);
    else if (n == "eftBg") bindLayoutMember(m_eftBg, node, name);
    else return m_view.bind(name, node);
    return true;
}

// Matches the names written in the layout with the three button handlers. A name that is not
// listed gets null.
marmot::SEL_MenuHandler PlayerInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || !name) return nullptr;
    if (std::strcmp(name, "wugongS:") == 0) return menu_selector(PlayerInfo::wugongS);
    if (std::strcmp(name, "zhuangbeiS:") == 0) return menu_selector(PlayerInfo::zhuangbeiS);
    if (std::strcmp(name, "callBackHorseBtn") == 0) return menu_selector(PlayerInfo::callBackHorseBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler PlayerInfo::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                                 const char* name)
{
    return nullptr;
}

// Runs on members already bound by onAssignCCBMemberVariable, each checked since a layout may lack
// it. The carousel made here starts without pages; updataCharacterFace fills it after entry.
void PlayerInfo::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    if (m_pInfo) {
        m_pInfo->setInfoUIType(2);
        m_pInfo->setInfoBtnType(0);
        m_pInfo->setTitle("对方阵容", true);
        m_pInfo->setSubTitle("", false);
        m_pInfo->setBtnCallBack(CommonInfo_BtnClose, this, menu_selector(PlayerInfo::callBackClose));
        m_pInfo->setInfoName("PlayerInfo");
    }
    if (m_view.exp) m_view.exp->setZOrder(101);
    // The position text at 10 lies over its plate at 9.
    if (m_posBg) m_posBg->setZOrder(9);
    if (m_pos) m_pos->setZOrder(10);
    m_view.setUp();

    m_pageWidth = 362;
    // 415 * 0.9 is 373.5, cut to 373. This is the content height; the view below keeps the full
    // 415.
    m_pageHeight = static_cast<int>(415 * 0.9);
    m_portraitScale = 0.9f;
    if (m_view.scrollNode) {
        extool::MMScrollView* carousel = extool::MMScrollView::create();
        // Centres the carousel sideways on its node: with a page of 362 the left edge is at -181.
        carousel->setPosition(marmot::MMPoint(-(m_pageWidth / 2), -(m_pageHeight / 2) - 40));
        carousel->setContentSize(marmot::MMSize(m_pageWidth, m_pageHeight));
        carousel->setClippingToBounds(true);
        carousel->setViewSize(marmot::MMSize(m_pageWidth, 415));
        carousel->setDirection(0);
        // A page is as wide as the view, so one member is seen at a time and the page number is
        // the index in the member list.
        carousel->setPageSize(m_pageWidth);
        carousel->setAnchorPoint(marmot::MMPoint(0, 0));
        m_view.scrollNode->addChild(carousel, -1, kCarouselTag);
        carousel->setContentOffset(marmot::MMPoint(0, 0), false);
        // Set after the opening offset, so that first placing has no delegate to report to.
        carousel->setSdelegata(this);
    }
}

void PlayerInfo::onEnter()
{
    // The layer's entry: the embedded frame takes the touches from below.
    marmot::MMLayer::onEnter();
    // Every entry starts again at the first member, which is also the head that showDiziList
    // highlights.
    m_nDiziIndex = 0;
    m_store = CharacterHooks::viewedTeam;
    // The list has to be in place before setData, which reads it through member(). The panel holds
    // its own reference and gives it up in the destructor; without a store the list is null and
    // nothing is drawn.
    keepRecord(m_pNpcList, m_store ? m_store->getNpcList() : nullptr);
    setData();
}

// Takes the large portraits out of the texture cache. The key is built just as updataCharacterFace
// builds the file name, with type 0 and the same folder; if the two differed, the textures would
// stay cached.
void PlayerInfo::onExit()
{
    marmot::MMLayer::onExit();
    for (int i = 0; m_pNpcList && i < static_cast<int>(m_pNpcList->count()); ++i) {
        if (NPC* npc = member(i))
            marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey(
                UIHelper::getCodeByType(0, npc->code, kPortraitFolder).c_str());
    }
}

// The one way to read the list: an index outside it, or an entry that is not an NPC, gives null.
// With three members, -1 and 3 both give null, so callers test the result and not the index.
NPC* PlayerInfo::member(int index)
{
    if (!m_pNpcList || index < 0 || index >= static_cast<int>(m_pNpcList->count())) return nullptr;
    return dynamic_cast<NPC*>(static_cast<marmot::MMObject*>(m_pNpcList->objectAtIndex(index)));
}

// Bundles the colours, the flags and the lookups that m_view needs to draw a member. Without a
// store the lookups stay unset.
LineupView::Source PlayerInfo::source()
{
    LineupView::Source s;
    // A local copy lets the lambdas capture the store itself instead of this panel. They hold a
    // plain pointer, so the result must not be used after the store is gone; changeNpcIndex uses
    // it up within one call.
    ViewedTeamStore* store = m_store;
    s.portraitBackgrounds = true;
    s.activeRelation = marmot::mmc3(252, 255, 0);
    s.idleRelation = marmot::mmc3(255, 255, 255);
    s.picturePower = false;
    if (!store) return s;
    s.equip = [store](int type, const std::string& id) { return store->getEquipedByType(type, id); };
    s.magic = [store](int part, const std::string& id) { return store->getMagicByType(std::to_string(part), id); };
    s.mount = [store](const std::string& id) { return store->getHorseOfNPC(id); };
    return s;
}

void PlayerInfo::setData()
{
    marmot::MMLog("更新人物面板");
    updataNPC();
    showDiziList();
}

// Turns the carousel to the page, refreshes the portraits and then draws the details, all for
// m_nDiziIndex, which must be set beforehand.
void PlayerInfo::updataNPC()
{
    moveToIndex(m_nDiziIndex);
    updataCharacterFace();
    changeNpcIndex(m_nDiziIndex);
}

// Looks the carousel up by its tag on each call, so no pointer is kept. It gives null until
// onNodeLoaded has built it, or when the layout has no scroll node.
extool::MMScrollView* PlayerInfo::getCarousel()
{
    return m_view.scrollNode ? dynamic_cast<extool::MMScrollView*>(m_view.scrollNode->getChildByTag(kCarouselTag))
                             : nullptr;
}

// Builds the strip once; when setData calls again, it returns at the first line.
void PlayerInfo::showDiziList()
{
    if (m_strip) return;
    const float g = AutoLayer::shared()->getGlobalOffset();
    m_strip = marmot::extension::MMScrollView::create(marmot::MMSize(470, 160));
    m_strip->setPosition(marmot::MMPoint(-235, 233));
    m_strip->setAnchorPoint(marmot::MMPoint(0, 0));
    m_strip->setContentSize(marmot::MMSize(1070, 640));
    m_strip->setTouchPriority(-10000);
    m_strip->setDirection(marmot::extension::kMMScrollViewDirectionHorizontal);
    addChild(m_strip, 10);
    m_heads = marmot::MMArray::create();
    // create gives an autoreleased array, so it is retained to outlive this call. The destructor
    // releases it.
    m_heads->retain();
    const int count = m_pNpcList ? static_cast<int>(m_pNpcList->count()) : 0;
    for (int i = 0; i < count; ++i) {
        NPC* npc = member(i);
        if (!npc) continue;
        extool::MMSpriteEx* head = extool::MMSpriteEx::create();
        head->initWithSpriteFrameName("bg_020.png");
        head->setSelectorWithTarget(this, static_cast<extool::MMSpriteEx::TapSelector>(&PlayerInfo::buttonClick),
                                    false);
        // The tag is the index in the member list; buttonClick reads it back to know whom to show.
        head->setTag(i);
        head->setAnchorPoint(marmot::MMPoint(0, 0));
        // Left edges fall at 10, 130, 250 and so on.
        head->setPosition(marmot::MMPoint(static_cast<float>(kHeadStep * i + 10), 5));
        head->setParentScrollView(nullptr, marmot::MMRect(90, 710 - g, 474, 110));
        head->setTouchPriority(-10000);
        head->setTouchEnable(true);
        std::string frame = UIHelper::getCodeByType(3, npc->code, kPortraitFolder);
        if (!marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()))
            frame = "friend021_d.png";
        marmot::MMSprite* picture = marmot::MMSprite::createWithSpriteFrameName(frame.c_str());
        UIHelper::setQualityBgFrame(npc->quality, head, picture);
        m_strip->addChild(head);
        const marmot::MMSize size = head->getContentSize();
        if (picture) {
            picture->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
            head->addChild(picture, 1, 100);
        }
        if (marmot::MMSprite* overlay = marmot::MMSprite::createWithSpriteFrameName("bg_026.png")) {
            overlay->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
            head->addChild(overlay, 101);
        }
        m_heads->addObject(head);
        if (i == 0) UIHelper::addHeaderHighlightIcon(head);
    }
    // Replaces the first size with the true width, 720 for six members, which bounds how far the
    // strip can scroll.
    m_strip->setContentSize(marmot::MMSize(static_cast<float>(count * kHeadStep), 640));
}

// Gives the free space for a portrait in the container's own points. The plate hangs under another
// parent, so both edges go through world space to be comparable. Only their heights are used, so
// it does not matter which page the carousel is on.
marmot::MMRect PlayerInfo::portraitRoom()
{
    extool::MMScrollView* carousel = getCarousel();
    marmot::MMNode* container = carousel ? carousel->getContainer() : nullptr;
    if (!container) return marmot::MMRect();
    // From just above the view's lower edge up to just under the position
    // plate: the name and level row above the plate stays readable, and the
    // view cuts nothing of the figure.
    const float bottom = container->convertToNodeSpace(carousel->convertToWorldSpace(marmot::MMPoint(0, 0))).y +
                         kPortraitMargin;
    // With the view's lower edge at 0, bottom is 6 and top is 409, a margin inside the view's 415.
    // A plate whose lower edge is at 350 brings top down to 344 and the room to 338.
    float top = bottom + carousel->getViewSize().height - 2 * kPortraitMargin;
    if (m_posBg && m_posBg->getParent()) {
        const marmot::MMRect plate = m_posBg->boundingBox();
        const marmot::MMPoint under = container->convertToNodeSpace(
            m_posBg->getParent()->convertToWorldSpace(marmot::MMPoint(plate.getMidX(), plate.getMinY())));
        top = std::min(top, under.y - kPortraitMargin);
    }
    // A plate below the floor would make the height negative, so it stops at 0. The rectangle
    // spans one page from x = 0; the caller adds the page's own offset.
    return marmot::MMRect(0, bottom, static_cast<float>(m_pageWidth), std::max(0.0f, top - bottom));
}

// Can be run again at no cost in nodes: the menu and the items are found by tag and made only when
// they are missing, while place, picture and scale are set afresh each time.
void PlayerInfo::updataCharacterFace()
{
    extool::MMScrollView* carousel = getCarousel();
    if (!carousel) return;
    const int count = m_pNpcList ? static_cast<int>(m_pNpcList->count()) : 0;
    carousel->setPageNum(count);
    marmot::MMNode* container = carousel->getContainer();
    auto* menu = dynamic_cast<marmot::MMMenu*>(container->getChildByTag(kPortraitMenuTag));
    if (!menu) {
        // At the container's origin: each portrait's place is given in the
        // container's own points, on its member's page.
        menu = marmot::MMMenu::create();
        menu->setPosition(marmot::MMPoint(0, 0));
        container->addChild(menu, 0, kPortraitMenuTag);
    }
    const marmot::MMRect room = portraitRoom();
    for (int i = 0; i < count; ++i) {
        NPC* npc = member(i);
        if (!npc) continue;
        // Standing in the middle of its page, on the room's floor.
        const marmot::MMPoint home(static_cast<float>(m_pageWidth * i) + m_pageWidth / 2.0f, room.getMinY());
        auto* item = dynamic_cast<marmot::MMMenuItemImage*>(menu->getChildByTag(i));
        if (!item) {
            item = marmot::MMMenuItemImage::create();
            item->setTarget(this, menu_selector(PlayerInfo::clickInfo));
            // Anchored at the middle of its foot, so home is where the figure stands. For the
            // third member, i = 2, that is x = 724 + 181 = 905.
            item->setAnchorPoint(marmot::MMPoint(0.5f, 0));
            menu->addChild(item, 0, i);
        }
        // Every refresh starts from the item's home, so a lowered figure never sinks further.
        item->setPosition(home);
        const std::string file = UIHelper::getCodeByType(0, npc->code, kPortraitFolder);
        if (UIHelper::isFileExist(file)) {
            item->setNormalImage(marmot::MMSprite::create(file.c_str()));
            if (npc->code == "friend127") item->setPosition(marmot::MMPoint(home.x, home.y - 100));
        } else {
            item->setNormalImage(
                marmot::MMSprite::create((std::string(kPortraitFolder) + "friend000_a.png").c_str()));
        }
        // The figure's scale, or less where a taller picture would not fit the room.
        const float height = item->getContentSize().height;
        // With a room of 338, a picture 400 high is scaled to 0.845, and one 300 high keeps 0.9.
        // The height is read after the picture is set, because it comes from that picture. A
        // height of 0 takes the plain scale and avoids the division.
        item->setScale(height > 0 ? std::min(m_portraitScale, room.size.height / height) : m_portraitScale);
    }
}

// Redraws the details and leaves the carousel, the strip and m_nDiziIndex alone. An index without
// a member keeps what is on show.
void PlayerInfo::changeNpcIndex(int index)
{
    NPC* npc = member(index);
    if (!npc) return;
    const LineupView::Source s = source();
    m_view.drawMember(npc, s, m_store ? m_store->getViewedExp() : "", m_store ? m_store->getViewedNextLevelExp() : "");
    m_view.drawRelations(npc, s);
    m_view.drawMount(npc, s);
    // Positions are counted from 1 on the plate: index 0 reads 位置1.
    if (m_pos) m_pos->setString(("位置" + std::to_string(index + 1)).c_str());
}

// Choosing the member already shown does nothing. The index is stored before setData, since the
// refresh reads it from the field.
void PlayerInfo::updateDiziInfo(int index)
{
    if (index == m_nDiziIndex) return;
    m_nDiziIndex = index;
    setData();
}

// Used when the carousel has already turned to the page by itself, so only the details are
// redrawn. A full refresh as in updateDiziInfo would set the carousel's offset again.
void PlayerInfo::setIndex(int index)
{
    marmot::MMLog("目前选择的上阵伙伴序列为 : %d", index);
    changeNpcIndex(index);
    m_nDiziIndex = index;
}

void PlayerInfo::changeHighIndex(int index)
{
    if (!m_heads || index < 0 || index >= static_cast<int>(m_heads->count())) return;
    UIHelper::addHeaderHighlightIcon(static_cast<marmot::MMNode*>(m_heads->objectAtIndex(index)));
}

// An index out of range is ignored for the highlight but clamped for the scrolling: 7 among six
// members scrolls as 5.
void PlayerInfo::headMovetoIndex(int index)
{
    marmot::MMLog("index==%d,m_nDiziIndex==%d,right==%d", index, m_nDiziIndex, index >= m_nDiziIndex ? 1 : 0);
    changeHighIndex(index);
    const int count = m_pNpcList ? static_cast<int>(m_pNpcList->count()) : 0;
    if (!m_strip || count == 0) return;
    index = std::max(0, std::min(index, count - 1));
    // The chosen head ends up second from the left, so its neighbour before it stays visible. With
    // maximum.x at 0, index 3 asks for -240, where the slot of head 2 begins; index 0 asks for
    // 120, which offsetInRange pulls back.
    const marmot::MMPoint maximum = m_strip->maxContainerOffset();
    // The engine's animated move goes where it is asked: the head before the
    // chosen one at the strip's left edge, kept in the strip's range (a strip
    // narrower than its view stays at its start, as the view relocates it).
    const float x = maximum.x - kHeadStep * (index - 1);
    m_strip->setContentOffsetInDuration(m_strip->offsetInRange(marmot::MMPoint(x, maximum.y)), 0.2f);
}

// Jumps without animation. The offset and the carousel's origin are given the same value, -724 for
// index 2, so the two agree on the page.
void PlayerInfo::moveToIndex(int index)
{
    extool::MMScrollView* carousel = getCarousel();
    if (!carousel) return;
    carousel->setContentOffset(marmot::MMPoint(static_cast<float>(-m_pageWidth * index), 0), false);
    carousel->setOrigenPos(static_cast<float>(-m_pageWidth * index));
}

// The strip moves before setIndex stores the new index, so the log in headMovetoIndex can still
// compare it with the old one.
void PlayerInfo::scrollerIndexChanged(int index)
{
    headMovetoIndex(index);
    setIndex(index);
}

// A tap on the current head changes nothing in updateDiziInfo, but the highlight is still set. The
// strip is not scrolled, as the tapped head is already in view.
void PlayerInfo::buttonClick(marmot::MMObject* sender)
{
    auto* head = dynamic_cast<marmot::MMNode*>(sender);
    if (!head) return;
    marmot::MMLog("更换npc");
    const int i = head->getTag();
    updateDiziInfo(i);
    changeHighIndex(i);
}

// Each touch counts as a tap until it moves too far. Returning true is needed to be sent the moves
// that follow.
bool PlayerInfo::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    m_bClick = true;
    m_touchBeganX = marmot::MMDirector::sharedDirector()->convertToGL(touch->getLocationInView()).x;
    return true;
}

void PlayerInfo::mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    const float x = marmot::MMDirector::sharedDirector()->convertToGL(touch->getLocationInView()).x;
    // Only sideways movement counts, and it is cut to whole points: 5.9 is still a tap, 6 is a
    // drag. Once cleared, the flag stays so until the next touch, even if the finger comes back.
    if (std::abs(static_cast<int>(x - m_touchBeganX)) > 5) m_bClick = false;
}

void PlayerInfo::mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) {}

void PlayerInfo::registerWithTouchDispatcher()
{
    // The last argument leaves touches unswallowed, so the panel can watch for drags while the
    // portraits beneath still get their taps.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority, false);
}

// Spreads the priorities around p, where a lower number is asked first. For p = -128 the layer
// gets -141, heads and sub menu -139, strip and carousel -138, portraits -128 and the frame -127.
// The layer must stay ahead of the portrait menu, so that m_bClick is settled before clickInfo
// reads it. Heads and strip exist only after the first setData; an earlier call passes them by.
void PlayerInfo::setTipLayerTouchPriority(int p)
{
    m_touchPriority = p - 13;
    setTouchPriority(p - 13);
    for (unsigned int i = 0; m_heads && i < m_heads->count(); ++i)
        static_cast<extool::MMSpriteEx*>(m_heads->objectAtIndex(i))->setLayerPriority(p - 11);
    if (m_pSubMiddleMenu) m_pSubMiddleMenu->setTouchPriority(p - 11);
    if (m_strip) m_strip->setTouchPriority(p - 10);
    if (extool::MMScrollView* carousel = getCarousel()) {
        carousel->setTouchPriority(p - 10);
        if (marmot::MMNode* menu = carousel->getContainer()->getChildByTag(kPortraitMenuTag))
            static_cast<marmot::MMMenu*>(menu)->setTouchPriority(p);
    }
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(p + 1, true);
}

// A swipe that ends on a portrait opens nothing, thanks to m_bClick. The member is taken from
// m_nDiziIndex and not from the item's tag.
void PlayerInfo::clickInfo(marmot::MMObject* item)
{
    if (!m_bClick) return;
    if (!LineupHooks::viewedCompanionInfo) return LineupHooks::missing("viewedCompanionInfo");
    stack(LineupHooks::viewedCompanionInfo(m_nDiziIndex), marmot::MMPoint(320, 480));
}

void PlayerInfo::wugongS(marmot::MMObject* button)
{
    auto* node = dynamic_cast<marmot::MMNode*>(button);
    NPC* npc = member(m_nDiziIndex);
    if (!node || !npc || !m_store) return;
    // Button tags start at 0 and parts at 1, so tag 0 asks for part 1. The store takes the part as
    // text, the popup hook as a number.
    const int part = node->getTag() + 1;
    MagicWeapon* item = m_store->getMagicByType(std::to_string(part), npc->instanceId);
    if (!item) return;
    marmot::MMLog("该处有法宝");
    if (!LineupHooks::magicInfo) return LineupHooks::missing("magicInfo");
    stack(LineupHooks::magicInfo(item, 0, npc->instanceId, part), SmartRes::sharedRes()->getCenter());
}

void PlayerInfo::zhuangbeiS(marmot::MMObject* button)
{
    auto* node = dynamic_cast<marmot::MMNode*>(button);
    NPC* npc = member(m_nDiziIndex);
    if (!node || !npc || !m_store) return;
    // The equipment buttons are tagged from 2 upwards for types from 0: tag 2 asks for type 0, tag
    // 5 for type 3. A slot with nothing in it opens no popup.
    const int type = node->getTag() - 2;
    Equipe* piece = m_store->getEquipedByType(type, npc->instanceId);
    if (!piece) return;
    if (!LineupHooks::equipInfo) return LineupHooks::missing("equipInfo");
    stack(LineupHooks::equipInfo(piece, type, npc->instanceId, true), SmartRes::sharedRes()->getCenter());
}

// Needs no tag, since the mount is looked up by the member alone. A member without one opens
// nothing.
void PlayerInfo::callBackHorseBtn(marmot::MMObject* sender)
{
    marmot::MMLog("点击了坐骑按钮");
    NPC* npc = member(m_nDiziIndex);
    if (!npc || !m_store) return;
    HorseOne* mount = m_store->getHorseOfNPC(npc->instanceId);
    if (!mount) return;
    marmot::MMLog("已经装备了坐骑");
    if (!LineupHooks::horseInfo) return LineupHooks::missing("horseInfo");
    marmot::MMNode* popup = LineupHooks::horseInfo(mount, 1, nullptr);
    stack(popup, SmartRes::sharedRes()->getCenter());
    // The hook may return null, which stack lets pass, so the pointer is tested again before its
    // count is read.
    if (popup) marmot::MMLog("horseInfoMation.retain==%u", popup->retainCount());
}

void PlayerInfo::callBackClose(marmot::MMObject* sender)
{
    // Removal may drop the last reference to this panel, so no member may be touched after this
    // line.
    removeFromParentAndCleanup(true);
}

PlayerInfoLoader* PlayerInfoLoader::loader()
{
    auto* loader = new PlayerInfoLoader();
    loader->autorelease();
    return loader;
}

// Lets the layout reader build this class as its node. The result is null when init fails; the
// parent and the reader are not used.
marmot::MMNode* PlayerInfoLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    return PlayerInfo::create();
}
