#include "marmot/label_nodes/MMLabelPieces.h"

#include <algorithm>

#include "marmot/MMDirector.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMTextRendererLinux.h"

namespace marmot {

namespace {

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf8Of(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) appendUtf8(out, c);
    return out;
}

// The lines `para` (one paragraph) wraps to in `width` pixels, all of them,
// in one pass over it (laying out what was left again after each picture's
// bound of lines cost the square of a long paragraph's length). False when
// the font cannot lay it out or its lines are not the paragraph's own.
bool paragraphLines(const std::u32string& para, const mmFontDefinition& def, int width, int& lineHeight,
                    std::vector<std::u32string>& out)
{
    MMTextRendererLinux::Layout layout;
    if (!MMTextRendererLinux::wrapAll(utf8Of(para), def.m_fontName, def.m_fontSize, width, layout)) return false;
    lineHeight = layout.lineHeight;
    // Each line is the text from where the one before ended, past the spaces
    // a break drops (the first keeps its own), its end's spaces cut.
    size_t at = 0;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        if (i > 0)
            while (at < para.size() && MMTextRendererLinux::isBreakingSpace(para[at])) ++at;
        const std::u32string& line = layout.lines[i];
        if (para.compare(at, line.size(), line) != 0) return false;
        at += line.size();
        out.push_back(line);
    }
    while (at < para.size() && MMTextRendererLinux::isBreakingSpace(para[at])) ++at;
    return at >= para.size();
}

} // namespace

std::vector<std::string> MMLabelPieces::piecesOf(MMLabelTTF* label, const std::string& text, float pieceHeight)
{
    std::vector<std::string> pieces;
    if (text.empty() || label == nullptr) return pieces;
    const mmFontDefinition def = label->_prepareTextDefinition(true);
    const float scale = MMDirector::sharedDirector()->getContentScaleFactor();
    const int width = static_cast<int>(label->getDimensions().width * scale);
    const std::u32string all = MMTextRendererLinux::decodeText(text);
    std::vector<std::u32string> lines;
    int lineHeight = 0;
    size_t from = 0;
    while (true) {
        const size_t end = all.find(U'\n', from);
        std::u32string para = all.substr(from, end == std::u32string::npos ? std::u32string::npos : end - from);
        if (!para.empty() && para.back() == U'\r') para.pop_back();
        if (!paragraphLines(para, def, width, lineHeight, lines)) {
            MMLog("MMLabelPieces: a text of %zu bytes cannot be laid out in pieces; shown as one", text.size());
            return {text};
        }
        if (end == std::u32string::npos) break;
        from = end + 1;
    }
    // Every line fits the width, so a piece of whole lines wraps as the text did.
    const size_t perPiece =
        static_cast<size_t>(std::max(1.0f, pieceHeight * scale / static_cast<float>(std::max(1, lineHeight))));
    for (size_t first = 0; first < lines.size(); first += perPiece) {
        std::u32string piece;
        for (size_t i = first; i < lines.size() && i < first + perPiece; ++i) {
            if (i > first) piece += U'\n';
            piece += lines[i];
        }
        pieces.push_back(utf8Of(piece));
    }
    return pieces;
}

} // namespace marmot
