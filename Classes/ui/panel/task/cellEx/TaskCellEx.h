#pragma once

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMNode;
}
class TaskLevel;
class TaskScene;

// The behaviour of one kind of campaign row (level, peach award, exploration
// level, next scene) over the nodes of the row's layout: the main node (the
// row's body; none for the next-scene row) and the menu node (the button
// group). The row replaces its logic object when the kind of its data
// changes. Shared here: the button looks, the ingot marker, the background
// by difficulty, the attack with its stamina check and the level rules.
class TaskCellEx : public marmot::MMObject {
public:
    TaskCellEx() = default;
    ~TaskCellEx() override;

    // Borrowed; the setters retain the new node and release the old one.
    virtual marmot::MMNode* getMainNode();
    virtual void setMainNode(marmot::MMNode* node);
    virtual marmot::MMNode* getMenuNode();
    virtual void setMenuNode(marmot::MMNode* node);
    // Shows the row's data object.
    virtual void setData(marmot::MMObject* data) = 0;
    // The row's button, with the row's data object.
    virtual void menuClick(marmot::MMObject* data) = 0;
    // The head icon's button; nothing unless a kind overrides it.
    virtual void iconClick(marmot::MMObject* data);

    // The ingot marker (tag 250 in the menu node): a paid reset is offered.
    void optDiamondBtn(bool show);
    // The button's enabled or disabled look (it stays tappable: the tap
    // handlers repeat the checks and explain a refusal).
    void optAttackBtn(bool enabled);
    // Attacks the level, or asks to buy stamina when there is none.
    void optWithStamina(TaskLevel* level);
    // The body's background for a difficulty (0, 1, 2; any other as 0).
    void optBackground(int difficulty);
    // Open: beaten before, no level before it, or the level before it beaten.
    bool canAttack(TaskLevel* level);
    // Every ordinary level of the scene has three stars.
    bool allStar(TaskScene* scene);
    // Used up today, or no stamina.
    bool cannotOpt(TaskLevel* level);
    // Used up today, and no paid reset possible (exploration level, or VIP below 2).
    bool cannotOptAnyhow(TaskLevel* level);

    // The player's stamina and VIP level (0 without a player).
    static int playerStamina();
    static int playerVip();
    // The caption label of the button group (child tag 1), or null.
    marmot::MMNode* captionLabel();
    // Sets the caption's text and colour, without stroke.
    void setCaption(const char* text, int r, int g, int b, float fontSize = 0);
    // A short message to the player.
    static void toast(const char* text);

protected:
    marmot::MMNode* m_mainNode = nullptr;
    marmot::MMNode* m_menuNode = nullptr;
};
