/*
 * Turns the text form of an art description into frames, fonts and atlases, one line at a time.
 * Each line is cut into words with quotes resolved, its first word picks the kind, and the
 * remaining words are key=value attributes that small parsers check for form and range. Rules that
 * involve several attributes are checked once the whole line has been read, so attributes may come
 * in any order. Results are added to the description passed in, which lets several files build up
 * one description. The first fault ends the parse with a "file:line: why" message.
 */
#include "tools/resourcekit/ArtDescription.h"

#include <cstdlib>
#include <set>
#include <sstream>

namespace marmot {
namespace tools {

namespace {

// Accepts the text only if all of it is a number within the inclusive range, and leaves the output
// alone otherwise. "12px" fails because strtol stops at the "p". A number too large for a long
// comes back as the largest long, which is above the limits used here and so is refused too.
bool parseInt(const std::string& text, int& out, int low, int high)
{
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

// Splits at the first "x", and both halves share one range: "120x40" gives 120 and 40, while
// "120x40x2" fails on the rest "40x2". The width may already be set when the height fails, so a
// caller must drop the result on false.
bool parseSize(const std::string& text, int& w, int& h, int low, int high)
{
    const size_t x = text.find('x');
    return x != std::string::npos && parseInt(text.substr(0, x), w, low, high) &&
           parseInt(text.substr(x + 1), h, low, high);
}

// Fills the array in the order left, top, right, bottom, which the checks in parseArt() rely on.
// An empty part, as in "1,,3,4", fails in parseInt(). The upper limit is only a coarse one; the
// frame's real size is compared later.
bool parseInsets(const std::string& text, int (&out)[4])
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) parts.push_back(part);
    if (parts.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        if (!parseInt(parts[i], out[i], 0, 4096)) return false;
    }
    return true;
}

// Names match exactly, in lower case. A new shape needs an entry in this table and a mention in
// the message in frameAttribute().
bool parseShape(const std::string& text, ArtShape& out)
{
    static const struct {
        const char* name;
        ArtShape shape;
    } shapes[] = {{"rect", ArtShape::Rect},
                  {"round", ArtShape::Round},
                  {"circle", ArtShape::Circle},
                  {"hexagon", ArtShape::Hexagon},
                  {"diamond", ArtShape::Diamond},
                  {"arrow", ArtShape::Arrow}};
    for (const auto& s : shapes) {
        if (text == s.name) {
            out = s.shape;
            return true;
        }
    }
    return false;
}

bool parseFigure(const std::string& text, ArtFigure& out)
{
    if (text == "bust") out = ArtFigure::Bust;
    else if (text == "dot") out = ArtFigure::Dot;
    else if (text == "none") out = ArtFigure::None;
    else return false;
    return true;
}

// Gives -1 for anything that isn't a hex digit, so the caller can test the sign before it combines
// two digits.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Applies one key=value attribute to a frame; the message says what was wrong.
bool frameAttribute(ArtFrame& f, const std::string& key, const std::string& value, std::string& why)
{
    // Each branch returns true as soon as its value parses. Otherwise it sets the reason and falls
    // through to the single "return false" at the end.
    if (key == "size") {
        if (parseSize(value, f.width, f.height, 1, 2048)) return true;
        why = "size must be WxH, 1 to 2048";
    } else if (key == "shape") {
        if (parseShape(value, f.shape)) return true;
        why = "shape must be rect, round, circle, hexagon, diamond or arrow";
    } else if (key == "fill") {
        if (parseArtColor(value, f.fill)) return true;
        why = "colour must be #RRGGBB, #RRGGBBAA or none";
    } else if (key == "border") {
        if (parseArtColor(value, f.border)) return true;
        why = "colour must be #RRGGBB, #RRGGBBAA or none";
    } else if (key == "border-width") {
        if (parseInt(value, f.borderWidth, 0, 256)) return true;
        why = "border-width must be 0 to 256";
    } else if (key == "radius") {
        if (parseInt(value, f.radius, 0, 1024)) return true;
        why = "radius must be 0 to 1024";
    } else if (key == "label") {
        // Any text will do, even an empty one. It can hold blanks and line breaks, since
        // splitArtWords() has already resolved quotes and "\n".
        f.label = value;
        return true;
    } else if (key == "label-color") {
        if (parseArtColor(value, f.labelColor)) return true;
        why = "colour must be #RRGGBB, #RRGGBBAA or none";
    } else if (key == "label-outline") {
        if (parseArtColor(value, f.labelOutline)) return true;
        why = "colour must be #RRGGBB, #RRGGBBAA or none";
    } else if (key == "label-size") {
        if (parseInt(value, f.labelSize, 0, 512)) return true;
        why = "label-size must be 0 to 512";
    } else if (key == "figure") {
        if (parseFigure(value, f.figure)) return true;
        why = "figure must be bust, dot or none";
    } else if (key == "figure-color") {
        if (parseArtColor(value, f.figureColor)) return true;
        why = "colour must be #RRGGBB, #RRGGBBAA or none";
    } else if (key == "insets") {
        if (parseInsets(value, f.insets)) {
            // Records that insets were given at all, since only then does parseArt() check that
            // they leave a centre.
            f.hasInsets = true;
            return true;
        }
        why = "insets must be four numbers L,T,R,B";
    } else if (key == "margin") {
        if (parseInsets(value, f.margins)) return true;
        why = "margin must be four numbers L,T,R,B";
    } else {
        why = "unknown attribute \"" + key + "\"";
    }
    return false;
}

// Follows the same contract as frameAttribute(): true when the value was taken, otherwise false
// with the reason set.
bool glyphAttribute(ArtGlyphs& g, const std::string& key, const std::string& value, std::string& why)
{
    if (key == "chars") {
        g.chars = value;
        if (!value.empty()) return true;
        why = "chars must not be empty";
    } else if (key == "size") {
        if (parseInt(value, g.size, 4, 256)) return true;
        why = "size must be 4 to 256";
    } else if (key == "cell") {
        if (parseSize(value, g.cellWidth, g.cellHeight, 1, 512)) return true;
        why = "cell must be WxH, 1 to 512";
    } else if (key == "color") {
        if (parseArtColor(value, g.color)) return true;
        why = "colour must be #RRGGBB, #RRGGBBAA or none";
    } else if (key == "outline") {
        if (parseArtColor(value, g.outline)) return true;
        why = "colour must be #RRGGBB, #RRGGBBAA or none";
    } else {
        why = "unknown attribute \"" + key + "\"";
    }
    return false;
}

// Cuts at the first "=", so the value may contain more of them: "label=a=b" gives the key "label"
// and the value "a=b". An empty value passes and is left to the attribute's own parser, but an
// empty key is refused.
bool splitAttribute(const std::string& word, std::string& key, std::string& value)
{
    const size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    key = word.substr(0, eq);
    value = word.substr(eq + 1);
    return true;
}

} // namespace

// Changes the output only on success. "#3366CC" becomes 51, 102, 204 with alpha 255, and "none"
// becomes fully transparent black.
bool parseArtColor(const std::string& text, ArtColor& out)
{
    if (text == "none") {
        out = ArtColor{0, 0, 0, 0};
        return true;
    }
    // These two lengths keep the loop below in bounds: it reads digits in pairs from index 1, and
    // the last pair ends exactly at index 6 or 8.
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    // Alpha starts at 255 so that the six-digit form is opaque; the eight-digit form overwrites it
    // with its fourth pair.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        const int hi = hexDigit(text[i]);
        const int lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[k] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = ArtColor{bytes[0], bytes[1], bytes[2], bytes[3]};
    return true;
}

// Cuts at blanks outside double quotes and drops the quotes themselves. A quote may open in the
// middle of a word, so label="Game Over" becomes the single word: label=Game Over.
bool splitArtWords(const std::string& line, std::vector<std::string>& words, std::string& error)
{
    words.clear();
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a backslash takes the next character as it is, apart from "n", which
            // becomes a line break. This is how a label can hold a double quote or a backslash.
            // Outside quotes a backslash is an ordinary character.
            if (c == '\\' && i + 1 < line.size()) {
                const char n = line[++i];
                word += (n == 'n') ? '\n' : n;
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '"') {
            quoted = true;
            // Set at the opening quote and not at the first character after it, so that "" still
            // counts as a word, though an empty one.
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        error = "unclosed double quote";
        return false;
    }
    // A line that doesn't end in a blank still has its last word pending here.
    if (inWord) words.push_back(word);
    return true;
}

// Adds to the description without clearing it, so it can be called once for each file. After a
// failure the description holds whatever was read before the fault, and the caller should not
// build from it.
bool parseArt(const std::string& text, const std::string& sourceName, ArtDescription& into, std::string& error)
{
    // Starts with the frames already present, so a name used in an earlier file is caught as well
    // as one repeated in this file.
    std::set<std::string> names;
    for (const ArtFrame& f : into.frames) names.insert(f.name);

    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string where = sourceName + ":" + std::to_string(lineNo);
        std::vector<std::string> words;
        std::string why;
        if (!splitArtWords(line, words, why)) {
            error = where + ": " + why;
            return false;
        }
        // Only a "#" at the start of the first word makes a comment, which leaves colours such as
        // fill=#FF0000 alone. Reading the first character of an empty quoted word is defined and
        // gives a zero, so such a line goes on to the unknown line error.
        if (words.empty() || words[0][0] == '#') continue;

        const std::string& kind = words[0];
        std::string key, value;
        if (kind == "sheet") {
            // The flag lives in the description, so the limit of one "sheet" line holds across all
            // files parsed into it.
            if (into.hasSheetLine) {
                error = where + ": a second \"sheet\" line (one per sheet)";
                return false;
            }
            into.hasSheetLine = true;
            for (size_t i = 1; i < words.size(); ++i) {
                // A word without "=", an unknown key and a value out of range all end with ok
                // false and share one message.
                bool ok = splitAttribute(words[i], key, value);
                if (ok && key == "format") ok = parseInt(value, into.format, 0, 3);
                else if (ok && key == "padding") ok = parseInt(value, into.padding, 0, 64);
                else if (ok && key == "max") ok = parseInt(value, into.maxSize, 16, 8192);
                else ok = false;
                if (!ok) {
                    error = where + ": bad sheet attribute \"" + words[i] + "\" (format=0..3, padding=, max=)";
                    return false;
                }
            }
        } else if (kind == "frame") {
            // A word with "=" in the name's place means that the name was left out, as in "frame
            // size=10x10".
            if (words.size() < 2 || words[1].find('=') != std::string::npos) {
                error = where + ": \"frame\" needs a name first";
                return false;
            }
            ArtFrame f;
            f.name = words[1];
            f.where = where;
            for (size_t i = 2; i < words.size(); ++i) {
                if (!splitAttribute(words[i], key, value)) {
                    error = where + ": \"" + words[i] + "\" is not key=value";
                    return false;
                }
                if (!frameAttribute(f, key, value, why)) {
                    error = where + ": " + why;
                    return false;
                }
            }
            // A size is at least 1 when given, so a width of zero means that the line had none.
            if (f.width == 0) {
                error = where + ": frame \"" + f.name + "\" has no size=WxH";
                return false;
            }
            // The centre needs at least one pixel each way. Left and right insets of 10 are
            // refused at a width of 20, while a width of 21 leaves a centre one pixel wide.
            if (f.hasInsets && (f.insets[0] + f.insets[2] >= f.width || f.insets[1] + f.insets[3] >= f.height)) {
                error = where + ": insets of \"" + f.name + "\" leave no centre";
                return false;
            }
            if (f.margins[0] + f.margins[2] >= f.width || f.margins[1] + f.margins[3] >= f.height) {
                error = where + ": the margin of \"" + f.name + "\" leaves nothing to draw";
                return false;
            }
            // The insert reports false when the name is already in the set, so one call both
            // checks and records it.
            if (!names.insert(f.name).second) {
                error = where + ": frame \"" + f.name + "\" is described twice";
                return false;
            }
            into.frames.push_back(f);
        } else if (kind == "font" || kind == "atlas") {
            // Any number of these lines is accepted here; the builders in ArtBuilder.cpp decide
            // how many suit the output.
            ArtGlyphs g;
            g.where = where;
            for (size_t i = 1; i < words.size(); ++i) {
                if (!splitAttribute(words[i], key, value)) {
                    error = where + ": \"" + words[i] + "\" is not key=value";
                    return false;
                }
                if (!glyphAttribute(g, key, value, why)) {
                    error = where + ": " + why;
                    return false;
                }
            }
            if (g.chars.empty()) {
                error = where + ": \"" + kind + "\" needs chars=";
                return false;
            }
            // Only an atlas must have a cell size, because the width of its strip is worked out
            // from it. A font line may leave it out.
            if (kind == "atlas" && g.cellWidth == 0) {
                error = where + ": \"atlas\" needs cell=WxH";
                return false;
            }
            (kind == "font" ? into.fonts : into.atlases).push_back(g);
        } else {
            error = where + ": unknown line \"" + kind + "\" (sheet, frame, font, atlas)";
            return false;
        }
    }
    return true;
}

} // namespace tools
} // namespace marmot
