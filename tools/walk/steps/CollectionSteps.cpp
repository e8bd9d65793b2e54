// The collection book and the companion-set goals, each from its home
// screen button.

#include "Classes/ui/TuJian/TuJianPanel.h"
#include "Classes/ui/panel/tianyuan/TianyuanLayer.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "tools/walk/steps/StepHelpers.h"

using namespace walkscreens;

// Visits two screens in turn, each by the same moves: go home, press the home screen button found
// by its callback name, wait for the screen, close it. The shared helpers build the home and
// button steps, so what is particular here is how each screen is recognised and left. The book is
// looked up as the shown panel and closed through its own menu, while the goals are looked up as
// the top popup and closed by removing all tips.
WalkStep collectionHomeStep()
{
    return backHomeStep("home again for the collection book");
}

WalkStep homeToCollectionStep()
{
    return homeButtonStep("the home screen, opening the collection book", "onTuJian");
}

WalkStep collectionStep()
{
    WalkStep step;
    step.shot = "56-collection-book";
    step.description = "the collection book: owned and total companions by quality";
    step.ready = [](const WalkContext& walk) {
        TuJianPanel* book = shown<TuJianPanel>(walk);
        return book != nullptr && book->getContent() != nullptr;
    };
    step.settleFrames = 15;
    // Left by its close button (✕), as a player leaves it: the next step
    // waits for a screen under the bars, the home screen it came from.
    step.next = [](const WalkContext& walk) {
        TuJianPanel* book = shown<TuJianPanel>(walk);
        // The close button is taken as the first child of the close menu. With no book, no menu or
        // an empty menu, nothing is tapped.
        marmot::MMArray* items = book != nullptr && book->getCloseMenu() != nullptr ? book->getCloseMenu()->getChildren()
                                                                                     : nullptr;
        if (items != nullptr && items->count() > 0) walk.tapNode(static_cast<marmot::MMNode*>(items->objectAtIndex(0)));
    };
    return step;
}

WalkStep goalsHomeStep()
{
    return backHomeStep("home again for the companion-set goals");
}

WalkStep homeToGoalsStep()
{
    return homeButtonStep("the home screen, opening the companion-set goals", "onKarma");
}

WalkStep goalsStep()
{
    WalkStep step;
    step.shot = "57-goals";
    step.description = "the companion-set goals with their states";
    step.ready = [](const WalkContext& walk) {
        TianyuanLayer* goals = topPopup<TianyuanLayer>();
        // Waits for row 0 as well as the popup, so the shot has at least one goal in it.
        return goals != nullptr && goals->getRow(0) != nullptr && walk.settled();
    };
    step.settleFrames = 15;
    step.next = [](const WalkContext&) { Singleton<TipManager>::getInstance()->removeAllTips(); };
    return step;
}
