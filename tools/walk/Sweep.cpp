// The course of the tap sweep over a screen: its baseline (the screen
// settled, what moves by itself), each control's tap and read
// (SweepTaps.cpp), what the tap opened followed (SweepFollow.cpp), and the
// screen put back between two taps: what the tap opened closed, a battle
// fought to its end, or the road played again from the home screen.

#include "tools/walk/Sweep.h"

#include <algorithm>
#include <cstdio>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/Cards/CardInfo.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/tips/TipLayer.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/support/MMNotificationCenter.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "tools/screencheck/ScreenCheck.h"
#include "tools/walk/SweepExceptions.h"
#include "tools/walk/SweepParts.h"
#include "tools/walk/steps/StepHelpers.h"

using namespace sweep;

namespace {

// Frames between the captures that show what moves by itself, over more
// than a slow pulse's round (the home screen's rings; shorter, a ring's
// far size passed for a tap's change).
const unsigned int kAmbientGap = 8;
const unsigned int kAmbientCaptures = 13;
// A screen brought back has its first round's ambient: a few captures add
// what stands elsewhere this time (a list laid out again).
const unsigned int kAmbientCapturesAgain = 3;
// The screen is back as it was: fewer pixels than this share differ.
const float kPictureBack = 0.002f;
// How often one screen may be brought back by playing the road again.
const unsigned int kMostReplays = 400;

// One move of an open battle toward its end: its skip button, then its
// settlement's close.
void fightOn(const WalkContext& walk)
{
    static const WalkStep battle = battleStep("", "");
    static const WalkStep settlement = settlementStep("", "", "onClose");
    if (battle.ready(walk))
        battle.next(walk);
    else if (settlement.ready(walk))
        settlement.next(walk);
}

// A drawn card over the screen (not one in `kept`, the screen's own) is
// closed as a player closes it, by its 继续 once a tap reaches it; true
// while one shows.
bool closeDrawnCard(const WalkContext& walk, const std::vector<MMNode*>& kept)
{
    auto* card = walkscreens::onScene<CardInfo>();
    if (card == nullptr || contains(kept, card)) return false;
    std::string refusal;
    walk.tapNode(walk.item(card, card, menu_selector(CardInfo::callBackContinue)), &refusal);
    return true;
}

// The real time a window takes for `frames` frames: a step's own bound.
std::chrono::milliseconds framesTime(unsigned int frames)
{
    return std::chrono::milliseconds(frames * 1000 / 30);
}

// A step waited for with the world's answers all in has its frames, the
// game's clock, and this much real time for what the client does on its
// own threads.
const std::chrono::seconds kQuietWait(2);

}  // namespace

bool TapSweep::waitedOut(const WalkContext& walk, unsigned int maxFrames)
{
    // Real time stands for a window's frames only while the world may still
    // answer: with nothing outstanding, waiting on does not bring a step
    // (its task done, its first visit's award taken) any nearer.
    m_quietFrames = m_frames <= 1 ? 0 : m_quietFrames;
    m_quietFrames = answersIn(walk, m_world) ? m_quietFrames + 1 : 0;
    const auto waited = std::chrono::steady_clock::now() - m_since;
    return (m_quietFrames > maxFrames && waited > kQuietWait) ||
           (m_frames > maxFrames && waited > framesTime(maxFrames));
}

TapSweep::TapSweep(const std::vector<WalkStep>& steps, Settings settings)
    : m_steps(steps), m_settings(std::move(settings)), m_world(m_settings.worldLog)
{
    for (size_t i = 0; i < m_steps.size(); ++i) {
        if (m_steps[i].shot.empty()) continue;
        if (m_steps[i].shot == m_settings.first) m_firstStep = i;
        if (m_steps[i].shot == m_settings.last) m_lastStep = i;
    }
    if (m_firstStep != kNone && m_lastStep != kNone && m_lastStep < m_firstStep) m_lastStep = kNone;
    if (!m_settings.results.empty()) {
        // A fresh walk of the stretch knows the bar buttons an earlier walk
        // tapped from the lines it wrote (a bar button's line reads the same
        // on every screen).
        std::ifstream earlier(m_settings.results);
        std::string line;
        while (std::getline(earlier, line)) {
            std::vector<std::string> fields;
            for (size_t start = 0;;) {
                const size_t tab = line.find('\t', start);
                fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
                if (tab == std::string::npos) break;
                start = tab + 1;
            }
            if (fields.size() < 6) continue;
            // And the double clicks it judged that asked twice, or should have.
            if (fields[4].rfind("double click:", 0) == 0) {
                if (fields[5] != "double") m_doublesNoted.insert(fields[1] + "\t" + fields[3]);
                continue;
            }
            if (fields[2].find('.') != std::string::npos || fields[5] == "shared") continue;
            m_barSwept.emplace(fields[3], fields[1]);
        }
        m_out.open(m_settings.results, std::ios::app);
    }
    UIHelper::setEntityInfoWatcher([this](int kind, const std::string& id) {
        m_asked.push_back(std::to_string(kind) + ":" + id);
    });
}

