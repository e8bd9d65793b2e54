/*
 * Plays numbered interface effects: a table row gives each number its animation, sound and place.
 * playEffect works out the position and the holding node, loads the animation data on first need,
 * starts the armature and then asks the sound player for the sound. Unless the caller passes a
 * callback, onArmatureOver removes the armature at its end, finding the effect number in the
 * armature's tag. Loaded data stays registered until removeAllRes. A separate pair of methods
 * opens and closes a dark shade through the popup manager.
 */
#include "Classes/main/manager/UIEffectsManager.h"

#include <algorithm>
#include <cstdio>

#include "Classes/framework/utils/SmartRes.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMPointExtension.h"

using marmot::MMNode;
using marmot::MMPoint;
using marmot::extension::MMArmature;

namespace {

UIEffectsManager* s_instance = nullptr;
// Kept outside the instance, so it can be set before the manager exists; destroyForTests has to
// clear it separately.
UIEffectsManager::SoundPlayer s_soundPlayer;

// Animation names by kind.
const char* const kEffectNames[] = {
    "eft_jiemian_huodekapai",       "eft_jiemian_jinhuachenggong", "eft_jiemian_jinjiechenggong",
    "eft_jiemian_jinjie",           "eft_jiemian_shendian",        "eft_jiemian_chouka",
    "eft_jiemian_shilianchou",      "eft_xitong_daojukguang",      "eft_jiemian_zhaohuachenggong",
    "eft_jiemian_ronghechenggong",  "eft_jiemian_zhuangbeiqianghua", "eft_jiemian_liangjingshegji",
    "eft_jiemian_shendianshengji",  "eft_jiemian_jiaoseshengji",   "eft_jiemian_zhanshi",
    "eft_jiemian_jiaosedi",         "effect_jiemian_light",
};
const int kKinds = static_cast<int>(sizeof(kEffectNames) / sizeof(kEffectNames[0]));

// Decides both the position and the node that holds the armature. A number whose place opens a
// popup must also be listed in inOwnPopup.
enum Place {
    kCentre,         // the screen centre in the node's space, moved by an offset
    kContentCentre,  // the middle of the node's content size
    kNodeInWorld,    // the node's position in world coordinates, in a popup of its own
    kPopupCentre,    // the screen centre, in a popup of its own
    kFixed,          // the offset itself
    kNotAnEffect,
};

// The kind indexes kEffectNames without a further check in playEffect, so it must be valid unless
// the place is kNotAnEffect. The offset is read only for kCentre and kFixed.
struct Effect {
    int kind;
    int sound;  // -1: none
    Place place;
    MMPoint offset;
};

// Effect numbers 0 to 19.
const Effect kEffects[] = {
    {0, 0, kCentre, MMPoint(0, 0)},      {1, 9, kCentre, MMPoint(0, 250)},   {2, 8, kCentre, MMPoint(0, 430)},
    {3, -1, kCentre, MMPoint(0, 0)},     {4, -1, kCentre, MMPoint(0, 0)},    {-1, -1, kNotAnEffect, MMPoint()},
    {-1, -1, kNotAnEffect, MMPoint()},   {5, -1, kNodeInWorld, MMPoint()},   {6, -1, kCentre, MMPoint(0, 0)},
    {7, -1, kFixed, MMPoint(1, 0)},      {8, 11, kCentre, MMPoint(0, 0)},    {9, 10, kCentre, MMPoint(0, 0)},
    {10, -1, kPopupCentre, MMPoint()},   {11, -1, kCentre, MMPoint(0, 0)},   {12, -1, kCentre, MMPoint(0, 0)},
    {13, -1, kCentre, MMPoint(0, 0)},    {14, -1, kContentCentre, MMPoint()}, {15, -1, kContentCentre, MMPoint()},
    {0, 0, kCentre, MMPoint(0, 0)},      {16, -1, kContentCentre, MMPoint()},
};
const int kNumbers = static_cast<int>(sizeof(kEffects) / sizeof(kEffects[0]));

// The effect flowing over icons plays slower.
const int kSlowNumber = 9;
const float kSlowSpeed = 0.8f;
const int kEffectZ = 810;
// Numbers whose armature sits in a popup of its own, closed with the effect.
bool inOwnPopup(int number)
{
    // These are the table rows placed by kNodeInWorld and kPopupCentre. If the two lists disagree,
    // onArmatureOver either leaves an empty popup open or removes a node that was not opened for
    // the effect.
    return number == 7 || number == 12;
}

TipLayer* openEmptyPopup()
{
    TipLayer* popup = TipLayer::create();
    // The popup manager's container must exist by now; otherwise addTip only logs, and the popup
    // and its effect are not shown.
    Singleton<TipManager>::getInstance()->addTip(popup);
    return popup;
}

}  // namespace

UIEffectsManager* UIEffectsManager::shareManager()
{
    if (!s_instance) s_instance = new UIEffectsManager();
    return s_instance;
}

void UIEffectsManager::destroyForTests()
{
    // The manager is reference counted, so it is released rather than deleted; the last release
    // runs the destructor, which unloads the animation data.
    if (s_instance) s_instance->release();
    s_instance = nullptr;
    s_soundPlayer = nullptr;
}

UIEffectsManager::~UIEffectsManager()
{
    removeAllRes();
}

void UIEffectsManager::setSoundPlayer(SoundPlayer player)
{
    // An empty player turns the sounds off, as playEffect tests it before the call.
    s_soundPlayer = std::move(player);
}

std::string UIEffectsManager::fullName(const char* name)
{
    char path[256];
    // The name serves as both folder and file: "eft_jiemian_jinjie" gives
    // "image/effects/eft_jiemian_jinjie/eft_jiemian_jinjie.ExportJson". Longer results are cut at
    // 255 characters.
    std::snprintf(path, sizeof path, "image/effects/%s/%s.ExportJson", name, name);
    return path;
}

