// The letters of the small icons a player reads by their letter alone: the
// stat icons of the equipment, magic item and companion screens (饰, 武, 防,
// 宝) and the secret arts' badges under the battle's cards (疾, 太, 七, ...),
// painted from their art descriptions as the build paints the sheets. At
// full size the letter fills most of the icon's inside and stands out from
// the icon's face as text must.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"
#include "tools/resourcekit/ArtDescription.h"
#include "tools/resourcekit/ArtPainter.h"

namespace {

using marmot::tools::ArtColor;
using marmot::tools::ArtDescription;
using marmot::tools::ArtFrame;

double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(int r, int g, int b)
{
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

ArtDescription readArt(const std::string& relative)
{
    std::ifstream in(marmot::test::sourceDir() + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    ArtDescription art;
    std::string error;
    EXPECT_TRUE(marmot::tools::parseArt(text.str(), relative, art, error)) << error;
    return art;
}

TEST(IconLetters, StatIconsAndSkillBadgesReadAtFullSize)
{
    const struct {
        const char* art;
        std::vector<std::string> frames;
    } sheets[] = {
        {"res/image/ui/common/commonUI.art.d/pictures.art", {"ft_001.png", "ft_003.png", "ft_005.png", "ft_006.png"}},
        {"res/image/ui/fight/fightRes.art",
         {"mifa001.png", "mifa002.png", "mifa003.png", "mifa004.png", "mifa005.png", "mifa006.png", "mifa007.png",
          "mifa008.png", "mifa009.png", "mifa010.png", "mifa011.png", "mifa012.png", "mifa013.png", "mifa014.png",
          "mifa015.png"}},
    };
    for (const auto& sheet : sheets) {
        const ArtDescription art = readArt(sheet.art);
        for (const std::string& name : sheet.frames) {
            SCOPED_TRACE(name);
            auto found = std::find_if(art.frames.begin(), art.frames.end(),
                                      [&](const ArtFrame& f) { return f.name == name; });
            ASSERT_NE(found, art.frames.end());
            const ArtFrame& frame = *found;
            const std::vector<uint8_t> rgba = marmot::tools::paintFrame(frame);
            ASSERT_EQ(rgba.size(), static_cast<size_t>(frame.width) * frame.height * 4);
            // The letter: the pixels inside the rim that stand out from the
            // face (by 2:1 or more), over the face's colour.
            const ArtColor face = frame.fill;
            const double faceLight = luminance(face.r, face.g, face.b);
            const float inner = std::min(frame.width, frame.height) / 2.0f - frame.borderWidth - 1.5f;
            int top = frame.height, bottom = -1;
            std::vector<double> letter;
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x) {
                    const float dx = x + 0.5f - frame.width / 2.0f, dy = y + 0.5f - frame.height / 2.0f;
                    if (std::sqrt(dx * dx + dy * dy) > inner) continue;
                    const uint8_t* p = &rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
                    const double c = contrast(luminance(p[0], p[1], p[2]), faceLight);
                    if (c < 2.0) continue;
                    letter.push_back(c);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            ASSERT_FALSE(letter.empty()) << "no letter on the icon";
            EXPECT_GE(bottom - top + 1, frame.height * 0.45) << "the letter is " << bottom - top + 1
                                                              << " pixels high on an icon of " << frame.height;
            // The letter's strokes (its 90th percentile, not its smoothed edges).
            std::sort(letter.begin(), letter.end());
            const double strokes = letter[letter.size() * 9 / 10];
            EXPECT_GE(strokes, 4.5) << "the letter stands out " << strokes << ":1 from the face";
        }
    }
}

}  // namespace

// A label drawn into a picture with an outline has an outline that stands out
// from its letters (3:1), or none: an outline of nearly the letters' colour
// only widens their strokes, and they read as smeared (the temple ghost's
// bubble had dark letters in a black outline).
TEST(IconLetters, OutlinesStandOutFromTheirLetters)
{
    namespace fs = std::filesystem;
    int frames = 0;
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(marmot::test::sourceDir() + "/res")) {
        if (!file.is_regular_file() || file.path().extension() != ".art") continue;
        const std::string relative = fs::relative(file.path(), marmot::test::sourceDir()).string();
        for (const ArtFrame& frame : readArt(relative).frames) {
            if (frame.label.empty() || frame.labelOutline.none()) continue;
            ++frames;
            const ArtColor& letters = frame.labelColor;
            const ArtColor& outline = frame.labelOutline;
            const double ratio =
                contrast(luminance(letters.r, letters.g, letters.b), luminance(outline.r, outline.g, outline.b));
            EXPECT_GE(ratio, 3.0) << relative << ": " << frame.name << " (\"" << frame.label
                                  << "\"): its outline stands out " << ratio << ":1 from its letters";
        }
    }
    EXPECT_GT(frames, 0) << "no outlined label found under res/";
}
