/*
 * Runs a timed chain of cards and ends it by opening the award list. Each optNpc call shows one
 * card and schedules the next call with the following index, until the index passes the batch and
 * showAward takes over; a tap enters showAward early. m_stage makes that hand-over happen once,
 * whichever path comes first. The layer stays in place until the popup has grown in, and
 * callBackAwardAciton then removes it.
 */
#include "Classes/ui/panel/Cards/ShilianchouActionInfo.h"

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/manager/UIEffectsManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/Award/AwardInfoAll.h"
#include "marmot/MMDirector.h"
#include "marmot/actions/MMCallFunc.h"
#include "marmot/actions/MMCallFuncO.h"
#include "marmot/actions/MMDelayTime.h"
#include "marmot/actions/MMScaleTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

const char kPortraitFolder[] = "image/element/character/renwu/";
const char kFallbackPortrait[] = "image/element/character/renwu/friend000_a.png";

marmot::MMSpriteFrame* frameNamed(const std::string& name)
{
    return marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
}

}  // namespace

// The caller gets an autoreleased layer and must add it to a parent or retain it. The reveal
// itself begins in onEnter, not here.
ShilianchouActionInfo* ShilianchouActionInfo::create()
{
    auto* layer = new ShilianchouActionInfo();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ShilianchouActionInfo::init()
{
    setTouchEnabled(true);
    m_stage = 0;
    return true;
}

// Starts the reveal by asking for index 0; the card sequence does the rest. The effect's host is
// added before the dim layer, so at equal z-order the dim layer is drawn over it.
void ShilianchouActionInfo::onEnter()
{
    marmot::MMLayer::onEnter();
    marmot::MMNode* host = marmot::MMNode::create();
    addChild(host);
    UIEffectsManager::shareManager()->playEffect(8, host, nullptr, true, false);
    marmot::MMLayerColor* dim = marmot::MMLayerColor::create(marmot::mmColor4B{0, 0, 0, 80});
    // Converting the world origin puts the dim layer's corner at the screen corner wherever this
    // layer sits. With the layer unscaled at (320, 480), the result is (-320, -480).
    dim->setPosition(convertToNodeSpace(marmot::MMPoint(0, 0)));
    addChild(dim);
    optNpc(marmot::MMInteger::create(0));
}

void ShilianchouActionInfo::onExit()
{
    marmot::MMLayer::onExit();
}

void ShilianchouActionInfo::registerWithTouchDispatcher()
{
    // Lower priorities are served first, so -4096 puts this layer ahead of ordinary menus, and the
    // true argument swallows what it claims.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -4096, true);
}

bool ShilianchouActionInfo::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    // Claiming the touch is what makes mmTouchEnded arrive, and with it the skip.
    return true;
}

void ShilianchouActionInfo::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}

void ShilianchouActionInfo::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*)
{
    showAward();
}

// Builds the empty card once; optNpc finds it again by kCardTag and refills its children by their
// tags. The z-orders put the frame (0) under the portrait (1), with badge and name (2) on top.
marmot::MMNode* ShilianchouActionInfo::makeCard()
{
    marmot::MMSprite* card = marmot::MMSprite::create();
    card->setPosition(marmot::MMPoint(0, 0));
    marmot::MMSprite* portrait = marmot::MMSprite::create();
    portrait->setPosition(marmot::MMPoint(0, 0));
    card->addChild(portrait, 1, kPortraitTag);
    // The frame is a picture of its own here, not a sheet's frame.
    marmot::MMSprite* frame = marmot::MMSprite::create("image/ui/common/disable/bg_003.png");
    // create gives null when the picture cannot be loaded; the card then simply has no frame.
    if (frame) {
        frame->setPosition(marmot::MMPoint(25, 270));
        card->addChild(frame, 0);
    }
    marmot::MMSprite* badge = marmot::MMSprite::create();
    badge->setPosition(marmot::MMPoint(-100, 270));
    card->addChild(badge, 2, kBadgeTag);
    marmot::MMLabelTTF* name = marmot::MMLabelTTF::create("", "Helvetica-Bold", 24);
    name->setColor(marmot::mmc3(255, 255, 255));
    name->setPosition(marmot::MMPoint(3, 270));
    card->addChild(name, 2, kNameTag);
    addChild(card, 100, kCardTag);
    return card;
}

