#pragma once
// A text of any length shown whole by labels: one label draws no more than
// the renderer's bound (MMTextRendererLinux::kMaxSide pixels down) and loses
// the lines past it, so a long text is laid out in pieces, one label each.

#include <string>
#include <vector>

namespace marmot {

class MMLabelTTF;

class MMLabelPieces {
public:
    // `text` as `label` lays it out (its font, size and the width of its
    // dimensions; the label is only read) in pieces of whole lines, each at
    // most `pieceHeight` points tall, in order: labels of the pieces, each
    // under the one before, show the text as the one label would, and whole.
    // An empty text gives no piece; a text the font cannot lay out, one.
    static std::vector<std::string> piecesOf(MMLabelTTF* label, const std::string& text, float pieceHeight);
};

} // namespace marmot
