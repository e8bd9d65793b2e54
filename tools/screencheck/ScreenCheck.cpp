#include "tools/screencheck/ScreenCheck.h"

#include <algorithm>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/framework/uiControl/ScrollView.h"
#include "Classes/framework/uiControl/ScrollViewBase.h"
#include "Classes/framework/Singleton.h"
#include "Classes/ui/panel/common/KeTextFieldTTF.h"
#include "Classes/ui/battle/typewriter/Typewriter.h"
#include "Classes/ui/guide/GuideOverlay.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/guide/NewPlayerGuideManager.h"
#include "Classes/ui/guide/NewPlayerGuidePanel.h"
#include "Classes/ui/guide/NewPlayerGuideStep.h"
#include "Classes/ui/tips/TipLayer.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "extensions/GUI/MMScreenCheck/MMScreenCheck.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"

using marmot::extension::MMScreenCheck;
using marmot::extension::MMScreenFinding;

namespace screencheck {

namespace {

// A finding the screen means to show. `screen` is part of the screen's name
// ("" matches any screen), `node` part of the finding's line or of the path
// of one of its nodes.
struct Exception {
    const char* screen;
    MMScreenFinding::Kind kind;
    const char* node;
    const char* reason;
};

const std::vector<Exception> kExceptions = {
    {"", MMScreenFinding::kLowContrast, "/DQTextFieldNode/",
     "the grey hint of an empty field in the publisher's account window, in its native look: a hint, not a caption "
     "a player must read (what he types shows dark)"},
    {"worship", MMScreenFinding::kButtonCovered, "PVPCanbaiPanel/MMMenu",
     "the portrait frame button does nothing; the worship target's full figure stands over it"},
    {"goals", MMScreenFinding::kButtonCovered, "TianyuanCell/MMSpriteEx",
     "a goal row's tap area lies under the row's own strip: a tap on the row's middle opens the goal"},
    {"friends-popup", MMScreenFinding::kButtonUnreachable, "/FriendPanel/FriendSubInfo",
     "the friend's popup is modal: the friend panel's tabs stay drawn and wait until it closes"},
    // The temple's popups are modal inside the temple panel, which lies under
    // the bars: the bottom bar stays drawn and waits until the popup closes.
    {"temple-team-choice", MMScreenFinding::kButtonUnreachable, "/TempleTeamPanel)", "modal temple popup"},
    {"temple-protectors", MMScreenFinding::kButtonUnreachable, "/TempleRun/TempleRun_protect)", "modal temple popup"},
    {"temple-harassment-results", MMScreenFinding::kButtonUnreachable, "/TempleRun/RobbyInfoPanel)",
     "modal temple popup"},
    {"guide-step", MMScreenFinding::kOffScreen, "NewPlayerGuideStep/MMMenu",
     "the guide's hole is centred on its target: by a target at the edge it reaches past the screen, where "
     "nothing is lost but room"},
    {"after-guide", MMScreenFinding::kLabelsOverlap, "/FightCell/",
     "a fighter's hurt figure rises through the line it speaks, for the moment of the blow"},
    {"connect", MMScreenFinding::kLoadingShown, "/UILoading/",
     "the walk photographs the connection to the game server under way: the turning wheel is what the screen shows "
     "then"},
};

// The world box of what a node draws: a text's letters, else its content.
marmot::MMRect worldBoxOf(marmot::MMNode* node)
{
    if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(node))
        return marmot::MMRectApplyAffineTransform(label->getTextRect(), label->nodeToWorldTransform());
    const marmot::MMSize& size = node->getContentSize();
    return marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, size.width, size.height),
                                              node->nodeToWorldTransform());
}