void ShilianchouActionInfo::optNpc(marmot::MMObject* boxed)
{
    auto* number = dynamic_cast<marmot::MMInteger*>(boxed);
    // An argument that is not a boxed integer counts as past the end and leads to the awards.
    const int index = number ? number->getValue() : kMaxCards;
    Person* me = PersonManager::shareManager()->getMe();
    marmot::MMArray* ids = me ? me->getShilianchouNPCIDArr() : nullptr;
    const int present = ids ? static_cast<int>(ids->count()) : 0;
    // Without a player or a batch, present is 0 and index 0 already fails the test below, so ids
    // is never read while null.
    if (index == 0 && present == 0) marmot::MMLog("ShilianchouActionInfo: the batch has no companions");
    // Only the ids the batch has: a short batch shows that many cards.
    if (index >= kMaxCards || index >= present) {
        // With three ids, indexes 0, 1 and 2 show cards and the call with 3 lands here. A full
        // batch takes ten steps of 0.8 s, about 8 s in all.
        showAward();
        return;
    }
    auto* idText = dynamic_cast<marmot::MMString*>(ids->objectAtIndex(index));
    const std::string id = idText ? idText->getString() : std::string();
    marmot::MMNode* card = getChildByTag(kCardTag);
    if (card == nullptr) card = makeCard();
    m_shownIndex = index;

    Character* kind = PersonManager::shareManager()->getCharacterByType(id);
    // A mismatch is only logged. Whatever character came back is still shown; null gives the
    // fallback portrait, the lowest badge picture and an empty name.
    if (kind == nullptr || kind->typeId != id) marmot::MMLog("ShilianchouActionInfo: no companion type %s", id.c_str());
    std::string path = kFallbackPortrait;
    if (kind) {
        path = UIHelper::getCodeByType(0, kind->code, kPortraitFolder);
        if (!UIHelper::isFileExist(path)) path = kFallbackPortrait;
    }
    if (auto* portrait = dynamic_cast<marmot::MMSprite*>(card->getChildByTag(kPortraitTag))) {
        portrait->initWithFile(path.c_str());
        portrait->setPosition(marmot::MMPoint(0, 0));
    }
    if (auto* badge = dynamic_cast<marmot::MMSprite*>(card->getChildByTag(kBadgeTag))) {
        const std::string frame =
            kind ? UIHelper::getQualityOfHexagonBg(kind->quality) : std::string("shilianchou_quality_0.png");
        // A frame name missing from the cache leaves the badge as it was, which on a reused card
        // means the previous companion's badge.
        if (marmot::MMSpriteFrame* found = frameNamed(frame)) badge->setDisplayFrame(found);
    }
    if (auto* name = dynamic_cast<marmot::MMLabelTTF*>(card->getChildByTag(kNameTag)))
        name->setString(kind ? kind->name.c_str() : "");

    // The reused card still stands at 1.4 from its last turn, so without this reset the next
    // companion would appear at full size instead of growing in.
    card->setScale(0);
    card->runAction(marmot::MMSequence::create(
        marmot::MMScaleTo::create(0.5f, 1.4f), marmot::MMDelayTime::create(0.3f),
        marmot::MMCallFuncO::create(this, callfuncO_selector(ShilianchouActionInfo::optNpc),
                                    marmot::MMInteger::create(index + 1)),
        nullptr));
    // The sprite keeps its texture; the cache need not hold ten portraits.
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey(path.c_str());
}

void ShilianchouActionInfo::showAward()
{
    // Both a tap and the end of the chain lead here, and taps can still come while the popup
    // grows. Only the first call passes, so one popup opens.
    if (m_stage >= kStageAwards) return;
    m_stage = kStageAwards;
    // Removing the card with cleanup also stops its sequence, so no further optNpc call follows a
    // skip.
    removeAllChildrenWithCleanup(true);

    marmot::MMArray* awards = marmot::MMArray::create();
    Person* me = PersonManager::shareManager()->getMe();
    marmot::MMArray* batch = me ? me->getShilianchouAwardArr() : nullptr;
    for (unsigned int i = 0; batch && i < batch->count(); ++i) {
        auto* from = dynamic_cast<AwardData*>(batch->objectAtIndex(i));
        if (from == nullptr) continue;
        // The popup gets its own records, apart from the player's batch. A field added to
        // AwardData must be added to this list too, or the popup will lack it.
        auto* copy = new AwardData();
        copy->code = from->code;
        copy->quality = from->quality;
        copy->name = from->name;
        copy->count = from->count;
        copy->description = from->description;
        copy->secondText = from->secondText;
        copy->kind = from->kind;
        copy->isPlayerValue = from->isPlayerValue;
        copy->displayKind = from->displayKind;
        copy->typeId = from->typeId;
        copy->isSoulStone = from->isSoulStone;
        awards->addObject(copy);
        // The array holds its own reference, so dropping the one from new leaves the array as the
        // copy's owner.
        copy->release();
    }
    if (awards->count() == 0) marmot::MMLog("ShilianchouActionInfo: the batch has no awards");

    auto* popup = dynamic_cast<AwardInfoAll*>(
        UIHelper::getCCBLayer("mmb/", "CommonInfo", AwardInfoAllLoader::loader(), nullptr));
    if (popup == nullptr) {
        marmot::MMLog("ShilianchouActionInfo: the award list cannot be read");
        // Without a popup no callback would ever remove this layer, and it would go on swallowing
        // every touch.
        removeFromParentAndCleanup(true);
        return;
    }
    popup->setPosition(marmot::MMPoint(320, 480));
    popup->setData(awards);
    popup->setBGLayerVisible(false);
    popup->setTag(kAwardTag);
    Singleton<TipManager>::getInstance()->addTip(popup);
    // Only the height starts at zero, so the popup unfolds vertically to full size. Its own
    // background stays hidden until the callback.
    popup->setScaleY(0);
    popup->runAction(marmot::MMSequence::create(
        marmot::MMScaleTo::create(0.3f, 1.0f),
        marmot::MMCallFunc::create(this, callfunc_selector(ShilianchouActionInfo::callBackAwardAciton)), nullptr));
}

void ShilianchouActionInfo::callBackAwardAciton()
{
    // The popup is looked up by tag instead of being remembered, so one that has already left the
    // tip manager is just not found.
    if (auto* popup = dynamic_cast<AwardInfoAll*>(Singleton<TipManager>::getInstance()->getTipByTag(kAwardTag)))
        popup->setBGLayerVisible(true);
    removeFromParentAndCleanup(true);
}
