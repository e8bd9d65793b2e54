#include "marmot/platform/linux/MMTextRendererLinux.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <tuple>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMFontLinux.h"

namespace marmot {

namespace {

// Characters that draw as nothing of their own: the joiners and variation
// selectors inside an emoji, its skin tones, the tag characters of a flag.
// Drawn as glyphs they would add a replacement mark each to the one for the
// emoji itself.
bool drawsAsNothing(char32_t c)
{
    return c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0000 && c <= 0xE0FFF);
}

std::u32string decodeUtf8(const std::string& s)
{
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c >> 5) == 0x6) { cp = c & 0x1F; n = 2; }
        else if ((c >> 4) == 0xE) { cp = c & 0x0F; n = 3; }
        else if ((c >> 3) == 0x1E) { cp = c & 0x07; n = 4; }
        else { out += U'\uFFFD'; ++i; continue; }
        if (i + n > s.size()) { out += U'\uFFFD'; break; }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) { out += U'\uFFFD'; ++i; continue; }
        i += n;
        if (drawsAsNothing(cp)) continue;
        out += cp;
    }
    return out;
}

// Punctuation that must not begin a line.
bool isClosingPunct(char32_t c)
{
    static const char32_t list[] = U"，。、！？；：）」』】》〉”’…,.!?;:)]}%";
    for (const char32_t* p = list; *p; ++p)
        if (*p == c) return true;
    return false;
}

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// What loading and rendering a glyph gives, kept per face, pixel size and glyph:
// labels are made over and over from the same few glyphs, and hinting each
// one again is most of the cost of a label. Faces stay loaded for the process,
// so a face pointer names one face for good.
struct CachedGlyph {
    bool loaded = false;  // FT_Load_Glyph succeeded
    long advance = 0;     // 26.6
    bool rendered = false;
    int left = 0;
    int top = 0;
    unsigned width = 0;
    unsigned rows = 0;
    std::vector<unsigned char> coverage;  // rows x width, top row first
};

class GlyphCache {
public:
    // The entry of a glyph, loaded (and, when asked, rendered) on first use.
    // The reference stays valid until the next call.
    const CachedGlyph& get(FT_Face face, int size, FT_UInt index, bool render)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A bound on the memory: a text using thousands of glyphs at many sizes
        // starts the cache over.
        if (m_glyphs.size() > 8192) m_glyphs.clear();
        CachedGlyph& g = m_glyphs[std::make_tuple(face, size, index)];
        if (g.loaded && (g.rendered || !render)) return g;
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return g;
        g.loaded = true;
        g.advance = face->glyph->advance.x;
        if (render && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = face->glyph->bitmap;
            g.rendered = true;
            g.left = face->glyph->bitmap_left;
            g.top = face->glyph->bitmap_top;
            g.width = bm.width;
            g.rows = bm.rows;
            g.coverage.assign(static_cast<size_t>(bm.width) * bm.rows, 0);
            for (unsigned row = 0; row < bm.rows; ++row) {
                const unsigned char* src = bm.buffer + static_cast<long>(row) * bm.pitch;
                std::memcpy(&g.coverage[static_cast<size_t>(row) * bm.width], src, bm.width);
            }
        }
        return g;
    }

private:
    std::mutex m_mutex;
    std::map<std::tuple<FT_Face, int, FT_UInt>, CachedGlyph> m_glyphs;
};

GlyphCache& glyphCache()
{
    static GlyphCache s_cache;
    return s_cache;
}

struct Fonts {
    FT_Face primary = nullptr;
    FT_Face fallback = nullptr;
    int size = 0;

    bool set(const std::string& name, int px)
    {
        primary = MMFontLinux::faceForName(name);
        fallback = MMFontLinux::fallbackFace();
        if (!primary) primary = fallback;
        if (!primary) return false;
        size = px;
        if (FT_Set_Pixel_Sizes(primary, 0, static_cast<FT_UInt>(px)) != 0) return false;
        if (fallback && fallback != primary) FT_Set_Pixel_Sizes(fallback, 0, static_cast<FT_UInt>(px));
        return true;
    }

    // The face that has a glyph for c (primary first) and the glyph index.
    // A character neither face has (an emoji in a name) draws as the
    // replacement character, which reads as "a character here", where the
    // face's own empty glyph reads as an empty box; only when neither face
    // has that either is it the primary face's empty glyph.
    FT_Face pick(char32_t c, FT_UInt& index) const
    {
        if (FT_Face face = find(c, index)) return face;
        if (FT_Face face = find(U'\uFFFD', index)) return face;
        index = 0;
        return primary;
    }

private:
    FT_Face find(char32_t c, FT_UInt& index) const
    {
        index = FT_Get_Char_Index(primary, c);
        if (index != 0) return primary;
        if (fallback && fallback != primary) {
            index = FT_Get_Char_Index(fallback, c);
            if (index != 0) return fallback;
        }
        return nullptr;
    }

public:

