/*
 * Shows the state of the daily worship and sends the request for it. onEnter subscribes to the
 * status notification and asks for the status; optMobaiData then reveals the page and redraws the
 * background, the buttons, the day count and the award slots. The flags and day counts are read
 * from GameInfo, while the awards arrive as the notification's object and are retained for onIcon.
 * Slot tags and list positions are the same numbers, which links a tapped icon back to its award.
 */
#include "Classes/ui/panel/adventure/BaiShenLayer.h"

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

const int kPagePriority = -512;
const char kBackgroundFolder[] = "image/ui/common/disable/";

// Null when the frame is not in the cache; showAward uses that to choose its fallback picture.
marmot::MMSpriteFrame* cachedFrame(const std::string& name)
{
    return marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
}

}  // namespace

BaiShenLayer::~BaiShenLayer()
{
    MM_SAFE_RELEASE(m_btnNode);
    MM_SAFE_RELEASE(m_awardNode);
    MM_SAFE_RELEASE(m_mobai);
    MM_SAFE_RELEASE(m_yimobai);
    // Gives back the reference optMobaiData took on the last award list.
    MM_SAFE_RELEASE(m_awardList);
}

BaiShenLayer* BaiShenLayer::create()
{
    auto* page = new BaiShenLayer();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool BaiShenLayer::init()
{
    // Not the panel base's init: the page has no list header; its touches
    // come from the handler onEnter adds.
    setScrollPanelType(ScrollPanelType_BaiShen);
    // Must be set before onEnter, which passes this priority on when it adds the touch handler.
    setPanelTouchPriority(kPagePriority);
    return true;
}

bool BaiShenLayer::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "btnNode") bindLayoutMember(m_btnNode, node, "btnNode");
    else if (member == "awardNode") bindLayoutMember(m_awardNode, node, "awardNode");
    else if (member == "mobai") bindLayoutMember(m_mobai, node, "mobai");
    else if (member == "yimobai") bindLayoutMember(m_yimobai, node, "yimobai");
    else return false;
    return true;
}

marmot::SEL_MenuHandler BaiShenLayer::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "onIcon") return menu_selector(BaiShenLayer::onIcon);
    if (selector == "onMobai") return menu_selector(BaiShenLayer::onMobai);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler BaiShenLayer::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void BaiShenLayer::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    setVisible(false);
}

void BaiShenLayer::onEnter()
{
    marmot::MMLayer::onEnter();
    // The observer is added before the status is asked for, so the reply finds a listener.
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(BaiShenLayer::optMobaiData), "UIGetFenbaoStatus", nullptr);
    GameManager::shareManager()->askForScreen(this, "GetFenbaoStatus", true);
    // The handler does not swallow, so touches accepted here still travel on to later delegates.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getPanelTouchPriority(),
                                                                                   false);
}

void BaiShenLayer::onExit()
{
    // Undoes the steps of onEnter: the pending request, the observer and the touch handler all
    // refer to this page and must not outlast its time on stage.
    GameManager::shareManager()->screenLeft(this);
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    marmot::MMLayer::onExit();
}

bool BaiShenLayer::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*)
{
    recordTouchBegin(touch);
    return true;
}

void BaiShenLayer::optMobaiData(marmot::MMObject* awards)
{
    setVisible(true);
    const bool open = GameInfo::getInstance()->CanFenbao;
    const std::string background = std::string(kBackgroundFolder) + (open ? "bg_027.jpg" : "bg_028.jpg");
    // A later status finds the sprite by its tag and loads the other picture into it, so
    // backgrounds do not pile up. The first one is created at z-order -1, behind the page's
    // content; if it cannot be loaded, that is logged and the rest of the page is still drawn.
    if (auto* sprite = dynamic_cast<marmot::MMSprite*>(getChildByTag(kBackgroundTag))) {
        sprite->initWithFile(background.c_str());
    } else if (marmot::MMSprite* created = marmot::MMSprite::create(background.c_str())) {
        addChild(created, -1, kBackgroundTag);
    } else {
        marmot::MMLog("BaiShenLayer: no background %s", background.c_str());
    }
    optBtnNode(open);
    auto* list = dynamic_cast<marmot::MMArray*>(awards);
    // The new list is retained before the old one is released, so receiving the same list twice
    // cannot free it in between. An object that is not an array leaves m_awardList null;
    // optAwardNode then returns at once and onIcon does nothing.
    MM_SAFE_RETAIN(list);
    MM_SAFE_RELEASE(m_awardList);
    m_awardList = list;
    optAwardNode(m_awardList);
}