TapSweep::~TapSweep()
{
    UIHelper::setEntityInfoWatcher(nullptr);
}

bool TapSweep::sweeps(size_t index) const
{
    if (!valid() || index < m_firstStep || index > m_lastStep || m_steps[index].shot.empty()) return false;
    // A fresh walk that goes on after a restart leaves the screens before it.
    if (!m_settings.resumeShot.empty()) {
        for (size_t i = m_firstStep; i < index; ++i)
            if (m_steps[i].shot == m_settings.resumeShot) return true;
        return m_steps[index].shot == m_settings.resumeShot;
    }
    return true;
}

std::string TapSweep::resumeAfterStuck(size_t index) const
{
    if (!m_sweptAny) return "";
    for (size_t i = index; i <= m_lastStep && i < m_steps.size(); ++i) {
        if (m_steps[i].shot.empty() || !sweeps(i)) continue;
        return m_steps[i].shot == m_settings.resumeShot ? "" : m_steps[i].shot;
    }
    return "";
}

std::string TapSweep::restartIndex() const
{
    return m_restartIndex;
}

void TapSweep::begin(size_t index)
{
    m_sweptAny = true;
    m_step = index;
    m_keys.clear();
    m_descriptions.clear();
    const bool resumed = m_steps[index].shot == m_settings.resumeShot;
    m_current = resumed ? m_settings.resumeIndex : 0;
    m_pending.clear();
    m_resumeFollows.clear();
    if (resumed) {
        // Past "N.M" the screen's own controls are done: the follows go on.
        if (m_settings.resumeChild >= 0) {
            m_resumeFollows.push_back({m_settings.resumeIndex, static_cast<unsigned int>(m_settings.resumeChild)});
            m_current = static_cast<unsigned int>(-1);
        }
        for (unsigned int opener : m_settings.resumeFollows) m_resumeFollows.push_back({opener, 0});
    }
    m_follow = Follow();
    m_replays = 0;
    m_frames = 0;
    m_settled = false;
    m_baselinePixels.clear();
    m_screenAmbient.clear();
    m_settling.start(0);
    m_phase = Phase::Baseline;
}

TapSweep::Status TapSweep::screenDone(Status status)
{
    // A double click expected to ask twice that the screen's sweep did not
    // judge (its control sent no request, or was not tapped) holds nothing
    // up: it is a finding, so the entry goes or the sweep reaches it again.
    const std::string& screen = m_steps[m_step].shot;
    for (const std::string& control : expectedDoublesOn(screen)) {
        bool judged = false;
        for (const std::string& noted : m_doublesNoted)
            judged = judged || (noted.rfind(screen + "\t", 0) == 0 && noted.find(control) != std::string::npos);
        if (!judged)
            writeLine("-", control, "(expected double click not made)", "finding",
                      "listed as asking twice on this screen, but no double click of it was judged here");
    }
    m_phase = Phase::Done;
    return status;
}

TapSweep::Status TapSweep::frame(const WalkContext& walk)
{
    switch (m_phase) {
    case Phase::Baseline: baselineFrame(walk); return Status::Running;
    case Phase::Tap: return tapFrame(walk);
    case Phase::Wait: waitFrame(walk); return Status::Running;
    case Phase::Undo: return undoFrame(walk);
    case Phase::Reopen: return reopenFrame(walk);
    case Phase::Settle: return settleFrame(walk);
    case Phase::LeadOn: return leadOnFrame(walk);
    case Phase::Unwind: return unwindFrame(walk);
    case Phase::Replay: return replayFrame(walk);
    case Phase::Done: return Status::Done;
    }
    return Status::Done;
}