    // Advance in 26.6 units.
    long advance(char32_t c) const
    {
        FT_UInt index;
        FT_Face face = pick(c, index);
        return glyphCache().get(face, size, index, false).advance;
    }
};

int ceil26(long v) { return static_cast<int>((v + 63) >> 6); }

void wrapParagraph(const std::u32string& para, const Fonts& fonts, long maxWidth26, size_t maxLines,
                   std::vector<std::u32string>& lines, std::vector<long>& widths)
{
    std::vector<long> adv(para.size());
    for (size_t i = 0; i < para.size(); ++i) adv[i] = fonts.advance(para[i]);

    auto trimmedWidth = [&](size_t from, size_t to) {
        while (to > from && isSpace(para[to - 1])) --to;
        long w = 0;
        for (size_t i = from; i < to; ++i) w += adv[i];
        return std::make_pair(to, w);
    };

    size_t start = 0;
    while (true) {
        long w = 0;
        size_t lastBreak = start; // a break before this index is allowed (start = none yet)
        size_t i = start;
        for (; i < para.size(); ++i) {
            if (i > start) {
                char32_t prev = para[i - 1], cur = para[i];
                bool canBreak = (isSpace(prev) && !isSpace(cur)) ||
                                ((MMTextRendererLinux::isIdeographic(cur) || MMTextRendererLinux::isIdeographic(prev)) &&
                                 !isClosingPunct(cur) && !isSpace(cur));
                if (canBreak) lastBreak = i;
            }
            if (maxWidth26 > 0 && w + adv[i] > maxWidth26 && !isSpace(para[i]) && i > start) {
                break;
            }
            w += adv[i];
        }
        if (i >= para.size()) {
            auto t = trimmedWidth(start, para.size());
            lines.push_back(para.substr(start, t.first - start));
            widths.push_back(t.second);
            return;
        }
        size_t end = lastBreak > start ? lastBreak : i;
        auto t = trimmedWidth(start, end);
        lines.push_back(para.substr(start, t.first - start));
        widths.push_back(t.second);
        if (lines.size() >= maxLines) return;
        start = end;
        while (start < para.size() && isSpace(para[start])) ++start;
        if (start >= para.size()) return;
    }
}

// Coverage masks are W × H bytes; the glyph's rows are `pitch` bytes apart.
void blit(std::vector<float>& mask, int W, int H, const unsigned char* buffer, unsigned width, unsigned rows,
          long pitch, int left, int top)
{
    for (unsigned row = 0; row < rows; ++row) {
        int y = top + static_cast<int>(row);
        if (y < 0 || y >= H) continue;
        const unsigned char* src = buffer + static_cast<long>(row) * pitch;
        for (unsigned col = 0; col < width; ++col) {
            int x = left + static_cast<int>(col);
            if (x < 0 || x >= W) continue;
            float v = src[col] / 255.0f;
            float& d = mask[static_cast<size_t>(y) * W + x];
            d = std::min(1.0f, d + v * (1.0f - d));
        }
    }
}

void boxBlur(std::vector<float>& m, int W, int H, int r)
{
    if (r <= 0) return;
    std::vector<float> tmp(m.size());
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            float s = 0;
            for (int k = -r; k <= r; ++k) {
                int xx = x + k;
                if (xx >= 0 && xx < W) s += m[static_cast<size_t>(y) * W + xx];
            }
            tmp[static_cast<size_t>(y) * W + x] = s / (2 * r + 1);
        }
    }
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            float s = 0;
            for (int k = -r; k <= r; ++k) {
                int yy = y + k;
                if (yy >= 0 && yy < H) s += tmp[static_cast<size_t>(yy) * W + x];
            }
            m[static_cast<size_t>(y) * W + x] = s / (2 * r + 1);
        }
    }
}

// One picture's pixel of coverage `mask` in colour (r, g, b) at opacity `a`
// over the premultiplied pixel d.
inline void over(float* d, float mask, float r, float g, float b, float a)
{
    float c = mask * a;
    if (c <= 0) return;
    float keep = 1.0f - c;
    d[0] = r * c + d[0] * keep;
    d[1] = g * c + d[1] * keep;
    d[2] = b * c + d[2] * keep;
    d[3] = c + d[3] * keep;
}

} // namespace

std::u32string MMTextRendererLinux::decodeText(const std::string& text)
{
    return decodeUtf8(text);
}

