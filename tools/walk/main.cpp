// marmot-walk: the client's start-up, played headless along a scripted road
// (the step table of WalkSteps.cpp), one screenshot per screen.
//
//   marmot-walk --shots DIR [--size WxH] [--road channel|guide|popups]
//               [--sweep FIRST:LAST [--sweep-resume SHOT:N[.M]] [--sweep-results FILE]]
//
// --road channel walks the road of a channel-mode run (channelWalkSteps:
// the publisher's account client signs in) instead of the guest's; --road
// guide the road of a new player who takes the guide (guideWalkSteps);
// --road popups the popups the guest road does not show (popupWalkSteps).
// --sweep taps every control of the road's screens FIRST to LAST (their
// screenshot names) instead of photographing the road (Sweep.h), one line
// per control in FILE: the walk ends after LAST (exit 0 whatever the taps
// did), or exits 3 when a fresh walk must go on at SHOT with control N, or
// with the control M of what control N opened, then what controls A, B
// opened (it prints "sweep: resume SHOT:N", "SHOT:N.M" or "SHOT:N.M+A+B";
// --sweep-resume starts it there).
// The client reads its configuration as marmot-client does (the run command
// points it at the stand-in world through game.over.cfg in its data
// folder). Exits 0 when every step's screen came and its screenshot was
// written, 1 when a screen did not come in time or a thread of the client
// was still running after its shut-down. Headless with
// SDL_VIDEODRIVER=offscreen.

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppDelegate.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/ui/uiMain/UILoadingOfLocal.h"
#include "Classes/ui/uiMain/UILoadingTouchLayer.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "extensions/GUI/MMScreenCheck/MMScreenCheck.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "linux/AppController.h"
#include "linux/SteppedClock.h"
#include "marmot/MMDirector.h"
#include "marmot/MMDirectorDrawing.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "publisher-account/DaloroUI/DQOverlayNode.h"
#include "publisher-account/DaloroUI/DQViewNode.h"
#include "tools/screencheck/ScreenCheck.h"
#include "tools/walk/Sweep.h"
#include "tools/walk/Walk.h"

using namespace marmot;

UIMain* WalkContext::main() const
{
    MMScene* scene = MMDirector::sharedDirector()->getRunningScene();
    return scene ? dynamic_cast<UIMain*>(scene->getChildByTag(UIMain::kSceneTag)) : nullptr;
}

namespace {

size_t s_refusals = 0;
bool s_refusalsFail = true;
// Where the last click was made, in window points.
float s_lastX = 0;
float s_lastY = 0;

}  // namespace

bool WalkContext::inWindow(const MMPoint& world, float& x, float& y)
{
    MMEGLView* view = MMEGLView::sharedOpenGLView();
    const MMSize design = MMDirector::sharedDirector()->getWinSize();
    // Where the point is drawn in the window: the world (origin bottom left,
    // design points) through the view's scale and viewport, raised with the
    // content lifted above the keyboard, in window points.
    const float scale = view->getContentScaleFactor() > 0 ? view->getContentScaleFactor() : 1.0f;
    x = (world.x * view->getScaleX() + view->getViewPortRect().origin.x) / scale;
    y = ((design.height - world.y) * view->getScaleY() + view->getViewPortRect().origin.y - view->getContentLift()) /
        scale;
    const MMSize& frame = view->getFrameSize();
    return x >= 0 && y >= 0 && x < frame.width / scale && y < frame.height / scale;
}

bool WalkContext::refuse(MMNode* control, const std::string& why, std::string* refusal)
{
    const std::string text = "a tap no player can make on " + extension::MMScreenCheck::describe(control) + ": " + why;
    if (refusal != nullptr) {
        *refusal = text;
        return false;
    }
    if (!s_refusalsFail) {
        std::printf("sweep: the road's tap not made: %s\n", text.c_str());
        return false;
    }
    ++s_refusals;
    std::fprintf(stderr, "walk: %s\n", text.c_str());
    return false;
}

void WalkContext::setRefusalsFail(bool fail)
{
    s_refusalsFail = fail;
}

