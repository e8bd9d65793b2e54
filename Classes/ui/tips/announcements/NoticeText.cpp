#include "Classes/ui/tips/announcements/NoticeText.h"

#include "marmot/base_nodes/MMNode.h"
#include "marmot/label_nodes/MMLabelPieces.h"
#include "marmot/label_nodes/MMLabelTTF.h"

namespace {

// The height of one label of a paragraph, in points.
constexpr float kPieceHeight = 1024;
const char* const kFont = "Helvetica-Bold";

void setUp(marmot::MMLabelTTF* label, float width)
{
    label->setDimensions(marmot::MMSize(width, 0));
    label->setHorizontalAlignment(marmot::kMMTextAlignmentLeft);
}

}  // namespace

float layOutNoticeText(marmot::MMNode* cell, const std::vector<std::string>& paragraphs, float x, float width,
                       float fontSize, float gap, float height)
{
    for (auto it = paragraphs.rbegin(); it != paragraphs.rend(); ++it) {
        marmot::MMLabelTTF* measure = marmot::MMLabelTTF::create("", kFont, fontSize);
        setUp(measure, width);
        std::vector<std::string> pieces = marmot::MMLabelPieces::piecesOf(measure, *it, kPieceHeight);
        if (pieces.empty()) pieces.push_back("");
        // Each piece under the one before, drawn once: its width and
        // alignment set before its text (each change of them draws a
        // label's text again, and a long notice is many large labels).
        for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
            marmot::MMLabelTTF* line = marmot::MMLabelTTF::create("", kFont, fontSize);
            line->setAnchorPoint(marmot::MMPoint(0, 0));
            setUp(line, width);
            line->setString(piece->c_str());
            line->setColor(marmot::mmColor3B{135, 71, 0});
            cell->addChild(line);
            line->setPosition(marmot::MMPoint(x, height));
            height += line->getContentSize().height;
        }
        height += gap;
    }
    return height;
}