bool MMTextRendererLinux::isBreakingSpace(char32_t c)
{
    return isSpace(c);
}

bool MMTextRendererLinux::isIdeographic(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) ||   // CJK radicals, kana, ideographs, punctuation
           (c >= 0xAC00 && c <= 0xD7AF) ||   // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||   // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||   // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);   // extension planes
}

namespace {

// The lines of `text` wrapped at `maxWidth`, cut to `maxHeight`; `bounded`:
// only those a picture of at most kMaxSide pixels down holds.
bool layOut(const std::string& text, const std::string& fontName, int fontSize, int maxWidth, int maxHeight,
            bool bounded, MMTextRendererLinux::Layout& out)
{
    out = MMTextRendererLinux::Layout();
    if (fontSize <= 0) return false;
    Fonts fonts;
    if (!fonts.set(fontName, fontSize)) return false;
    const FT_Size_Metrics& m = fonts.primary->size->metrics;
    out.lineHeight = ceil26(m.height);
    out.ascender = ceil26(m.ascender);

    std::u32string all = decodeUtf8(text);
    std::vector<long> widths;
    // No picture is taller than kMaxSide: the lines below it are not laid out.
    const size_t maxLines = bounded
                                ? static_cast<size_t>(MMTextRendererLinux::kMaxSide / std::max(1, out.lineHeight)) + 1
                                : std::numeric_limits<size_t>::max();
    size_t from = 0;
    while (out.lines.size() < maxLines) {
        size_t nl = all.find(U'\n', from);
        std::u32string para = all.substr(from, nl == std::u32string::npos ? std::u32string::npos : nl - from);
        if (!para.empty() && para.back() == U'\r') para.pop_back();
        wrapParagraph(para, fonts, maxWidth > 0 ? static_cast<long>(maxWidth) * 64 : 0, maxLines, out.lines, widths);
        if (nl == std::u32string::npos) break;
        from = nl + 1;
    }
    if (maxHeight > 0 && out.lineHeight > 0) {
        size_t fit = std::max<size_t>(1, static_cast<size_t>(maxHeight / out.lineHeight));
        if (out.lines.size() > fit) {
            out.lines.resize(fit);
            widths.resize(fit);
        }
    }
    long widest = 0;
    for (long w : widths) {
        widest = std::max(widest, w);
        out.lineWidths.push_back(ceil26(w));
    }
    out.width = ceil26(widest);
    out.height = static_cast<int>(out.lines.size()) * out.lineHeight;
    return true;
}

}  // namespace

bool MMTextRendererLinux::layout(const std::string& text, const std::string& fontName, int fontSize, int maxWidth,
                                 int maxHeight, Layout& out)
{
    return layOut(text, fontName, fontSize, maxWidth, maxHeight, true, out);
}

bool MMTextRendererLinux::wrapAll(const std::string& text, const std::string& fontName, int fontSize, int maxWidth,
                                  Layout& out)
{
    return layOut(text, fontName, fontSize, maxWidth, 0, false, out);
}