bool WalkContext::tapAt(MMNode* control, const MMPoint& world, std::string* refusal) const
{
    float x = 0;
    float y = 0;
    if (!inWindow(world, x, y)) {
        char where[64];
        std::snprintf(where, sizeof where, "the point %.0f,%.0f lies outside the window", world.x, world.y);
        return refuse(control, where, refusal);
    }
    const std::string why = screencheck::tapRefusal(control, world);
    if (!why.empty()) return refuse(control, why, refusal);
    s_lastX = x;
    s_lastY = y;
    MMEGLView::sharedOpenGLView()->queueClick(x, y);
    deliverInput();
    return true;
}

void WalkContext::tapAgain() const
{
    MMEGLView::sharedOpenGLView()->queueClick(s_lastX, s_lastY);
    deliverInput();
}

bool WalkContext::swipe(MMNode* view, const MMPoint& from, const MMPoint& to) const
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!inWindow(from, x0, y0) || !inWindow(to, x1, y1)) {
        char where[96];
        std::snprintf(where, sizeof where, "a swipe from %.0f,%.0f to %.0f,%.0f leaves the window", from.x, from.y,
                      to.x, to.y);
        return refuse(view, where, nullptr);
    }
    const std::string why = screencheck::tapRefusal(view, from);
    if (!why.empty()) return refuse(view, why, nullptr);
    // A step of a few points at a time, as a mouse reports a drag.
    const int moves = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) / 8));
    MMEGLView::sharedOpenGLView()->queueDrag(x0, y0, x1, y1, moves);
    deliverInput();
    return true;
}

size_t WalkContext::refusals()
{
    return s_refusals;
}

void WalkContext::type(const std::string& text) const
{
    MMEGLView::sharedOpenGLView()->queueText(text);
    deliverInput();
}

void WalkContext::pressReturn() const
{
    MMEGLView::sharedOpenGLView()->queueKey(MMEGLView::kReturnKey);
    deliverInput();
}

void WalkContext::deliverInput() const
{
    // The window's event pump takes the queued input at once, as it would
    // between two frames: a step's second tap finds the screen its first
    // one made.
    MMDirectorCaller::sharedDirectorCaller()->pumpEvents();
}

bool WalkContext::tapNode(MMNode* node, std::string* refusal) const
{
    if (node == nullptr || node->getParent() == nullptr) return false;
    return tapAt(node, node->getParent()->convertToWorldSpace(node->getPosition()), refusal);
}

bool runNext(const WalkStep& step, const WalkContext& walk)
{
    if (!step.next) return true;
    const size_t before = WalkContext::refusals();
    step.next(walk);
    if (WalkContext::refusals() == before) return true;
    std::fprintf(stderr, "walk: %s (%s): the step made a tap no player can make\n",
                 step.shot.empty() ? "a screen passed through" : step.shot.c_str(), step.description.c_str());
    return false;
}

MMPanel* WalkContext::panel() const
{
    UIMain* layer = main();
    HelpPage* host = layer ? layer->getHelpPage() : nullptr;
    return host ? host->getCurPanel() : nullptr;
}

bool WalkContext::settled() const
{
    UILoadingTouchLayer* local = Singleton<UILoadingOfLocal>::getInstance()->getTouchLayer();
    const bool localShown = local != nullptr && local->getParent() != nullptr && local->isVisible();
    return Singleton<UILoading>::getInstance()->getParent() == nullptr && !localShown;
}

MMMenuItem* WalkContext::item(MMNode* root, extension::MMBSelectorResolver* owner, MMObject* target,
                              const char* name) const
{
    const SEL_MenuHandler selector = owner != nullptr ? owner->onResolveCCBCCMenuItemSelector(target, name) : nullptr;
    return selector != nullptr ? item(root, target, selector) : nullptr;
}

MMMenuItem* WalkContext::item(MMNode* root, MMObject* target, SEL_MenuHandler selector) const
{
    if (root == nullptr || !root->isVisible() || selector == nullptr) return nullptr;
    auto* found = dynamic_cast<MMMenuItem*>(root);
    if (found != nullptr && found->getTarget() == target && found->getSelector() == selector) return found;
    MMArray* children = root->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        if (MMMenuItem* inner = item(static_cast<MMNode*>(children->objectAtIndex(i)), target, selector))
            return inner;
    return nullptr;
}

