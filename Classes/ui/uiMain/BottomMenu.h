#ifndef CLASSES_UI_UIMAIN_BOTTOMMENU_H
#define CLASSES_UI_UIMAIN_BOTTOMMENU_H

#include <functional>

#include "marmot/base_nodes/MMNode.h"

namespace marmot {
class MMSprite;
}

// The navigation bar along the bottom of the main scene, one for the process:
// seven buttons for the panel types 0 to 6, a highlight on the current one
// and a red point on each button whose feature has something waiting. The
// panel host adds it at z-order 400.
class BottomMenu : public marmot::MMNode {
public:
    static constexpr int kScrollTag = 250;
    static constexpr int kHighlightTag = 251;
    static constexpr int kPointTag = 252;
    static constexpr int kButtons = 7;

    // Made and retained on the first call; never released (see resetForTests).
    static BottomMenu* getInstance();
    static BottomMenu* create();
    bool init() override;
    // Observes the panel host's answers and the red-point news, and polls
    // the player model's change flag every 3 seconds.
    void onEnter() override;
    void onExit() override;

    void menuHandler(marmot::MMObject* button);
    void clickResultCbk(marmot::MMObject* type);
    void updatePoint(marmot::MMObject* object = nullptr);
    void schedulePoint(float dt);
    bool isShowShopPoint();
    void showPointByIndex(int index, bool show);
    void initShowAllPoint();
    void showUp();
    void showDown();
    void setBtnTouchEnable(bool on);

    int getCurrentIndex() const { return m_currentIndex; }
    bool isTapped() const { return m_tapped; }
    // Button i (0 to 6); null when out of range.
    marmot::MMSprite* getButton(int index);
    bool isPointShown(int index);

    // Tests: drops the instance; a clock in place of the wall clock.
    static void resetForTests();
    static void setClockForTests(std::function<long()> clock);

private:
    BottomMenu() = default;
    ~BottomMenu() override = default;

    int m_currentIndex = 0;
    bool m_tapped = false;
    marmot::MMSprite* m_highlight = nullptr;  // one extra reference, never released
};

#endif
