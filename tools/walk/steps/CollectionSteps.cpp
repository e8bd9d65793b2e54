// The collection book and the companion-set goals, each from its home
// screen button.

#include "Classes/ui/TuJian/TuJianPanel.h"
#include "Classes/ui/panel/tianyuan/TianyuanLayer.h"
#include "tools/walk/steps/StepHelpers.h"

using namespace walkscreens;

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
        return goals != nullptr && goals->getRow(0) != nullptr && walk.settled();
    };
    step.settleFrames = 15;
    step.next = [](const WalkContext&) { Singleton<TipManager>::getInstance()->removeAllTips(); };
    return step;
}