// A screen that lowers the top bar beneath itself (showDown: the home screen
// with a player bar of its own, the trials hub, the temple in guide mode)
// covers the bar's texts with its own pictures on purpose: they are hidden
// whole, not half seen. Only a text that lies wholly under one picture of the
// screen is excused; one the screen leaves half shown is still a finding.
bool underLoweredTopBar(const MMScreenFinding& finding)
{
    if (finding.kind != MMScreenFinding::kLabelCovered || finding.nodes.size() < 2) return false;
    TopMenu* bar = nullptr;
    for (marmot::MMNode* n = finding.nodes[0]; n != nullptr && bar == nullptr; n = n->getParent())
        bar = dynamic_cast<TopMenu*>(n);
    if (bar == nullptr || bar->getZOrder() >= 0) return false;
    const marmot::MMRect text = worldBoxOf(finding.nodes[0]);
    for (size_t i = 1; i < finding.nodes.size(); ++i) {
        const marmot::MMRect cover = worldBoxOf(finding.nodes[i]);
        if (cover.getMinX() <= text.getMinX() + 1 && cover.getMaxX() >= text.getMaxX() - 1 &&
            cover.getMinY() <= text.getMinY() + 1 && cover.getMaxY() >= text.getMaxY() - 1)
            return true;
    }
    return false;
}

bool excused(const std::string& screen, const MMScreenFinding& finding)
{
    if (underLoweredTopBar(finding)) return true;
    for (const Exception& exception : kExceptions) {
        if (exception.kind != finding.kind || screen.find(exception.screen) == std::string::npos) continue;
        bool named = finding.text.find(exception.node) != std::string::npos;
        for (marmot::MMNode* node : finding.nodes)
            named = named || MMScreenCheck::path(node).find(exception.node) != std::string::npos;
        if (named) return true;
    }
    return false;
}

std::vector<LayerAnswer>& layerAnswers()
{
    static std::vector<LayerAnswer> answers;
    return answers;
}

}  // namespace

