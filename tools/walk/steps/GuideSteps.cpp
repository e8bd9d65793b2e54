// The guide road (--road guide, a world that offers no skip): after hero
// creation the opening comic's prologue plays; the walk takes its speakers
// mid-dialogue and the main scene it hands over to, where the temple takes
// up the guide's first step.

#include "Classes/ui/OpeningComicsStep/OpeningComicsStep.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "tools/walk/Walk.h"

namespace {

OpeningComicsStep* comic(const WalkContext& walk)
{
    UIMain* main = walk.main();
    return main != nullptr ? dynamic_cast<OpeningComicsStep*>(main->getChildByTag(UIMain::kComicTag)) : nullptr;
}

}  // namespace

WalkStep openingComicStep()
{
    WalkStep step;
    step.shot = "10-opening-comic";
    step.description = "the opening comic's prologue, its speakers typing";
    // The hero's first line is being typed.
    step.ready = [](const WalkContext& walk) {
        OpeningComicsStep* shown = comic(walk);
        return shown != nullptr && shown->getChildByTag(OpeningComicsStep::kDownTag) != nullptr &&
               shown->getTypedLength() > 12;
    };
    step.maxFrames = 900;
    return step;
}

WalkStep afterComicStep()
{
    WalkStep step;
    step.shot = "11-after-comic";
    step.description = "the main scene after the prologue, the guide on its first step";
    step.ready = [](const WalkContext& walk) {
        return comic(walk) == nullptr && walk.main() != nullptr && walk.main()->getHelpPage() != nullptr &&
               walk.main()->getHelpPage()->isVisible();
    };
    step.maxFrames = 900;
    step.settleFrames = 10;
    return step;
}