bool MMTextRendererLinux::render(const Request& req, Bitmap& out)
{
    out = Bitmap();
    int maxW = req.width > 0 ? req.width : INT_MAX;
    int maxH = req.height > 0 ? req.height : INT_MAX;
    Layout lay;
    if (!layout(req.text, req.fontName, req.fontSize, maxW == INT_MAX ? 0 : maxW, maxH == INT_MAX ? 0 : maxH, lay))
        return false;

    int vAlign = (req.align >> 4) & 0x0F;
    int hAlign = req.align & 0x0F;

    int startV = 0;
    if (req.height > lay.height) {
        if (vAlign == 1) startV = 0;
        else if (vAlign == 3) startV = (req.height - lay.height) / 2;
        else startV = req.height - lay.height;
    }
    int boxW = (req.width != 0 && req.width > lay.width) ? req.width : lay.width;
    int boxH = (req.height != 0 && req.height > lay.height) ? req.height : lay.height;

    float base = req.stroke ? std::ceil(req.strokeSize) : 0.0f;
    float hMargin = base, vMargin = base;
    if (req.shadow) {
        hMargin = std::max(base, std::fabs(req.shadowOffsetX));
        vMargin = std::max(base, std::fabs(req.shadowOffsetY));
    }
    // Past the bounds the picture keeps its top left: the first lines, each
    // as far as it fits.
    const long long wide = static_cast<long long>(boxW + hMargin);
    if (wide <= 0) return false;
    const int W = static_cast<int>(std::min<long long>(wide, kMaxSide));
    const int H = static_cast<int>(
        std::min<long long>({static_cast<long long>(boxH + vMargin), kMaxSide, kMaxPixels / W}));
    if (H <= 0) return false;

    // Text rectangle in rows from the top (the original's flipped context).
    int rectX = req.shadowOffsetX < 0 ? static_cast<int>(hMargin) : 0;
    int rectY = static_cast<int>(vMargin) + (req.shadowOffsetY > 0 ? startV : startV - static_cast<int>(vMargin));
    if (!req.shadow) rectY = startV;
    int rectW = W - static_cast<int>(hMargin);
    out.textX = rectX;
    out.textY = rectY;

    Fonts fonts;
    if (!fonts.set(req.fontName, req.fontSize)) return false;

    size_t n = static_cast<size_t>(W) * H;
    std::vector<float> fill(n, 0.0f), strokeMask;
    FT_Stroker stroker = nullptr;
    if (req.stroke && req.strokeSize > 0) {
        strokeMask.assign(n, 0.0f);
        FT_Face anyFace = fonts.primary;
        if (FT_Stroker_New(anyFace->glyph->library, &stroker) == 0) {
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(req.strokeSize * 32.0f), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
        } else {
            stroker = nullptr;
        }
    }

    for (size_t li = 0; li < lay.lines.size(); ++li) {
        int lineW = lay.lineWidths[li];
        int x0 = rectX;
        if (hAlign == 2) x0 += rectW - lineW;
        else if (hAlign == 3) x0 += (rectW - lineW) / 2;
        int baseline = rectY + lay.ascender + static_cast<int>(li) * lay.lineHeight;
        // Lines below the picture, and what lies past its right side, draw nothing.
        if (baseline - lay.ascender >= H) break;
        long pen = static_cast<long>(x0) * 64;
        for (char32_t c : lay.lines[li]) {
            FT_UInt index;
            FT_Face face = fonts.pick(c, index);
            int penX = static_cast<int>((pen + 32) >> 6);
            if (penX >= W) break;
            if (stroker) {
                if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
                    FT_Glyph glyph = nullptr;
                    if (FT_Get_Glyph(face->glyph, &glyph) == 0) {
                        if (FT_Glyph_Stroke(&glyph, stroker, 1) == 0 &&
                            FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                            FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
                            blit(strokeMask, W, H, bg->bitmap.buffer, bg->bitmap.width, bg->bitmap.rows,
                                 bg->bitmap.pitch, penX + bg->left, baseline - bg->top);
                        }
                        FT_Done_Glyph(glyph);
                    }
                }
            }
            const CachedGlyph& g = glyphCache().get(face, fonts.size, index, true);
            if (!g.loaded) continue;
            if (g.rendered) {
                blit(fill, W, H, g.coverage.data(), g.width, g.rows, static_cast<long>(g.width), penX + g.left,
                     baseline - g.top);
            }
            pen += g.advance;
        }
    }
    if (stroker) FT_Stroker_Done(stroker);

    std::vector<float> shadowMask;
    if (req.shadow) {
        // The platform's default shadow: black at one third opacity; a positive
        // vertical offset moves it up.
        shadowMask.assign(n, 0.0f);
        int dx = static_cast<int>(std::lround(req.shadowOffsetX));
        int dy = -static_cast<int>(std::lround(req.shadowOffsetY));
        for (int y = 0; y < H; ++y) {
            int sy = y - dy;
            if (sy < 0 || sy >= H) continue;
            for (int x = 0; x < W; ++x) {
                int sx = x - dx;
                if (sx < 0 || sx >= W) continue;
                shadowMask[static_cast<size_t>(y) * W + x] = fill[static_cast<size_t>(sy) * W + sx];
            }
        }
        int r = static_cast<int>(std::ceil(req.shadowBlur / 2.0f));
        boxBlur(shadowMask, W, H, r);
        boxBlur(shadowMask, W, H, r);
    }

    // Stroke, then shadow, then the letters, each over what is under it,
    // pixel by pixel into the picture.
    out.width = W;
    out.height = H;
    out.rgba.resize(n * 4);
    for (size_t i = 0; i < n; ++i) {
        float d[4] = {0, 0, 0, 0};
        if (!strokeMask.empty()) over(d, strokeMask[i], req.strokeColor[0], req.strokeColor[1], req.strokeColor[2], 1.0f);
        if (!shadowMask.empty()) over(d, shadowMask[i], 0, 0, 0, 1.0f / 3.0f);
        over(d, fill[i], req.tint[0], req.tint[1], req.tint[2], 1.0f);
        for (int k = 0; k < 4; ++k) {
            float v = d[k] * 255.0f + 0.5f;
            out.rgba[i * 4 + k] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
    return true;
}

} // namespace marmot
