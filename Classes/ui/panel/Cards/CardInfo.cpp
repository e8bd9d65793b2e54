/*
 * Builds the card for one drawn companion and runs it from opening to closing. init makes the
 * fixed parts with placeholder texts, and a setData overload then fills them through showName and
 * showNPC, so one of the overloads has to run before the card is fit to be seen. onEnter fits the
 * name plate to the screen and starts the effect, whose end comes back in onArmatureOver. The path
 * in m_portraitPath is also the texture's cache key, shared by showNPC, which replaces it, and the
 * destructor, which drops it. Both button callbacks take the card off its parent, which may free
 * it.
 */
#include "Classes/ui/panel/Cards/CardInfo.h"

#include <algorithm>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/manager/UIEffectsManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/ui/guide/NewPlayerGuideManager.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

// The name's middle in the plate group, clear of the quality badge on its
// left; its plate stands round it.
const float kNameX = -26;

const char kPortraitFolder[] = "image/element/character/renwu/";

// Looks a frame up among the sheets already loaded. The result is null when none of them has the
// name, so callers test it and otherwise leave the picture as it was.
marmot::MMSpriteFrame* frameNamed(const std::string& name)
{
    return marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
}

// Makes one button of the bottom row. A missing state picture leaves that state without an image
// but still gives a usable item.
marmot::MMMenuItemImage* button(marmot::MMObject* target, marmot::SEL_MenuHandler selector, float x)
{
    marmot::MMMenuItemImage* item = marmot::MMMenuItemImage::create();
    if (auto* frame = frameNamed("bt_normal_020.png")) item->setNormalSpriteFrame(frame);
    if (auto* frame = frameNamed("bt_down_020.png")) item->setSelectedSpriteFrame(frame);
    if (auto* frame = frameNamed("bt_disable_020.png")) item->setDisabledSpriteFrame(frame);
    // Narrows the picture only. The captions are separate labels laid over the buttons, because a
    // child of the item would be squeezed to 0.65 of its width as well.
    item->setScaleX(0.65f);
    item->setTarget(target, selector);
    item->setPosition(marmot::MMPoint(x, -403));
    return item;
}

// Makes the text for a button. The height of -403 must match the one in button(), since nothing
// else ties the two together.
marmot::MMLabelTTF* caption(const char* text, float x)
{
    marmot::MMLabelTTF* label = marmot::MMLabelTTF::create(text, "Helvetica-Bold", 26);
    label->setColor(marmot::mmc3(255, 255, 255));
    label->disableStroke();
    label->setPosition(marmot::MMPoint(x, -403));
    return label;
}

}  // namespace

// Takes the portrait out of the texture cache. The sprite still holds its own reference at this
// point, so the texture itself goes only when the children are released after this body.
CardInfo::~CardInfo()
{
    if (!m_portraitPath.empty())
        marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey(m_portraitPath.c_str());
}

CardInfo* CardInfo::create()
{
    auto* layer = new CardInfo();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // The caller gets an autoreleased card and must add it to a parent or retain it before the
    // pool is drained.
    layer->autorelease();
    return layer;
}

