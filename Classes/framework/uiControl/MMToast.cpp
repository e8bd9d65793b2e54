#include "Classes/framework/uiControl/MMToast.h"

#include <algorithm>

#include "Classes/framework/utils/SmartRes.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMDirector.h"
#include "marmot/actions/MMCallFunc.h"
#include "marmot/actions/MMFadeOut.h"
#include "marmot/actions/MMMoveTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"

using marmot::MMPoint;

namespace {

// The strip's size, how far the toast rises and its gap to a popup's frame.
constexpr float kStripWidth = 612;
constexpr float kStripHeight = 55;
constexpr float kRise = 50;
constexpr float kGap = 4;
// The words keep this far from the strip's sides: a text longer than the
// strip wraps inside it, and the strip grows to hold its lines.
constexpr float kSideRoom = 24;

bool shownInScene(marmot::MMNode* node)
{
    for (; node != nullptr; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

marmot::MMRect worldBox(marmot::MMNode* node)
{
    const marmot::MMSize& size = node->getContentSize();
    return marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, size.width, size.height),
                                              node->nodeToWorldTransform());
}

// The lowest bottom and the highest top of the shared popup frames shown
// under `node` (the frame's background and its close button, which stands
// out above it).
void framesUnder(marmot::MMNode* node, float& bottom, float& top, bool& any)
{
    if (node == nullptr || !node->isVisible()) return;
    if (auto* frame = dynamic_cast<CommonInfo*>(node)) {
        marmot::MMNode* parts[] = {frame->getBackground(), frame->getBtnByType(CommonInfo_BtnClose)};
        for (marmot::MMNode* part : parts) {
            if (part == nullptr || !shownInScene(part)) continue;
            const marmot::MMRect box = worldBox(part);
            bottom = any ? std::min(bottom, box.getMinY()) : box.getMinY();
            top = any ? std::max(top, box.getMaxY()) : box.getMaxY();
            any = true;
        }
    }
    marmot::MMArray* children = node->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        framesUnder(static_cast<marmot::MMNode*>(children->objectAtIndex(i)), bottom, top, any);
}

// Where the toast starts rising: above the middle of the screen, unless a
// popup shows there. A popup's title stands about where the toast does, and
// the two would read as one line; the toast then rises above the popups'
// frames (over their dimming), or below them, where the screen has room.
float startHeight(marmot::MMScene* scene, const MMPoint& centre, float halfHeight)
{
    const float usual = centre.y + 230;
    float bottom = 0, top = 0;
    bool any = false;
    framesUnder(scene, bottom, top, any);
    if (!any || top < usual - halfHeight || bottom > usual + kRise + halfHeight) return usual;
    marmot::MMDirector* director = marmot::MMDirector::sharedDirector();
    const float screenBottom = director->getVisibleOrigin().y;
    const float screenTop = screenBottom + director->getVisibleSize().height;
    const float above = top + kGap + halfHeight;
    if (above + kRise + halfHeight <= screenTop) return above;
    const float below = bottom - kGap - halfHeight - kRise;
    if (below - halfHeight >= screenBottom) return below;
    return usual;
}

}  // namespace

void MMToast::showToast(const std::string& text)
{
    removeFromParentAndCleanup(true);
    if (getChildrenCount() == 0) {
        init();
        auto* background = marmot::extension::MMScale9Sprite::create("image/ui/common/disable/bg_023.png");
        if (background != nullptr) {
            background->setPreferredSize(marmot::MMSize(kStripWidth, kStripHeight));
            addChild(background, 0, kTagBackground);
        }
        auto* label = marmot::MMLabelTTF::create("这是toast", "Arial", 28);
        label->setColor(marmot::mmc3(253, 205, 35));
        addChild(label, 1, kTagLabel);
    }
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(getChildByTag(kTagLabel));
    float height = kStripHeight;
    if (label != nullptr) {
        // One line as long as it is; a text wider than the strip wraps
        // inside it, its lines centred, and the strip grows by the lines
        // past the first.
        label->setDimensions(marmot::MMSize(0, 0));
        label->setString(text.c_str());
        const float oneLine = label->getContentSize().height;
        if (label->getContentSize().width > kStripWidth - 2 * kSideRoom) {
            label->setDimensions(marmot::MMSize(kStripWidth - 2 * kSideRoom, 0));
            label->setHorizontalAlignment(marmot::kMMTextAlignmentCenter);
            height += std::max(0.0f, label->getContentSize().height - oneLine);
        }
    }
    if (auto* background = dynamic_cast<marmot::extension::MMScale9Sprite*>(getChildByTag(kTagBackground)))
        background->setPreferredSize(marmot::MMSize(kStripWidth, height));

    marmot::MMScene* scene = marmot::MMDirector::sharedDirector()->getRunningScene();
    if (scene == nullptr) {
        marmot::MMLog("MMToast: no running scene; the toast is not shown");
        return;
    }
    const MMPoint centre = SmartRes::sharedRes()->getCenter();
    const float start = startHeight(scene, centre, height / 2);
    scene->addChild(this, kZOrder);
    setPosition(MMPoint(centre.x, start));
    runAction(marmot::MMSequence::create(marmot::MMMoveTo::create(kSeconds, MMPoint(centre.x, start + kRise)),
                                         marmot::MMCallFunc::create(this, callfunc_selector(MMToast::complete)),
                                         nullptr));
    if (label != nullptr) label->runAction(marmot::MMFadeOut::create(kSeconds));
    if (marmot::MMNode* background = getChildByTag(kTagBackground)) {
        background->runAction(marmot::MMFadeOut::create(kSeconds));
    }
}

void MMToast::complete()
{
    removeFromParentAndCleanup(true);
}

std::string MMToast::getText()
{
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(getChildByTag(kTagLabel));
    return label != nullptr ? label->getString() : "";
}
