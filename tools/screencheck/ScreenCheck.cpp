#include "tools/screencheck/ScreenCheck.h"

#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/framework/uiControl/ScrollViewBase.h"
#include "extensions/GUI/MMScreenCheck/MMScreenCheck.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"

using marmot::extension::MMScreenCheck;
using marmot::extension::MMScreenFinding;

namespace screencheck {

namespace {

// A finding the screen means to show. `screen` and `node` are parts of the
// screen's name and of the finding's line ("" matches any screen).
struct Exception {
    const char* screen;
    MMScreenFinding::Kind kind;
    const char* node;
    const char* reason;
};

const std::vector<Exception> kExceptions = {
};

bool excused(const std::string& screen, const MMScreenFinding& finding)
{
    for (const Exception& exception : kExceptions) {
        if (exception.kind == finding.kind && screen.find(exception.screen) != std::string::npos &&
            finding.text.find(exception.node) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> check(const std::string& screen, marmot::MMNode* root)
{
    if (root == nullptr) root = marmot::MMDirector::sharedDirector()->getRunningScene();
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
    options.tappable = [](marmot::MMNode* node, marmot::MMRect& box) {
        auto* sprite = dynamic_cast<extool::MMSpriteEx*>(node);
        if (sprite == nullptr || !sprite->getTouchEnable()) return false;
        const marmot::MMSize& size = sprite->getContentSize();
        box = marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, size.width, size.height),
                                                 sprite->nodeToWorldTransform());
        return true;
    };
    std::vector<std::string> out;
    for (const MMScreenFinding& finding : MMScreenCheck::check(root, options)) {
        if (!excused(screen, finding)) out.push_back(screen + ": " + finding.text);
    }
    return out;
}

}  // namespace screencheck