void TapSweep::baselineFrame(const WalkContext& walk)
{
    // The screen settles first (the hero creation that a slow world brings
    // while the sweep looks would pass for what moves by itself).
    if (!m_settled) {
        if (!m_settling.frame(walk, m_world)) return;
        m_settled = true;
        m_frames = 0;
        m_baselinePixels.clear();
        m_baselineSignature = State(walk, 0).signature();
    }
    if (m_frames % kAmbientGap == 0) {
        if (!answersIn(walk, m_world) || State(walk, 0).signature() != m_baselineSignature) {
            // Something came meanwhile: the screen settles again.
            m_settled = false;
            m_settling.start(0);
            return;
        }
        std::vector<std::uint8_t> pixels;
        capture(pixels, &m_width);
        m_baselinePixels.push_back(std::move(pixels));
    }
    ++m_frames;
    if (m_baselinePixels.size() < (m_screenAmbient.empty() ? kAmbientCaptures : kAmbientCapturesAgain)) return;
    m_ambient = ambientOf(m_baselinePixels, m_width);
    if (m_screenAmbient.size() != m_ambient.size()) {
        m_screenAmbient = m_ambient;
    } else {
        for (size_t p = 0; p < m_ambient.size(); ++p) m_ambient[p] |= m_screenAmbient[p];
    }
    m_baseline.reset(new State(walk, 0));
    m_photographedAtBaseline = photographedNow(walk, m_steps);
    if (m_keys.empty()) {
        for (const Target& target : targetsNow(true)) {
            m_keys.push_back(target.key);
            m_descriptions.push_back(target.description);
            if (target.row >= 0) m_rowOf[target.key] = {target.table, target.row};
            if (!target.alternative.empty()) m_alternativeOf[target.key] = target.alternative;
        }
        std::printf("sweep: %s: %zu controls\n", m_steps[m_step].shot.c_str(), m_keys.size());
        // No walk photographs the popups road's screens: the screen check
        // judges each here, as the road brought it (once, not again in a
        // fresh walk that goes on there).
        if (m_settings.road == "popups" && m_settings.resumeShot != m_steps[m_step].shot)
            for (const std::string& finding : screencheck::check(m_steps[m_step].shot))
                writeLine("-", "the screen", "screen check: " + finding, "finding", "");
    }
    m_phase = m_follow.active ? Phase::Reopen : Phase::Tap;
    m_frames = 0;
}

void TapSweep::closeAbove()
{
    for (MMNode* popup : childrenOf(popupContainer())) {
        if (contains(m_baseline->popups, popup)) continue;
        // The top-up popup's own close clears the flag that reopens it in
        // the shop and the events hub.
        if (popup->getTag() == AllInfoLayer::kRechargeTag) GameInfo::getInstance()->setRechargeOpen(false);
        popup->removeFromParentAndCleanup(true);
    }
    for (MMNode* box : messageBoxes())
        if (!contains(m_baseline->boxes, box)) box->removeFromParentAndCleanup(true);
    if (toastShown()) Singleton<MMToast>::getInstance()->complete();
    if (!m_baseline->keyboard) marmot::MMEGLView::sharedOpenGLView()->setIMEKeyboardState(false);
    for (DQBaseVC* page : std::vector<DQBaseVC*>(DQOverlay::shared().pages()))
        if (std::find(m_baseline->pages.begin(), m_baseline->pages.end(), page) == m_baseline->pages.end() &&
            DQOverlay::shared().isPresented(page))
            DQOverlay::shared().dismiss(page);
    WalkContext walk;
    closeDrawnCard(walk, m_baseline->layers);
    // A popup a screen holds itself (a friend's details over the friends);
    // not a screen of the main layer's own (a battle).
    State now(walk, 0);
    for (MMNode* layer : now.layers) {
        MMNode* parent = layer->getParent();
        if (contains(m_baseline->layers, layer) || dynamic_cast<TipLayer*>(layer) == nullptr || parent == nullptr ||
            parent == walk.main())
            continue;
        layer->removeFromParentAndCleanup(true);
    }
}

bool TapSweep::replayable() const
{
    for (size_t i = 0; i <= m_step; ++i)
        if (m_steps[i].startsAtHome) return true;
    return false;
}