namespace {

// Whether a shape `node` or a node under it draws in code covers `world`.
bool drawsAt(MMNode* node, const MMPoint& world)
{
    if (node == nullptr || !node->isVisible()) return false;
    MMRect box;
    if (extension::MMScreenCheck::shapesBox(node, box) && box.containsPoint(world)) return true;
    MMArray* children = node->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        if (drawsAt(static_cast<MMNode*>(children->objectAtIndex(i)), world)) return true;
    return false;
}

// The screen check's answer for the publisher's layers over the game: its
// overlay takes touches only while one of its pages takes taps (the helper's
// ball alone leaves the game's screen to the player; its touch start only
// notes where the touch began), and another node of its that takes touches
// itself (the helper's button, its disc while open) takes them where it draws.
bool publisherTakesTap(MMNode* layer, MMTouch* probe, bool& takes)
{
    if (auto* overlay = dynamic_cast<DQOverlayNode*>(layer)) {
        takes = overlay->mmTouchBegan(probe, nullptr);
        return true;
    }
    if (auto* view = dynamic_cast<DQViewNode*>(layer)) {
        takes = drawsAt(view, probe->getLocation());
        return true;
    }
    return false;
}

int usage()
{
    std::fprintf(stderr, "usage: marmot-walk --shots DIR [--size WxH] [--road channel|guide|popups]\n"
                         "                   [--sweep FIRST:LAST [--sweep-resume SHOT:N[.M]] [--sweep-results FILE]]\n");
    return 2;
}

// A step's screenshot that differs from the one before in fewer pixels than
// this shows the same screen: another screen, a page or a popup changes far
// more, a bobbing pointer or a blinking caret far less.
const float kUnchanged = 0.01f;


// Where the walk stands, changed by the frame callback.
struct Walker {
    std::vector<WalkStep> steps;
    std::string shots;
    size_t index = 0;
    unsigned int waited = 0;
    // When the step began waiting: a sweep runs its frames faster than the
    // window would, so a step is also given the real time its frames would
    // take (the world's and the services' answers come in real time).
    std::chrono::steady_clock::time_point waitStart = std::chrono::steady_clock::now();
    bool ready = false;
    unsigned int settle = 0;
    bool shotPending = false;
    bool finished = false;
    int exitCode = 0;
    std::vector<std::string> written;
    std::vector<std::string> faulted;  // screenshots with screen check findings
    // The last screenshot's pixels and name: a step whose screen looks the
    // same has not shown the screen its name says.
    std::vector<std::uint8_t> previous;
    std::string previousShot;
    // The tap sweep, when the walk sweeps a stretch of the road instead of
    // photographing it; sweeping while it works on the step at `index`.
    TapSweep* sweep = nullptr;
    bool sweeping = false;
    bool paced = false;

    void finish(int code)
    {
        finished = true;
        exitCode = code;
        MMDirector::sharedDirector()->end();
    }