bool CardInfo::init()
{
    setTouchEnabled(true);
    if (marmot::MMSprite* backdrop = marmot::MMSprite::create("image/ui/common/disable/bg_024.jpg")) {
        backdrop->setPosition(marmot::MMPoint(0, 0));
        addChild(backdrop, 0);
    }
    // An empty node that only gives the effect a place to play. The portrait layer is added later
    // at the same depth 0 and so draws over it, while the texts and buttons at depth 10 stay on
    // top.
    m_effectHost = marmot::MMNode::create();
    addChild(m_effectHost, 0);

    marmot::MMNode* group = marmot::MMNode::create();
    group->setScale(1.4f);
    group->setPosition(marmot::MMPoint(70, 364));
    addChild(group, 10);
    m_namePlate = group;
    // Frame and badge are pictures of their own here, not a sheet's frames.
    // The plate is stretched round the name (showName), not left square
    // beside it.
    m_nameFrame = marmot::extension::MMScale9Sprite::create("image/ui/common/disable/bg_003.png");
    if (m_nameFrame != nullptr) {
        m_nameFrame->setPosition(marmot::MMPoint(kNameX, 35));
        group->addChild(m_nameFrame);
    }
    m_badge = marmot::MMSprite::create("image/ui/common/disable/bg_002.png");
    if (m_badge == nullptr) m_badge = marmot::MMSprite::create();
    m_badge->setPosition(marmot::MMPoint(-143, 35));
    group->addChild(m_badge);
    m_nameLabel = marmot::MMLabelTTF::create("灵魂石名字", "Arial", 25);
    m_nameLabel->setAnchorPoint(marmot::MMPoint(0.5f, 0));
    m_nameLabel->setPosition(marmot::MMPoint(kNameX, 22));
    group->addChild(m_nameLabel);

    // This text and the count after it are anchored at their lower left corner, so a longer figure
    // grows to the right and does not run back into the sentence. setData decides whether the pair
    // is seen.
    m_stoneText = marmot::MMLabelTTF::create("已拥有此伙伴，自动转为灵魂石，获得灵魂石：", "Arial", 22);
    m_stoneText->setColor(marmot::mmc3(255, 165, 0));
    m_stoneText->setAnchorPoint(marmot::MMPoint(0, 0));
    m_stoneText->setPosition(marmot::MMPoint(-254, -346));
    addChild(m_stoneText, 10);
    m_stoneCount = marmot::MMLabelTTF::create("12", "Arial", 22);
    m_stoneCount->setColor(marmot::mmc3(255, 0, 0));
    m_stoneCount->setAnchorPoint(marmot::MMPoint(0, 0));
    m_stoneCount->setPosition(marmot::MMPoint(206, -346));
    addChild(m_stoneCount, 10);

    m_menu = marmot::MMMenu::create();
    // The layer claims and swallows every touch that reaches it, so a menu with a weaker priority
    // than the layer's would never get one.
    m_menu->setTouchPriority(kTouchPriority);
    m_menu->setPosition(marmot::MMPoint(0, 0));
    addChild(m_menu, 10);
    m_menu->addChild(button(this, menu_selector(CardInfo::callBackDiziList), -150));
    m_menu->addChild(button(this, menu_selector(CardInfo::callBackContinue), 150));
    addChild(caption("伙伴列表", -150), 10);
    addChild(caption("继续", 150), 10);
    return true;
}

// The plate is fitted here and not in init because the measurement uses world positions, which
// count only once the card stands in its parent.
void CardInfo::onEnter()
{
    marmot::MMLayer::onEnter();
    keepNamePlateOnScreen();
    UIEffectsManager::shareManager()->playEffect(10, m_effectHost, movementEvent_selector(CardInfo::onArmatureOver),
                                                 false, false);
}

void CardInfo::keepNamePlateOnScreen()
{
    // The plate's place is measured from the screen centre; on a screen of
    // 960 points its 1.4 times badge and frame would reach over the top edge.
    const float margin = 8;
    // Finds the highest upper edge among the visible parts, in world space, so the plate's scale
    // of 1.4 is included. The flag lets the first part set the value, even a negative one, instead
    // of competing with the starting 0.
    float top = 0;
    bool any = false;
    marmot::MMArray* parts = m_namePlate->getChildren();
    for (unsigned int i = 0; parts != nullptr && i < parts->count(); ++i) {
        auto* part = static_cast<marmot::MMNode*>(parts->objectAtIndex(i));
        if (!part->isVisible()) continue;
        const marmot::MMRect box = part->boundingBox();
        const float partTop =
            m_namePlate->convertToWorldSpace(marmot::MMPoint(box.origin.x, box.origin.y + box.size.height)).y;
        top = any ? std::max(top, partTop) : partTop;
        any = true;
    }
    const float limit = marmot::MMDirector::sharedDirector()->getWinSize().height - margin;
    if (!any || top <= limit) return;
    // The excess is turned into the card's own space before it is used, since the plate's position
    // is given there. With a screen 960 high the limit is 952; a top edge at 970 in an unscaled
    // card gives 18, and the plate moves down by 18. A second onEnter then finds it within the
    // limit and leaves it alone.
    const marmot::MMPoint from = convertToNodeSpace(marmot::MMPoint(0, top));
    const marmot::MMPoint to = convertToNodeSpace(marmot::MMPoint(0, limit));
    m_namePlate->setPositionY(m_namePlate->getPositionY() - (from.y - to.y));
}

void CardInfo::onExit()
{
    marmot::MMLayer::onExit();
}

