#include "Classes/ui/uiMain/ScreenVeils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Classes/ui/uiMain/UILoading.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"

namespace {

// Below this opacity a colour hides nothing; from this one on it is a ground, not a veil.
const unsigned kSeen = 32;
const unsigned kOpaque = 250;
// Darker than this (relative luminance) dims what is under it.
const float kDark = 0.25f;

// The veils hidden by keepTopmost, each retained while it waits. Never
// destroyed: a veil still waiting when the program ends stays held, not lost
// with the list.
std::vector<marmot::MMNode*>& hidden()
{
    static auto* nodes = new std::vector<marmot::MMNode*>();
    return *nodes;
}

bool isHidden(marmot::MMNode* node)
{
    return std::find(hidden().begin(), hidden().end(), node) != hidden().end();
}

float channel(unsigned value)
{
    const float c = static_cast<float>(value) / 255.0f;
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The veils under `node` in draw order, counting those that wait hidden;
// the loading indicator's go to `loading`.
void collect(marmot::MMNode* node, std::vector<marmot::MMNode*>& veils, std::vector<marmot::MMNode*>& loading,
             bool inLoading = false)
{
    if (node == nullptr || (!node->isVisible() && !isHidden(node))) return;
    inLoading = inLoading || dynamic_cast<UILoading*>(node) != nullptr;
    marmot::MMArray* children = node->getChildren();
    if (children != nullptr && children->count() > 0) node->sortAllChildren();
    unsigned int i = 0;
    for (; children != nullptr && i < children->count(); ++i) {
        auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
        if (child->getZOrder() >= 0) break;
        collect(child, veils, loading, inLoading);
    }
    if (ScreenVeils::isVeil(node)) (inLoading ? loading : veils).push_back(node);
    for (; children != nullptr && i < children->count(); ++i)
        collect(static_cast<marmot::MMNode*>(children->objectAtIndex(i)), veils, loading, inLoading);
}

void hide(marmot::MMNode* node)
{
    if (isHidden(node)) return;
    node->retain();
    node->setVisible(false);
    hidden().push_back(node);
}

void show(marmot::MMNode* node)
{
    auto found = std::find(hidden().begin(), hidden().end(), node);
    if (found == hidden().end()) return;
    hidden().erase(found);
    node->setVisible(true);
    node->release();
}

}  // namespace

bool ScreenVeils::isVeil(marmot::MMNode* node)
{
    auto* colour = dynamic_cast<marmot::MMLayerColor*>(node);
    if (colour == nullptr) return false;
    const unsigned opacity = colour->getDisplayedOpacity();
    if (opacity < kSeen || opacity >= kOpaque) return false;
    const marmot::mmColor3B& rgb = colour->getDisplayedColor();
    if (0.2126f * channel(rgb.r) + 0.7152f * channel(rgb.g) + 0.0722f * channel(rgb.b) > kDark) return false;
    const marmot::MMSize& size = colour->getContentSize();
    const marmot::MMRect box = marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, size.width, size.height),
                                                                  colour->nodeToWorldTransform());
    marmot::MMDirector* director = marmot::MMDirector::sharedDirector();
    const marmot::MMPoint origin = director->getVisibleOrigin();
    const marmot::MMSize visible = director->getVisibleSize();
    const float slack = 2;
    return box.getMinX() <= origin.x + slack && box.getMinY() <= origin.y + slack &&
           box.getMaxX() >= origin.x + visible.width - slack && box.getMaxY() >= origin.y + visible.height - slack;
}

void ScreenVeils::keepTopmost(marmot::MMNode* scene)
{
    std::vector<marmot::MMNode*> veils;
    std::vector<marmot::MMNode*> loading;
    collect(scene, veils, loading);
    // A veil that left the scene (its popup closed) is shown again for
    // whoever adds it back, and let go.
    for (marmot::MMNode* node : std::vector<marmot::MMNode*>(hidden()))
        if (std::find(veils.begin(), veils.end(), node) == veils.end() &&
            std::find(loading.begin(), loading.end(), node) == loading.end())
            show(node);
    // The loading indicator's veil dims only a screen no other veil dims: over
    // a popup it shows its wheel alone, and the popup keeps its dimming.
    for (marmot::MMNode* node : loading) {
        if (veils.empty()) show(node);
        else hide(node);
    }
    if (veils.empty()) return;
    show(veils.back());
    for (size_t i = 0; i + 1 < veils.size(); ++i) hide(veils[i]);
}

void ScreenVeils::restoreAll()
{
    for (marmot::MMNode* node : std::vector<marmot::MMNode*>(hidden())) show(node);
}