    void onFrame()
    {
        if (finished) return;
        // A tap no player can make fails the walk (the step that made it is
        // named where it was made).
        if (WalkContext::refusals() > 0) {
            finish(1);
            return;
        }
        MMEGLView* view = MMEGLView::sharedOpenGLView();
        WalkContext context;
        if (sweeping) {
            sweepFrame(context);
            return;
        }
        if (shotPending && sweep != nullptr) {
            // Sweeping: the stretch's screens are swept, the others passed.
            shotPending = false;
            if (sweep->sweeps(index)) {
                sweep->begin(index);
                sweeping = true;
                return;
            }
            runNext(steps[index], context);
            ++index;
            waited = 0;
            waitStart = std::chrono::steady_clock::now();
            ready = false;
        }
        if (shotPending) {
            shotPending = false;
            const WalkStep& done = steps[index];
            if (done.shot.empty()) {
                // A screen passed through: no screenshot, only the way on.
                std::printf("walk: %s\n", done.description.c_str());
            } else {
                std::vector<std::uint8_t> pixels;
                int width = 0;
                int height = 0;
                const std::string path = shots + "/" + done.shot + ".png";
                if (!view->takeCapture(pixels, width, height) ||
                    !MMScreenshot::writePNG(path, pixels, width, height)) {
                    std::fprintf(stderr, "walk: could not write %s\n", path.c_str());
                    finish(1);
                    return;
                }
                written.push_back(path);
                std::printf("walk: %s -> %s\n", done.description.c_str(), path.c_str());
                // A screen the check faults fails the walk at its end, so
                // one walk reports every such screen.
                std::vector<std::string> findings = screencheck::check(done.shot);
                const float changed = changedShare(previous, pixels);
                if (changed < kUnchanged && !done.sameScreen) {
                    char line[256];
                    std::snprintf(line, sizeof line, "%s: the step left the screen of %s unchanged (%.2f%% of the pixels differ)",
                                  done.shot.c_str(), previousShot.c_str(), changed * 100);
                    findings.push_back(line);
                }
                previous.swap(pixels);
                previousShot = done.shot;
                for (const std::string& finding : findings) std::fprintf(stderr, "walk: %s\n", finding.c_str());
                if (!findings.empty()) faulted.push_back(done.shot);
            }
            std::fflush(stdout);
            runNext(done, context);
            ++index;
            waited = 0;
            waitStart = std::chrono::steady_clock::now();
            ready = false;
        }
        if (index == steps.size()) {
            for (const std::string& shot : faulted) std::fprintf(stderr, "walk: the screen check faults %s\n", shot.c_str());
            finish(faulted.empty() ? 0 : 1);
            return;
        }
        const WalkStep& step = steps[index];
        if (!ready) {
            if (step.ready && step.ready(context)) {
                ready = true;
                settle = step.settleFrames;
            } else if (++waited > step.maxFrames && realWaitOver(step.maxFrames)) {
                std::fprintf(stderr, "walk: %s (%s) did not come within %u frames\n",
                             step.shot.empty() ? "a screen passed through" : step.shot.c_str(),
                             step.description.c_str(), step.maxFrames);
                if (sweep != nullptr) sweep->photograph("stuck");
                // After a swept screen the road may not go on as it would
                // have (a tap used the gift code the road redeems next): a
                // fresh walk sweeps on from the stretch's next screen.
                const std::string resume = sweep != nullptr ? sweep->resumeAfterStuck(index) : "";
                if (!resume.empty()) {
                    std::printf("sweep: resume %s:0\n", resume.c_str());
                    std::fflush(stdout);
                    finish(TapSweep::kRestart);
                    return;
                }
                finish(1);
                return;
            }
        }
        if (ready) {
            if (settle > 0) {
                --settle;
            } else {
                if (!step.shot.empty() && sweep == nullptr) view->requestCapture();
                shotPending = true;
            }
        }
    }

    // Whether `frames` frames' worth of real time has passed since the step
    // began waiting (always, when the walk runs at the window's pace).
    bool realWaitOver(unsigned int frames)
    {
        if (sweep == nullptr) return true;
        const auto spent = std::chrono::steady_clock::now() - waitStart;
        return spent >= std::chrono::milliseconds(frames * 1000 / 30);
    }

    // One frame of the sweep of the step at `index`.
    void sweepFrame(const WalkContext& context)
    {
        const TapSweep::Status status = sweep->frame(context);
        if (status == TapSweep::Status::Running) return;
        sweeping = false;
        if (status == TapSweep::Status::Failed) {
            finish(1);
            return;
        }
        if (status == TapSweep::Status::Restart) {
            std::printf("sweep: resume %s:%s\n", sweep->restartShot().c_str(), sweep->restartIndex().c_str());
            std::fflush(stdout);
            finish(TapSweep::kRestart);
            return;
        }
        const bool last = sweep->isLast(index);
        if (status == TapSweep::Status::Done && !last) runNext(steps[index], context);
        ++index;
        waited = 0;
        waitStart = std::chrono::steady_clock::now();
        ready = false;
        if (last) {
            std::printf("sweep: %d findings (controls that did nothing or were gone, unlisted)\n", sweep->findings());
            std::fflush(stdout);
            finish(0);
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    std::string shots;
    int width = 640;
    int height = 960;
    bool channel = false;
    bool guide = false;
    bool popups = false;
    std::string sweepStretch;
    std::string sweepResume;
    std::string sweepResults;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--shots" && i + 1 < argc) {
            shots = argv[++i];
        } else if (arg == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0 ||
                width > 8192 || height > 8192)
                return usage();
        } else if (arg == "--road" && i + 1 < argc && std::string(argv[i + 1]) == "channel") {
            channel = true;
            ++i;
        } else if (arg == "--road" && i + 1 < argc && std::string(argv[i + 1]) == "guide") {
            guide = true;
            ++i;
        } else if (arg == "--road" && i + 1 < argc && std::string(argv[i + 1]) == "popups") {
            popups = true;
            ++i;
        } else if (arg == "--sweep" && i + 1 < argc) {
            sweepStretch = argv[++i];
        } else if (arg == "--sweep-resume" && i + 1 < argc) {
            sweepResume = argv[++i];
        } else if (arg == "--sweep-results" && i + 1 < argc) {
            sweepResults = argv[++i];
        } else {
            return usage();
        }
    }
    if (shots.empty()) return usage();
    ::mkdir(shots.c_str(), 0755);

