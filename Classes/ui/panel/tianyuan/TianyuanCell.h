#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemSprite;
class MMSprite;
namespace extension {
class MMScale9Sprite;
class MMScrollView;
}  // namespace extension
}  // namespace marmot
namespace extool {
class MMSpriteEx;
}
class TianyuanCollectData;

// One row of the companion-set goal list, built in code around its origin
// (the list puts the origin at the row's centre): the goal's first companion,
// its name, the progress "present/needed" and the take-award button, or the
// taken mark once the award was taken. A tap on the row posts
// "UIShowTianyuanInfo" with the row's tag (its index) as text, retained once
// for the receiver; the button sends "TakeTianYuanAward <id>" for a claimable
// goal and shows a toast otherwise. The goal is kept while shown. Main thread
// only.
class TianyuanCell : public TableCell {
public:
    static constexpr int kTouchPriority = -210;
    static constexpr int kButtonPriority = -200;

    TianyuanCell() = default;
    ~TianyuanCell() override;
    static TianyuanCell* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Targeted at -210, not swallowing.
    void registerWithTouchDispatcher() override;
    // A TianyuanCollectData; anything else leaves the row as it is.
    void setData(marmot::MMObject* goal) override;

    void callBackCellBtn(marmot::MMObject* sender);
    void callBackTaskBtn(marmot::MMObject* sender);
    // The list's scroll view (tells taps from scrolls) and the band in which
    // the row takes taps.
    void setParentScrollView(marmot::extension::MMScrollView* view, marmot::MMRect visible);
    // The badge behind the progress while this goal's detail is open.
    void showNumBg(bool show);

    TianyuanCollectData* getGoal() const { return m_pGoal; }
    extool::MMSpriteEx* getTapArea() const { return m_pTapArea; }
    marmot::MMMenuItemSprite* getButton() const { return m_pButton; }
    marmot::MMLabelTTF* getCaption() const { return m_pCaption; }
    marmot::MMLabelTTF* getTitle() const { return m_pTitle; }
    marmot::MMLabelTTF* getProgress() const { return m_pProgress; }
    marmot::MMSprite* getProgressBadge() const { return m_pBadge; }
    marmot::MMSprite* getTakenMark() const { return m_pTaken; }
    marmot::MMSprite* getPortrait() const { return m_pPortrait; }

private:
    void showPortrait();

    extool::MMSpriteEx* m_pTapArea = nullptr;
    marmot::extension::MMScale9Sprite* m_pBackground = nullptr;
    marmot::MMSprite* m_pPortraitFrame = nullptr;
    marmot::MMSprite* m_pPortrait = nullptr;
    marmot::MMLabelTTF* m_pTitle = nullptr;
    marmot::MMSprite* m_pBadge = nullptr;
    marmot::MMLabelTTF* m_pProgress = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemSprite* m_pButton = nullptr;
    marmot::MMLabelTTF* m_pCaption = nullptr;
    marmot::MMSprite* m_pTaken = nullptr;
    TianyuanCollectData* m_pGoal = nullptr;  // retained
};
