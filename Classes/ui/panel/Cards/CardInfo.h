#pragma once

#include <string>

#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMSprite;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot
class Character;
class SoulNPC;

// The result of a single draw, which the panel host shows over the main
// scene after the card effect: a full-screen card with the companion's
// portrait, name and quality badge, and, when the companion was owned
// already, the spirit stones given instead. "伙伴列表" closes it and every
// popup and opens the companion list; "继续" closes only the card. Every
// touch around its two buttons is swallowed. The portrait's texture leaves
// the cache with the card.
class CardInfo : public marmot::MMLayer {
public:
    static constexpr int kTouchPriority = -4096;
    static constexpr int kPortraitTag = 1;
    static constexpr const char* kFallbackPortrait = "image/element/character/renwu/friend000_a.png";

    CardInfo() = default;
    ~CardInfo() override;
    static CardInfo* create();
    // Builds every part in code (there is no layout).
    bool init() override;
    // Keeps the name plate on the screen, then plays the summon-success effect.
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;

    // A new companion.
    virtual void setData(const Character& companion);
    // Spirit stones of a companion owned already.
    virtual void setData(const SoulNPC& stones);
    void showNPC(const Character& companion);
    void onArmatureOver(marmot::extension::MMArmature* armature, marmot::extension::MovementEventType type,
                        const char* movement);
    void callBackDiziList(marmot::MMObject* sender);
    void callBackContinue(marmot::MMObject* sender);

    const std::string& getPortraitPath() const { return m_portraitPath; }
    marmot::MMLabelTTF* getNameLabel() const { return m_nameLabel; }
    marmot::MMSprite* getBadge() const { return m_badge; }
    // The name plate: frame, quality badge and name, scaled 1.4.
    marmot::MMNode* getNamePlate() const { return m_namePlate; }
    marmot::MMLabelTTF* getStoneText() const { return m_stoneText; }
    marmot::MMLabelTTF* getStoneCount() const { return m_stoneCount; }
    marmot::MMMenu* getMenu() const { return m_menu; }
    marmot::MMSprite* getPortrait() const;

private:
    void showName(const Character& companion);
    // Moves the name plate down by whatever of it would stand above the top
    // of the screen (a short screen, a tall badge).
    void keepNamePlateOnScreen();

    // Children (not retained: the layer holds them).
    marmot::MMNode* m_effectHost = nullptr;
    marmot::MMNode* m_namePlate = nullptr;
    marmot::extension::MMScale9Sprite* m_nameFrame = nullptr;  // child of the plate group
    marmot::MMSprite* m_badge = nullptr;
    marmot::MMLabelTTF* m_nameLabel = nullptr;
    marmot::MMLabelTTF* m_stoneText = nullptr;
    marmot::MMLabelTTF* m_stoneCount = nullptr;
    marmot::MMMenu* m_menu = nullptr;
    marmot::MMLayer* m_portraitLayer = nullptr;
    std::string m_portraitPath;
};