    MMEGLView* view = MMEGLView::sharedOpenGLView();
    if (!view->createWindow("marmot walk", width, height)) return 1;
    screencheck::answerLayers(publisherTakesTap);

    AppDelegate app;
    Walker walker;
    walker.steps = channel ? channelWalkSteps() : guide ? guideWalkSteps() : popups ? popupWalkSteps() : walkSteps();
    walker.shots = shots;
    std::unique_ptr<TapSweep> sweep;
    if (!sweepStretch.empty()) {
        TapSweep::Settings settings;
        settings.road = channel ? "channel" : guide ? "guide" : popups ? "popups" : "guest";
        const size_t colon = sweepStretch.find(':');
        settings.first = sweepStretch.substr(0, colon);
        settings.last = colon == std::string::npos ? settings.first : sweepStretch.substr(colon + 1);
        if (!sweepResume.empty()) {
            const size_t at = sweepResume.rfind(':');
            if (at == std::string::npos) return usage();
            settings.resumeShot = sweepResume.substr(0, at);
            // "N", or "N.M": the control M of what control N opens; then
            // "+A" for each control whose box or list is still to be followed.
            char* rest = nullptr;
            settings.resumeIndex = static_cast<unsigned int>(std::strtoul(sweepResume.c_str() + at + 1, &rest, 10));
            if (rest != nullptr && *rest == '.') settings.resumeChild = static_cast<int>(std::strtol(rest + 1, &rest, 10));
            while (rest != nullptr && *rest == '+')
                settings.resumeFollows.push_back(static_cast<unsigned int>(std::strtoul(rest + 1, &rest, 10)));
        }
        settings.results = sweepResults;
        settings.shots = shots;
        const char* data = std::getenv("MARMOT_DATA_DIR");
        settings.worldLog = std::string(data ? data : ".") + "/standin-world.log";
        sweep.reset(new TapSweep(walker.steps, settings));
        if (!sweep->valid()) {
            std::fprintf(stderr, "walk: the road has no screens %s\n", sweepStretch.c_str());
            return 2;
        }
        walker.sweep = sweep.get();
        walker.paced = channel;
        WalkContext::setRefusalsFail(false);
    }
    SteppedClock::install();
    MMDirectorCaller* caller = MMDirectorCaller::sharedDirectorCaller();
    // A sweep runs its frames back to back while no loading indicator waits
    // on the world: the engine's clock steps by frames, so only the answers
    // take real time (and the steps are given that time, realWaitOver).
    caller->setFrameCallback([&walker, caller](unsigned int framesRun) {
        if (framesRun > 0) SteppedClock::advanceRefreshes(caller->interval());
        walker.onFrame();
        // The publisher's pages show no loading indicator while they wait on
        // its service: the channel road keeps the window's pace.
        caller->setUnpaced(walker.sweep != nullptr && !walker.paced && WalkContext().settled());
    });
    // A sweep reads the picture only when it draws it itself (its captures):
    // the frames between run undrawn, which is most of a sweep's time when
    // the screen is drawn in software.
    marmot::setDirectorDrawsFrames(walker.sweep == nullptr || walker.paced);
    AppController::shared()->run(&app);
    SteppedClock::uninstall();
    const std::vector<std::string> running = AppController::shared()->shutDown();

    if (walker.exitCode == 0 && !walker.finished) {
        std::fprintf(stderr, "walk: the client ended before the walk did\n");
        return 1;
    }
    if (!running.empty()) {
        std::string names;
        for (const std::string& name : running) names += (names.empty() ? "" : ", ") + name;
        std::fprintf(stderr, "walk: threads still running at the client's end: %s\n", names.c_str());
        return 1;
    }
    if (walker.exitCode == 0) {
        std::printf("walk: %zu screenshots in %s\n", walker.written.size(), shots.c_str());
    }
    return walker.exitCode;
}
