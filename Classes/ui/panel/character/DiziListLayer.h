#ifndef CLASSES_UI_PANEL_CHARACTER_DIZILISTLAYER_H
#define CLASSES_UI_PANEL_CHARACTER_DIZILISTLAYER_H

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMArray;
class MMSprite;
namespace extension {
class MMScrollView;
}
}  // namespace marmot

// The strip of lineup heads at the top of the lineup screen: one head per
// open slot (the member's portrait, or a pulsing plus), the locked slot with
// the level that opens it, and the formation button. Tapping a member shows
// it, an empty slot opens the formation screen to add one, the formation
// button opens it to rearrange.
class DiziListLayer : public marmot::MMLayer {
public:
    static constexpr int kDecorationTag = 100;
    // How far the lock's caption stands above a locked head's lower edge.
    static constexpr float kLockTextRaise = 8;
    // How far the first head stands in from the scroller's left edge.
    static constexpr int kHeadInset = 10;

    DiziListLayer() = default;
    ~DiziListLayer() override;

    static DiziListLayer* create();
    bool init() override;
    void onExit() override;

    // Portraits and pluses from the lineup.
    void updateList();
    void setIndex(int index);
    void changeHighIndex(int index);
    // Highlights head i and scrolls so that it is visible.
    void moveToIndex(int index);
    void buttonClick(marmot::MMObject* head);
    void showLock(marmot::MMNode* head);
    static void runAddIconAction(marmot::MMSprite* plus);

    int getHeadCount() const { return m_headCount; }
    int getOpenCount() const { return m_open; }
    int getMemberCount() const { return m_memberCount; }
    int getCurrentIndex() const { return m_currentIndex; }
    // Head i (an extool::MMSpriteEx); null when out of range.
    marmot::MMSprite* getHead(int index);
    marmot::extension::MMScrollView* getScrollView() const { return m_scrollView; }

private:
    marmot::extension::MMScrollView* m_scrollView = nullptr;  // a child
    marmot::MMArray* m_heads = nullptr;                      // retained
    int m_memberCount = 0;
    int m_currentIndex = 0;
    int m_spacing = 115;
    int m_height = 118;
    int m_open = 0;
    int m_headCount = 0;
    int m_level = 0;
};

#endif