TapSweep::Status TapSweep::undoFrame(const WalkContext& walk)
{
    const bool followOn = m_follow.active && m_follow.next < m_follow.keys.size();
    if (m_frames == 0 && !followOn && m_pending.empty() && m_current >= m_keys.size() && !replayable()) {
        // The screen's last control, where no road leads back: what it
        // opened may be the road's next screen (a guide step's task
        // dialogue), so nothing is closed; the next step is waited for.
        m_phase = Phase::LeadOn;
        return Status::Running;
    }
    if (m_frames == 0) {
        closeAbove();
        m_settling.start(6);
    }
    ++m_frames;
    if (!m_settling.frame(walk, m_world)) return Status::Running;
    State now(walk, 0);
    std::vector<std::uint8_t> pixels;
    capture(pixels);
    if (!now.sameScreenAs(*m_baseline) || !walk.settled() ||
        changedShare(m_baselinePixels[0], pixels, m_ambient) >= kPictureBack) {
        // A battle the tap started ends back on the screen; a battle screen
        // itself is not brought back by fighting on, nor anything else.
        if (m_baseline->battle || !m_battled) return cannotUndo();
        m_frames = 0;
        m_since = std::chrono::steady_clock::now();
        m_phase = Phase::Settle;
        return Status::Running;
    }
    m_frames = 0;
    if (followOn) {
        m_follow.reopened = false;
        m_phase = Phase::Reopen;
        return Status::Running;
    }
    m_follow = Follow();
    if (m_current >= m_keys.size() && m_pending.empty()) {
        return screenDone(Status::Done);
    }
    m_phase = Phase::Tap;
    return Status::Running;
}

TapSweep::Status TapSweep::settleFrame(const WalkContext& walk)
{
    // The battle the tap started is fought to its end (skipped, its
    // settlement closed), which brings its screen back: the same panel on the
    // same page is the screen again, with what the world made of the battle.
    ++m_frames;
    if (m_frames % 10 == 0) {
        if (UIMain::isBattleScreenOpen()) {
            fightOn(walk);
            return Status::Running;
        }
        closeAbove();
    }
    if (m_frames < 20) return Status::Running;
    MMPanel* panel = walk.panel();
    const bool samePanel = panel != nullptr && m_baseline->panel != nullptr &&
                           classOf(panel) == classOf(m_baseline->panel) && pageOf(panel) == m_baseline->page &&
                           (panel != m_baseline->panel || State(walk, 0).layers == m_baseline->layers);
    if (!UIMain::isBattleScreenOpen() && answersIn(walk, m_world) && samePanel &&
        childrenOf(popupContainer()).size() == m_baseline->popups.size()) {
        m_frames = 0;
        m_settled = false;
        m_settling.start(0);
        m_baselinePixels.clear();
        m_phase = Phase::Baseline;
        return Status::Running;
    }
    if (std::chrono::steady_clock::now() - m_since < kMostWait &&
        (UIMain::isBattleScreenOpen() || !answersIn(walk, m_world)))
        return Status::Running;
    return cannotUndo();
}

TapSweep::Status TapSweep::leadOnFrame(const WalkContext& walk)
{
    // The next step's own wait (it may tap its way there, as the guide's
    // steps do through the temple's turns); without it a fresh walk goes on
    // after this screen.
    if (++m_frames == 1) m_since = std::chrono::steady_clock::now();
    if (m_step + 1 >= m_steps.size()) return restart("the road ends here");
    const WalkStep& next = m_steps[m_step + 1];
    if (next.ready && next.ready(walk)) return screenDone(Status::LeadOn);
    if (waitedOut(walk, next.maxFrames))
        return restart("its last control did not lead to \"" + (next.shot.empty() ? next.description : next.shot) + "\"");
    return Status::Running;
}

TapSweep::Status TapSweep::cannotUndo()
{
    // The last step before this one that starts from the home screen.
    size_t from = kNone;
    for (size_t i = 0; i <= m_step; ++i)
        if (m_steps[i].startsAtHome) from = i;
    if (from != kNone && m_replays < kMostReplays) {
        ++m_replays;
        m_replayStep = from;
        m_replayReady = false;
        m_frames = 0;
        m_since = std::chrono::steady_clock::now();
        m_phase = Phase::Unwind;
        return Status::Running;
    }
    // No way back in this walk: a fresh walk goes on with the next control.
    return restart("no step before it starts from the home screen");
}