void CardInfo::registerWithTouchDispatcher()
{
    // The last argument makes the layer swallow what it claims, and mmTouchBegan claims
    // everything, so nothing of weaker priority under the card reacts.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
    marmot::MMLog("registerWithTouchDispatcher touchPRO==%d", kTouchPriority);
}

bool CardInfo::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

void CardInfo::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}

void CardInfo::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

// Finds the portrait by its tag; the result is null until showNPC has run once.
marmot::MMSprite* CardInfo::getPortrait() const
{
    return m_portraitLayer ? dynamic_cast<marmot::MMSprite*>(m_portraitLayer->getChildByTag(kPortraitTag)) : nullptr;
}

// The name has to be set before the frame is sized, because the width is read back from the label.
// A name 150 wide gives a frame of 186, which is 18 to spare on each side; one 70 wide would give
// 106 and is raised to the minimum of 120.
void CardInfo::showName(const Character& companion)
{
    m_nameLabel->setString(companion.name.c_str());
    if (m_nameFrame != nullptr)
        m_nameFrame->setPreferredSize(
            marmot::MMSize(std::max(120.0f, m_nameLabel->getContentSize().width + 36), 56));
    if (auto* frame = frameNamed(UIHelper::getQualityOfHexagonBg(companion.quality))) m_badge->setDisplayFrame(frame);
}

// Hides the stone line explicitly, so a card that showed stones before can be filled again with a
// new companion.
void CardInfo::setData(const Character& companion)
{
    showName(companion);
    m_stoneText->setVisible(false);
    m_stoneCount->setVisible(false);
    showNPC(companion);
}

void CardInfo::setData(const SoulNPC& stones)
{
    showName(stones);
    marmot::MMLog("CardInfo 灵魂石 snpc->count==%s", stones.count.c_str());
    m_stoneCount->setString(UIHelper::shownFigure(stones.count).c_str());
    m_stoneCount->setVisible(true);
    m_stoneText->setVisible(true);
    showNPC(stones);
}

// The layer and its sprite are made on the first call and reused afterwards, so later calls load a
// new picture into the same sprite.
void CardInfo::showNPC(const Character& companion)
{
    if (m_portraitLayer == nullptr) {
        m_portraitLayer = marmot::MMLayer::create();
        m_portraitLayer->addChild(marmot::MMSprite::create(), 0, kPortraitTag);
        addChild(m_portraitLayer, 0);
    }
    // Another portrait replaces the one kept for the destructor.
    if (!m_portraitPath.empty())
        marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey(m_portraitPath.c_str());
    m_portraitPath = UIHelper::getCodeByType(0, companion.code, kPortraitFolder);
    // The path is settled before loading, so when the companion's own picture is missing, the
    // fallback is both what gets loaded and the key that is later removed from the cache.
    if (!UIHelper::isFileExist(m_portraitPath)) m_portraitPath = kFallbackPortrait;
    marmot::MMSprite* portrait = getPortrait();
    portrait->initWithFile(m_portraitPath.c_str());
    // The sideways shift comes from the companion's data as text; the height is the same for all
    // portraits.
    portrait->setPosition(marmot::MMPoint(strtoi(companion.OffsetX), 105));
}

// Other movement events are ignored, so the armature is removed only when its movement has
// completed. For a player marked as new, the guide is shown at that moment and not while the
// effect still plays.
void CardInfo::onArmatureOver(marmot::extension::MMArmature* armature, marmot::extension::MovementEventType type,
                              const char*)
{
    if (type != marmot::extension::MOVEMENT_COMPLETE) return;
    if (armature) armature->removeFromParentAndCleanup(true);
    if (GameInfo::getInstance()->getIsNew()) Singleton<NewPlayerGuideManager>::getInstance()->setGuideVisible(true);
}

void CardInfo::callBackDiziList(marmot::MMObject*)
{
    marmot::MMLog("callBackDiziList");
    // Set before the notification, because observers run inside the post and would otherwise still
    // find the old sub index.
    GameInfo::getInstance()->setXianyouSubIndex(0);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel",
                                                                              marmot::MMInteger::create(12));
    // Keeps the card alive until the popups are gone.
    retain();
    removeFromParentAndCleanup(true);
    Singleton<TipManager>::getInstance()->removeAllTips();
    // May destroy the card, so no member can be used after this line.
    release();
}

// Leaves other popups open, unlike callBackDiziList. Removal may free the card, and the log after
// it touches no member.
void CardInfo::callBackContinue(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
    marmot::MMLog("callBackContinue");
}
