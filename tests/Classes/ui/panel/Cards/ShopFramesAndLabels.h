#pragma once
// The replies the draw and shop screens both wait for on opening (their frame
// types), and the text of a label they show.

#include <string>

#include "marmot/base_nodes/MMNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"

namespace cardstest {

constexpr int kBoughtVipGifts = 63;
constexpr int kSaleList = 341;

// "?" when `node` is no label.
inline std::string textOf(marmot::MMNode* node)
{
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(node);
    return label ? label->getString() : "?";
}

}  // namespace cardstest