void BaiShenLayer::optBtnNode(bool open)
{
    // Exactly one of the two nodes is visible after this when both are bound.
    if (m_mobai) m_mobai->setVisible(open);
    if (m_yimobai) m_yimobai->setVisible(!open);
}

void BaiShenLayer::optAwardNode(marmot::MMArray* awards)
{
    if (awards == nullptr || m_awardNode == nullptr) return;
    GameInfo* game = GameInfo::getInstance();
    marmot::MMNode* days = m_awardNode->getChildByTag(0);
    // The figure is the total less the days already counted: 30 in total with 12 counted gives 18.
    if (auto* label = days ? dynamic_cast<marmot::MMLabelTTF*>(days->getChildByTag(0)) : nullptr)
        label->setString(UIHelper::shownFigure(std::to_string(game->FenbaoTotalDays - game->FenbaoAccDays)).c_str());
    marmot::MMNode* slots = m_awardNode->getChildByTag(1);
    if (slots == nullptr) return;
    for (unsigned int i = 0; i < awards->count(); ++i) {
        // Award i goes to the slot tagged i, and onIcon relies on this match. With five awards and
        // slots tagged 0 to 3, the loop stops at i = 4.
        marmot::MMNode* slot = slots->getChildByTag(static_cast<int>(i));
        if (slot == nullptr) break;  // no more slots in the layout
        showAward(dynamic_cast<AwardData*>(awards->objectAtIndex(i)), slot);
    }
}

void BaiShenLayer::showAward(AwardData* award, marmot::MMNode* slot)
{
    if (award == nullptr || slot == nullptr) return;
    slot->setVisible(true);
    auto* frame = dynamic_cast<marmot::MMSprite*>(slot->getChildByTag(0));
    auto* icon = dynamic_cast<marmot::MMSprite*>(slot->getChildByTag(1));
    auto* name = dynamic_cast<marmot::MMLabelTTF*>(slot->getChildByTag(4));
    std::string iconName = UIHelper::getCodeByType(1, award->code, "image/element/character/renwu/");
    // The name is kept only if it is exactly the award's code plus "_b.png" and its frame is
    // cached. For the code "abc" that means "abc_b.png"; any other result is replaced by the stock
    // item picture.
    if (iconName != award->code + "_b.png" || cachedFrame(iconName) == nullptr) iconName = "item025_b.png";
    if (icon) {
        // The stock picture may itself be absent from the cache, in which case the icon keeps what
        // it shows.
        if (marmot::MMSpriteFrame* picture = cachedFrame(iconName)) icon->setDisplayFrame(picture);
    }
    if (name) name->setString(award->name.c_str());
    if (frame) UIHelper::setNpcQualityBgFrame(award->quality, frame, icon);
}

void BaiShenLayer::onMobai(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    // The flag is read at the moment of the tap. Sending does not change it or the buttons here;
    // the page changes when the next status reaches optMobaiData.
    if (GameInfo::getInstance()->CanFenbao) {
        GameManager::shareManager()->sendMessage("TryFenbao");
    } else {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("您今日已经膜拜过了，请明日再来");
    }
}

void BaiShenLayer::onIcon(marmot::MMObject* sender)
{
    if (isConditionTrue()) return;
    auto* node = dynamic_cast<marmot::MMNode*>(sender);
    marmot::MMNode* slot = node ? UIHelper::getParentEach(node, 2) : nullptr;
    if (slot == nullptr || m_awardList == nullptr) return;
    // The slot's tag is the index into the list. It is checked for a negative value before the
    // cast to unsigned, and against the count because the layout may hold more slots than there
    // are awards.
    const int index = slot->getTag();
    if (index < 0 || static_cast<unsigned int>(index) >= m_awardList->count()) return;
    auto* award = dynamic_cast<AwardData*>(m_awardList->objectAtIndex(static_cast<unsigned int>(index)));
    if (award) UIHelper::showInfoByEntityType(award->kind, award->typeId, 2);
}

BaiShenLayerLoader* BaiShenLayerLoader::loader()
{
    // The loader is autoreleased, so a caller that needs it beyond the current pool must retain
    // it.
    auto* loader = new BaiShenLayerLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* BaiShenLayerLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // Makes the layout's root a BaiShenLayer, so the reader can bind members and selectors to it.
    return BaiShenLayer::create();
}
