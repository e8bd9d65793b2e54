#pragma once
// A notice's text as the notice popups show it: each paragraph in labels of
// whole lines (a label loses the lines past the renderer's bound), so that a
// long one is shown whole.

#include <string>
#include <vector>

namespace marmot {
class MMNode;
}

// Adds `paragraphs` to `cell` from the bottom up, the last one lowest, the
// first line `height` points up: brown text of `fontSize` points, `width`
// wide, at `x`, and `gap` points above each paragraph. Returns the height
// reached.
float layOutNoticeText(marmot::MMNode* cell, const std::vector<std::string>& paragraphs, float x, float width,
                       float fontSize, float gap, float height);