TapSweep::Status TapSweep::restart(const std::string& why)
{
    m_restartShot = m_steps[m_step].shot;
    // "N", or "N.M" inside what control N opened, then "+A" for each control
    // whose box or list waits to be followed.
    const bool followOn = m_follow.active && (m_follow.next < m_follow.keys.size() || m_follow.keys.empty());
    m_restartIndex = followOn ? std::to_string(m_follow.opener) + "." + std::to_string(m_follow.next)
                              : std::to_string(std::min<size_t>(m_current, m_keys.size()));
    for (const Follow& pending : m_pending) m_restartIndex += "+" + std::to_string(pending.opener);
    std::printf("sweep: %s does not come back in this walk (%s); a fresh walk goes on at control %s\n",
                m_restartShot.c_str(), why.c_str(), m_restartIndex.c_str());
    photograph(m_restartShot + "-" + m_restartIndex);
    return Status::Restart;
}

void TapSweep::photograph(const std::string& name) const
{
    std::vector<std::uint8_t> pixels;
    int width = 0;
    if (m_settings.shots.empty() || !capture(pixels, &width) || width <= 0) return;
    marmot::MMScreenshot::writePNG(m_settings.shots + "/sweep-" + name + ".png", pixels, width,
                                   static_cast<int>(pixels.size() / 4 / width));
}

TapSweep::Status TapSweep::unwindFrame(const WalkContext& walk)
{
    ++m_frames;
    if (std::chrono::steady_clock::now() - m_since > kMostWait) {
        std::fprintf(stderr, "sweep: %s: the home screen did not come back\n", m_steps[m_step].shot.c_str());
        return Status::Failed;
    }
    if (UIMain::isBattleScreenOpen()) {
        if (m_frames % 10 == 0) fightOn(walk);
        return Status::Running;
    }
    if (m_frames % 10 != 1) return Status::Running;
    if (closeDrawnCard(walk, {})) return Status::Running;
    while (!messageBoxes().empty()) Singleton<MessageBoxManager>::getInstance()->removeMsg();
    Singleton<TipManager>::getInstance()->removeAllTips();
    GameInfo::getInstance()->setRechargeOpen(false);
    if (toastShown()) Singleton<MMToast>::getInstance()->complete();
    GameInfo::getInstance()->setTempleTaskActionRunning(false);
    // The screens open as on the road's first visit: on their first tab
    // and page, without a remembered list position (as the bottom bar's
    // buttons open them).
    GameInfo::getInstance()->initAllSubIndex();
    GameInfo::getInstance()->setIsSetChangeOffSet(false);
    if (!answersIn(walk, m_world)) return Status::Running;
    if (dynamic_cast<MainInterface*>(walk.panel()) == nullptr) {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(PanelType_Interface));
        return Status::Running;
    }
    m_frames = 0;
    m_phase = Phase::Replay;
    return Status::Running;
}

TapSweep::Status TapSweep::replayFrame(const WalkContext& walk)
{
    const WalkStep& step = m_steps[m_replayStep];
    ++m_frames;
    if (m_frames == 1) m_since = std::chrono::steady_clock::now();
    if (!m_replayReady) {
        const auto& ready = m_replayStep != m_step && step.againReady ? step.againReady : step.ready;
        if (ready && ready(walk)) {
            m_replayReady = true;
            m_frames = 0;
        } else if (waitedOut(walk, step.maxFrames)) {
            // The road does not bring the screen back in this walk (a first
            // visit's award, a task done): a fresh walk goes on from here.
            return restart("\"" + (step.shot.empty() ? step.description : step.shot) + "\" did not come again");
        }
        return Status::Running;
    }
    if (m_frames <= step.settleFrames) return Status::Running;
    if (m_replayStep == m_step) {
        // The screen is back: the next control from here (its baseline
        // waits for the screen to settle).
        m_frames = 0;
        m_settled = false;
        m_settling.start(0);
        m_baselinePixels.clear();
        m_phase = Phase::Baseline;
        return Status::Running;
    }
    if (step.next) step.next(walk);
    ++m_replayStep;
    m_replayReady = false;
    m_frames = 0;
    return Status::Running;
}
