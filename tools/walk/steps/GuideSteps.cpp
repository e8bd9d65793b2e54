// The guide road (--road guide, a world that offers no skip): after hero
// creation the opening comic's prologue plays; the walk takes its speakers
// mid-dialogue and the main scene it hands over to, where the temple takes
// up the guide's first step; then each of the guide's holes is tapped in
// turn until the guide ends and asks for the first campaign level.

#include <cstdio>
#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/main/GameInfo.h"
#include "Classes/ui/OpeningComicsStep/OpeningComicsStep.h"
#include "Classes/ui/battle/FightLayer.h"
#include "Classes/ui/guide/NewPlayerGuideManager.h"
#include "Classes/ui/guide/NewPlayerGuidePanel.h"
#include "Classes/ui/guide/NewPlayerGuideStep.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/shenmiao/TempleRun.h"
#include "Classes/ui/panel/shenmiao/TempleRun_wish.h"
#include "Classes/ui/panel/shenmiao/action/DrawLines.h"
#include "Classes/ui/panel/shenmiao/action/TempleRun_fruitNinja.h"
#include "Classes/ui/panel/shenmiao/action/TempleRun_shakewave.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "tools/walk/Walk.h"
#include "tools/walk/steps/StepHelpers.h"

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
    // The hero's first line is being typed, its box popped in (the typing
    // starts 0.3 seconds before the box comes).
    step.ready = [](const WalkContext& walk) {
        OpeningComicsStep* shown = comic(walk);
        marmot::MMNode* lower = shown != nullptr ? shown->getChildByTag(OpeningComicsStep::kDownTag) : nullptr;
        marmot::MMNode* box = lower != nullptr ? lower->getChildByTag(1) : nullptr;
        return box != nullptr && box->getScaleX() >= 1 && box->getScaleY() >= 1 && box->numberOfRunningActions() == 0 &&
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

namespace {

NewPlayerGuideStep* guideStep()
{
    NewPlayerGuidePanel* panel = Singleton<NewPlayerGuideManager>::getInstance()->getGuidePanel();
    return panel != nullptr ? panel->getGuideStep() : nullptr;
}

// The guide's layer shows step `index`, its button in place.
bool guideShows(const WalkContext& walk, int index)
{
    NewPlayerGuidePanel* panel = Singleton<NewPlayerGuideManager>::getInstance()->getGuidePanel();
    NewPlayerGuideStep* step = guideStep();
    if (panel == nullptr || step == nullptr || step->getGuideIndex() != index) return false;
    if (!panel->isVisible() || !step->isVisible() || step->getParent() == nullptr) return false;
    return step->getOverlay().m_pGuideButton != nullptr && walk.settled();
}

// Whether a node and every node above it are visible.
bool shows(marmot::MMNode* node)
{
    for (marmot::MMNode* n = node; n != nullptr; n = n->getParent())
        if (!n->isVisible()) return false;
    return node != nullptr;
}

// A tap on the swipe game of a temple task, which counts a tap anywhere as a
// strike (its strike catcher takes it).
void tapTaskGame(const WalkContext& walk, TempleRun_fruitNinja* game)
{
    marmot::MMNode* catcher = walkscreens::find<DrawLines>(game);
    walk.tapAt(catcher != nullptr ? catcher : game, marmot::MMPoint(320, 480));
}

}  // namespace

WalkStep guideTapStep(int index)
{
    WalkStep step;
    char shot[32];
    std::snprintf(shot, sizeof shot, "%d-guide-step-%d", 12 + index, index);
    step.shot = shot;
    step.description = "the guide's hole at its step " + std::to_string(index) + ", tapped";
    // Between the guide's holes the temple takes its own turn: its manifest
    // button (while it shows), its task dialogue, its task's game (a shake
    // game ends at a tap where there is no motion sensor) and its task's
    // battle (a tap on its finish banner, then the settlement's close) are
    // tapped until the guide shows again.
    step.ready = [index](const WalkContext& walk) {
        static const WalkStep settlement = settlementStep("", "", "onClose");
        if (guideShows(walk, index)) return true;
        static unsigned int waited = 0;
        if (++waited % 40 != 0 || !walk.settled()) return false;
        auto* dialogue = dynamic_cast<TempleRun_wish*>(
            Singleton<TipManager>::getInstance()->getTipByTag(TempleRun_wish::kTag));
        if (dialogue != nullptr)
            walk.tapAt(dialogue, marmot::MMPoint(320, 200));
        else if (auto* shake = walkscreens::onScene<TempleRun_shakewave>())
            walk.tapAt(shake, marmot::MMPoint(320, 480));
        else if (auto* swipe = walkscreens::onScene<TempleRun_fruitNinja>())
            tapTaskGame(walk, swipe);
        else if (auto* temple = dynamic_cast<TempleRun*>(walk.panel()); temple != nullptr && shows(temple->getXianLing()))
            walk.tapNode(temple->getXianLing());
        else if (auto* fight = walkscreens::onScene<FightLayer>(); fight && fight->getChildByTag(FightLayer::kFinishTipTag))
            walk.tapAt(fight, marmot::MMPoint(320, 480));  // its finish banner: "点击屏幕继续"
        else if (settlement.ready && settlement.ready(walk))
            settlement.next(walk);
        return false;
    };
    step.next = [](const WalkContext& walk) {
        if (NewPlayerGuideStep* shown = guideStep()) walk.tapNode(shown->getOverlay().m_pGuideButton);
    };
    step.maxFrames = 900;
    step.settleFrames = 10;
    // The evolution's three taps on its one button: the second and third
    // show the same screen a level on.
    step.sameScreen = index == 9 || index == 10;
    return step;
}

WalkStep afterGuideStep()
{
    WalkStep step;
    step.shot = "26-after-guide";
    step.description = "the guide over: its panel gone, the first campaign level asked for";
    step.ready = [](const WalkContext& walk) {
        return !GameInfo::getInstance()->getIsNew() &&
               Singleton<NewPlayerGuideManager>::getInstance()->getGuidePanel() == nullptr && walk.settled();
    };
    step.maxFrames = 900;
    step.settleFrames = 30;
    return step;
}