void UIEffectsManager::initRes(int kind)
{
    if (kind < 0 || kind >= kKinds) return;
    // Each kind is registered once, however often it is played; effects 0 and 18 share kind 0 and
    // so one registration.
    if (std::find(m_loadedKinds.begin(), m_loadedKinds.end(), kind) != m_loadedKinds.end()) return;
    marmot::extension::MMArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(
        fullName(kEffectNames[kind]).c_str());
    m_loadedKinds.push_back(kind);
}

void UIEffectsManager::removeAllRes()
{
    for (int kind : m_loadedKinds) {
        marmot::extension::MMArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(
            fullName(kEffectNames[kind]).c_str());
    }
    // Without this, initRes would take the kinds for loaded and later effects would find no data.
    m_loadedKinds.clear();
}

void UIEffectsManager::playEffect(int number, MMNode* node, MovementCallback callback, bool loop, bool onParent)
{
    // The range is tested first, so the table is never read outside its rows.
    if (number < 0 || number >= kNumbers || kEffects[number].place == kNotAnEffect || !node) {
        marmot::MMLog("UIEffectsManager: no effect %d to play", number);
        return;
    }
    const Effect& effect = kEffects[number];
    MMNode* holder = node;
    MMPoint position;
    switch (effect.place) {
    case kCentre:
        // The centre is turned into the node's space before the offset is added, so effect 1 sits
        // 250 of the node's own units above it.
        position = marmot::mmpAdd(node->convertToNodeSpace(SmartRes::sharedRes()->getCenter()), effect.offset);
        break;
    case kContentCentre:
        position = MMPoint(node->getContentSize().width / 2, node->getContentSize().height / 2);
        break;
    case kNodeInWorld:
        // A node's position is relative to its parent, so the parent does the conversion; without
        // a parent it is used as it is.
        position = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
        holder = openEmptyPopup();
        break;
    case kPopupCentre:
        holder = openEmptyPopup();
        // Converted only after the popup is open, because addTip may have moved it.
        position = holder->convertToNodeSpace(SmartRes::sharedRes()->getCenter());
        break;
    case kFixed:
        position = effect.offset;
        break;
    case kNotAnEffect:
        return;
    }

    // The data must be registered before create looks the animation up by name.
    initRes(effect.kind);
    MMArmature* armature = MMArmature::create(kEffectNames[effect.kind]);
    if (!armature) {
        marmot::MMLog("UIEffectsManager: effect %s could not be made", kEffectNames[effect.kind]);
        return;
    }
    // The tag carries the effect number to onArmatureOver.
    armature->setTag(number);
    armature->getAnimation()->setSpeedScale(number == kSlowNumber ? kSlowSpeed : 1.0f);
    // The callback is called on the node, so it must be a method of the node's class. It replaces
    // onArmatureOver, which leaves removing the armature, and any popup opened for it, to the
    // caller.
    if (callback)
        armature->getAnimation()->setMovementEventCallFunc(node, callback);
    else
        armature->getAnimation()->setMovementEventCallFunc(
            this, movementEvent_selector(UIEffectsManager::onArmatureOver));
    // -1, -1: the data's own transition and tween; 10000: its own easing.
    armature->getAnimation()->playByIndex(0, -1, -1, loop ? -1 : 0, 10000);

    if (onParent && holder->getParent()) {
        // Moves the point from the holder's space to its parent's, taking the holder as unscaled
        // and anchored at its middle. A holder of 100 by 60 at (300, 200) turns (50, 30) into
        // (300, 200).
        position.x += holder->getPositionX() - holder->getContentSize().width / 2;
        position.y += holder->getPositionY() - holder->getContentSize().height / 2;
        armature->setPosition(position);
        holder->getParent()->addChild(armature, kEffectZ);
    } else {
        armature->setPosition(position);
        holder->addChild(armature, kEffectZ);
    }
    // Sound 0 is a real sound, hence the test against 0 and not for non-zero. An effect that could
    // not be made has returned above and stays silent.
    if (effect.sound >= 0 && s_soundPlayer) s_soundPlayer(effect.sound);
}

void UIEffectsManager::onArmatureOver(MMArmature* armature, marmot::extension::MovementEventType type,
                                      const char* movement)
{
    // Other movement events are ignored, so the armature is not removed before its movement
    // completes.
    if (type != marmot::extension::MOVEMENT_COMPLETE || !armature) return;
    if (inOwnPopup(armature->getTag()) && armature->getParent()) {
        // Removes the armature's parent and the armature with it, so that no empty popup stays in
        // the stack.
        armature->getParent()->removeFromParentAndCleanup(true);
        return;
    }
    armature->removeFromParentAndCleanup(true);
}

// Each call opens another shade and removeGrayBg takes away one, so the calls must be paired.
void UIEffectsManager::addGrayBg()
{
    TipLayer* popup = TipLayer::create();
    popup->setTag(kGrayBgTag);
    Singleton<TipManager>::getInstance()->addTip(popup);
    // Black at 120 of 255, about 47 percent opaque.
    marmot::MMLayerColor* shade = marmot::MMLayerColor::create(marmot::mmc4(0, 0, 0, 120));
    // Puts the shade's corner at the screen's origin even when the popup itself lies elsewhere.
    shade->setPosition(popup->convertToNodeSpace(MMPoint(0, 0)));
    popup->addChild(shade);
}

void UIEffectsManager::removeGrayBg()
{
    // Without a shade, or without a popup container, the lookup gives null and nothing happens.
    if (MMNode* popup = Singleton<TipManager>::getInstance()->getTipByTag(kGrayBgTag))
        popup->removeFromParentAndCleanup(true);
}
