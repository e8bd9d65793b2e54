#pragma once

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMSprite;
}

// The reveal of a batch of ten top-grade draws, which the panel host puts
// over the main scene on "UIShowShilianchouNPC": the ten-draw effect plays
// while the drawn companions (the player model's last batch, in the server's
// order) show one after another on one card, each growing to 1.4 times in
// 0.5 s and staying 0.3 s. After the last card, or at once on a tap, it
// clears itself, opens the award list popup (tag 1001) with every award of
// the batch, lets it grow in for 0.3 s and removes itself. It walks only the
// ids the batch has (at most ten); an empty batch goes straight to the
// awards. Every touch below it is swallowed while it shows.
class ShilianchouActionInfo : public marmot::MMLayer {
public:
    static constexpr int kCardTag = 10086;
    static constexpr int kPortraitTag = 1;
    static constexpr int kBadgeTag = 2;
    static constexpr int kNameTag = 3;
    static constexpr int kAwardTag = 1001;
    static constexpr int kStageAwards = 100;
    static constexpr int kMaxCards = 10;

    ShilianchouActionInfo() = default;
    ~ShilianchouActionInfo() override = default;
    static ShilianchouActionInfo* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // Skips the rest of the cards.
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;

    // Shows the card of the id at a boxed index, or the awards past the end.
    void optNpc(marmot::MMObject* index);
    void showAward();
    void callBackAwardAciton();

    int getStage() const { return m_stage; }
    // The index of the card on show (-1 before the first).
    int getShownIndex() const { return m_shownIndex; }

private:
    marmot::MMNode* makeCard();

    int m_stage = 0;
    int m_shownIndex = -1;
};