marmot::extension::MMScreenCheckOptions options()
{
    marmot::extension::MMScreenCheckOptions options;
    // The area the window shows: 640 x 960 points, or more on a taller screen.
    marmot::MMDirector* director = marmot::MMDirector::sharedDirector();
    const marmot::MMPoint origin = director->getVisibleOrigin();
    const marmot::MMSize size = director->getVisibleSize();
    options.designArea = marmot::MMRect(origin.x, origin.y, size.width, size.height);
    options.clipOf = [](marmot::MMNode* node, marmot::MMRect& clip) {
        auto* scroll = dynamic_cast<extool::ScrollViewBase*>(node);
        return scroll != nullptr && scroll->clipRect(clip);
    };
    options.scrollsOf = [](marmot::MMNode* node, bool& horizontal, bool& vertical) {
        auto* scroll = dynamic_cast<extool::ScrollViewBase*>(node);
        if (scroll == nullptr) return false;
        const marmot::MMSize view = scroll->getViewSize();
        const marmot::MMSize& content = scroll->getContentSize();
        const int direction = scroll->getDirection();
        // A paging view turns to its pages, however wide its container.
        const auto* pager = dynamic_cast<extool::MMScrollView*>(scroll);
        const bool pages = pager != nullptr && pager->getPageNum() > 1;
        horizontal = direction != extool::ScrollViewBase::kVertical && (content.width > view.width + 0.5f || pages);
        vertical = direction != extool::ScrollViewBase::kHorizontal && content.height > view.height + 0.5f;
        return true;
    };
    // A paging view reaches its last page, past its container's own width.
    options.reachOf = [](marmot::MMNode* node, marmot::MMRect& reach) {
        auto* pager = dynamic_cast<extool::MMScrollView*>(node);
        marmot::MMNode* container = pager != nullptr ? pager->getContainer() : nullptr;
        if (container == nullptr || pager->getPageNum() <= 1) return false;
        const marmot::MMSize& content = container->getContentSize();
        const float width = std::max(content.width, static_cast<float>(pager->getPageNum()) * pager->getPageSize());
        reach = marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, width, content.height),
                                                   container->nodeToWorldTransform());
        return true;
    };
    // The battle's speech bubble speaks for the fighter it stands beside.
    options.speakerOf = [](marmot::MMNode* node) -> marmot::MMNode* {
        auto* bubble = dynamic_cast<Typewriter*>(node);
        return bubble != nullptr ? bubble->getSpeaker() : nullptr;
    };
    options.tappable = [](marmot::MMNode* node, marmot::MMRect& box) {
        // A text field takes the taps inside its rectangle (and opens the
        // keyboard), none elsewhere.
        if (auto* field = dynamic_cast<KeTextFieldTTF*>(node)) {
            if (!field->isTouchEnabled() || field->getParent() == nullptr) return false;
            box = marmot::MMRectApplyAffineTransform(field->getRect(), field->getParent()->nodeToWorldTransform());
            return true;
        }
        auto* sprite = dynamic_cast<extool::MMSpriteEx*>(node);
        if (sprite == nullptr || !sprite->getTouchEnable()) return false;
        box = worldBoxOf(sprite);
        return true;
    };
    options.takesTap = [](marmot::MMNode* layer, marmot::MMTouch* probe, bool& takes) {
        // A panel answers for itself: its touch start only notes where a
        // drag begins, which it leaves alone for the probe. Other layers
        // are not asked (a dialogue goes on at a touch's start).
        // A touchable sprite whose touch is off takes nothing (one that is
        // on is a tap target of its own, above).
        if (dynamic_cast<extool::MMSpriteEx*>(layer) != nullptr) {
            takes = false;
            return true;
        }
        for (const auto& answer : layerAnswers())
            if (answer(layer, probe, takes)) return true;
        auto* panel = dynamic_cast<MMPanel*>(layer);
        if (panel == nullptr) return false;
        takes = panel->mmTouchBegan(probe, nullptr);
        if (takes) panel->mmTouchCancelled(probe, nullptr);
        return true;
    };
    // The request indicator's turning wheel.
    options.isLoading = [](marmot::MMNode* node) {
        return node->getTag() == UILoading::kWheelTag && dynamic_cast<UILoading*>(node->getParent()) != nullptr;
    };
    // The game's popups stand in the shared frame.
    options.isDialog = [](marmot::MMNode* node) { return dynamic_cast<CommonInfo*>(node) != nullptr; };
    // The popups of the popup stack (TipManager), each modal over the screen.
    options.isPopup = [](marmot::MMNode* node) {
        return dynamic_cast<TipLayer*>(node) != nullptr && dynamic_cast<AllInfoLayer*>(node->getParent()) != nullptr;
    };
    options.guide = [](marmot::extension::MMScreenGuide& guide) {
        // The new-player guide while it shows a step: its hole, its button
        // and what the step asks for.
        NewPlayerGuidePanel* panel = Singleton<NewPlayerGuideManager>::getInstance()->getGuidePanel();
        NewPlayerGuideStep* step = panel != nullptr ? panel->getGuideStep() : nullptr;
        if (step == nullptr || step->getParent() == nullptr || !panel->isVisible() || !step->isVisible()) return false;
        const int index = step->getGuideIndex();
        if (index < 0 || index >= NewPlayerGuideStep::kStepCount || step->getOverlay().m_pGuideButton == nullptr)
            return false;
        guide.target = step->getTarget();
        guide.button = step->getOverlay().m_pGuideButton;
        guide.overlay = step;
        guide.pointer = step->getOverlay().m_pHandSprite;
        guide.bubble = step->getOverlay().m_pTalkLayer;
        guide.hole = step->getHoleBox();
        return true;
    };
    return options;
}

std::vector<marmot::extension::MMTapTarget> tapTargets(marmot::MMNode* root)
{
    if (root == nullptr) root = marmot::MMDirector::sharedDirector()->getRunningScene();
    return MMScreenCheck::tapTargets(root, options());
}

void answerLayers(LayerAnswer answer)
{
    layerAnswers().push_back(std::move(answer));
}

std::string tapRefusal(marmot::MMNode* node, const marmot::MMPoint& world)
{
    return MMScreenCheck::tapRefusal(node, world, options());
}

std::vector<std::string> check(const std::string& screen, marmot::MMNode* root)
{
    return check(screen, {}, root);
}

std::vector<std::string> check(const std::string& screen, const std::vector<MMScreenFinding::Kind>& kinds,
                               marmot::MMNode* root)
{
    if (root == nullptr) root = marmot::MMDirector::sharedDirector()->getRunningScene();
    const marmot::extension::MMScreenCheckOptions options = screencheck::options();
    std::vector<std::string> out;
    for (const MMScreenFinding& finding : MMScreenCheck::check(root, options)) {
        if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), finding.kind) == kinds.end()) continue;
        if (!excused(screen, finding)) out.push_back(screen + ": " + finding.text);
    }
    return out;
}

}  // namespace screencheck
