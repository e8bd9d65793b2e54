#pragma once

#include "Classes/framework/uiControl/MMScrollPanel.h"

class Person;
namespace marmot {
namespace extension {
class MMNodeLoader;
}
}  // namespace marmot

// The events hub (panel type 18): the top-up award page, the month card, the
// VIP shop and the events the server switches on for the player, side by
// side under their title icons. The page set is built once, at creation,
// from the player's flags; every entry asks for the collection-goal and VIP
// salary states, turns to the page GameInfo remembers and, when the top-up
// screen was showing over the hub, brings it back.
class ActivityPanel : public MMScrollPanel {
public:
    // One step of the page set: a page is added when `shown` holds for the
    // player. Steps are listed in ActivityPanel.cpp, one line each.
    struct PageStep {
        const char* layout;  // "mmb/" + layout; also the page loader's name
        marmot::extension::MMNodeLoader* (*pageLoader)();
        const char* cellName;  // a row layout the page embeds, or null
        marmot::extension::MMNodeLoader* (*cellLoader)();
        bool (*shown)(const Person& person);
        float raisedBy;  // vertical gap handed to addPanel
    };
    // The steps in the order init adds them (the pager orders the pages by kind).
    static const PageStep* pageSteps(int* count);

    static const char* const kSheet;  // "image/ui/activity/activityImg.plist"

    ActivityPanel() = default;
    ~ActivityPanel() override;
    // Autoreleased; null when init fails.
    static ActivityPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // "GetCollectionAchievementStatus" then "GetVipSalaryStatus", both in the background.
    void askForData();
    // "ACTIVITY_CHANG_PAGE": the object is an MMInteger holding a page kind.
    void onChangeToPage(marmot::MMObject* object);
};
