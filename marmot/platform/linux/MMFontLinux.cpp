/*
 * Turns a font name into an opened FreeType face in three steps: typefaceName strips folder and
 * extension, match asks fontconfig for the best installed file, and openFace opens that file. The
 * results of the last two steps are cached in function statics for the life of the process, so a
 * name is matched once and a file is opened once. The statics have no lock of their own. When the
 * chosen file cannot be opened, faceForName hands out the shared sans-serif fallback face instead.
 */
#include "marmot/platform/linux/MMFontLinux.h"

#include <cstdlib>
#include <map>
#include <utility>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "marmot/platform/MMCommon.h"

namespace marmot {

namespace {

// The game's typefaces exist only on the original devices; these aliases send
// them (and the common system names) to fonts that cover Chinese.
const char* kAliases =
    "<?xml version=\"1.0\"?>\n"
    "<fontconfig>\n"
    "  <alias binding=\"same\"><family>HYLingXinJ</family>"
    "<prefer><family>WenQuanYi Micro Hei</family><family>Noto Sans CJK SC</family></prefer></alias>\n"
    "  <alias binding=\"same\"><family>FZCuYuan-M03S</family>"
    "<prefer><family>WenQuanYi Micro Hei</family><family>Noto Sans CJK SC</family></prefer></alias>\n"
    "  <alias binding=\"same\"><family>DFPYuanW5-GB</family>"
    "<prefer><family>WenQuanYi Micro Hei</family><family>Noto Sans CJK SC</family></prefer></alias>\n"
    "  <alias binding=\"same\"><family>STHeitiSC-Medium</family>"
    "<prefer><family>WenQuanYi Micro Hei</family><family>Noto Sans CJK SC</family></prefer></alias>\n"
    "  <alias binding=\"same\"><family>宋体</family>"
    "<prefer><family>WenQuanYi Micro Hei</family><family>Noto Sans CJK SC</family></prefer></alias>\n"
    "  <alias binding=\"same\"><family>Helvetica</family>"
    "<prefer><family>WenQuanYi Micro Hei</family><family>DejaVu Sans</family></prefer></alias>\n"
    "  <alias binding=\"same\"><family>Arial</family>"
    "<prefer><family>WenQuanYi Micro Hei</family><family>DejaVu Sans</family></prefer></alias>\n"
    "</fontconfig>\n";

// The one FreeType instance that the faces belong to. s_tried is set before the attempt, so a
// failed start is logged once and later calls get null at once.
FT_Library library()
{
    static FT_Library s_library = nullptr;
    static bool s_tried = false;
    if (!s_tried) {
        s_tried = true;
        if (FT_Init_FreeType(&s_library) != 0) {
            MMLog("MMFont: FreeType failed to initialise");
            s_library = nullptr;
        }
    }
    return s_library;
}

// The aliases must be in the configuration before the first match, so match() reaches fontconfig
// only through here. A failed parse is logged and matching goes on with the system's own rules.
FcConfig* config()
{
    static FcConfig* s_config = nullptr;
    if (!s_config) {
        FcInit();
        // fontconfig keeps its caches in memory that only FcFini returns.
        std::atexit([] { FcFini(); });
        s_config = FcConfigGetCurrent();
        if (!FcConfigParseAndLoadFromMemory(s_config, reinterpret_cast<const FcChar8*>(kAliases), FcTrue)) {
            MMLog("MMFont: font aliases not loaded");
        }
    }
    return s_config;
}

// fontconfig match for a family name; Chinese coverage is asked for so an
// unknown name lands on a font that can show the game's texts.
std::pair<std::string, int> match(const std::string& family)
{
    FcConfig* cfg = config();
    FcPattern* pattern = FcPatternCreate();
    // An empty name adds no family, which leaves the language request to pick the font.
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    // fontconfig wants both substitutions done before FcFontMatch: the first applies the rules,
    // aliases included, and the second fills in the properties still unset.
    FcConfigSubstitute(cfg, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(cfg, pattern, &result);
    std::pair<std::string, int> out;
    if (found) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
            // The string belongs to the found pattern, so it is copied before the pattern is
            // destroyed.
            out.first = reinterpret_cast<const char*>(file);
        }
        // A collection file holds several faces and the index says which one; it stays 0 when
        // fontconfig gives none.
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) out.second = index;
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
    return out;
}

// Keyed by file and index, so two names that resolve to the same font share one face. Failures are
// stored as null too, and a file that cannot be opened is neither retried nor logged again.
FT_Face openFace(const std::pair<std::string, int>& file)
{
    static std::map<std::pair<std::string, int>, FT_Face> s_faces;
    if (file.first.empty()) return nullptr;
    auto it = s_faces.find(file);
    if (it != s_faces.end()) return it->second;
    FT_Face face = nullptr;
    FT_Library lib = library();
    if (!lib || FT_New_Face(lib, file.first.c_str(), file.second, &face) != 0) {
        MMLog("MMFont: cannot open font file %s", file.first.c_str());
        face = nullptr;
    }
    s_faces[file] = face;
    return face;
}

std::map<std::string, std::pair<std::string, int>>& nameCache()
{
    static std::map<std::string, std::pair<std::string, int>> s_cache;
    return s_cache;
}

// The returned reference stays good because map entries do not move when others are added and
// nothing here erases them.
const std::pair<std::string, int>& fileFor(const std::string& fontName)
{
    auto& cache = nameCache();
    auto it = cache.find(fontName);
    if (it == cache.end()) {
        it = cache.emplace(fontName, match(MMFontLinux::typefaceName(fontName))).first;
    }
    return it->second;
}

} // namespace

std::string MMFontLinux::typefaceName(const std::string& fontName)
{
    std::string name = fontName;
    size_t slash = name.find_last_of('/');
    // The folder goes first, so a dot in a folder name cannot cut the result: "a.b/c" gives "c". A
    // leading dot is no extension, so ".ttf" stays whole.
    if (slash != std::string::npos) name = name.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return name;
}

std::string MMFontLinux::fileForName(const std::string& fontName)
{
    return fileFor(fontName).first;
}

FT_Face MMFontLinux::faceForName(const std::string& fontName)
{
    FT_Face face = openFace(fileFor(fontName));
    return face ? face : fallbackFace();
}

FT_Face MMFontLinux::fallbackFace()
{
    // Matched and opened on the first call only; if that fails, the null is kept too.
    static FT_Face s_face = openFace(match("sans-serif"));
    return s_face;
}

} // namespace marmot
