/*
 * Builds, fills and tears down the three on-screen statistics labels, which share one texture
 * decoded from the built-in font image. The caller owns the label pointers and passes them into
 * each call; nothing is stored here. createLabels comes first, setTexts may then run as often as
 * needed, and discardLabels must precede another createLabels, which overwrites the pointers
 * without releasing them.
 */
#include "marmot/label_nodes/MMStatsLabels.h"

#include <cstdio>

#include "marmot/MMFPSImages.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelAtlas.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/MMImage.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"

namespace marmot {
namespace stats {

const char* const kStatsTextureKey = "mm_fps_images";

void discardLabels(MMNode** fps, MMNode** spf, MMNode** draws)
{
    // Read before the releases, because those null the pointers.
    bool existed = *fps && *spf;
    MM_SAFE_RELEASE_NULL(*fps);
    MM_SAFE_RELEASE_NULL(*spf);
    MM_SAFE_RELEASE_NULL(*draws);
    if (existed) {
        MMTextureCache::sharedTextureCache()->removeTextureForKey(kStatsTextureKey);
        MMFileUtils::sharedFileUtils()->purgeCachedEntries();
    }
}

namespace {

// Returns a label holding its creation reference, which the caller must release, or null when
// initialisation fails.
MMLabelAtlas* makeLabel(const char* text, MMTexture2D* texture, float scale, const MMPoint& position)
{
    MMLabelAtlas* label = new MMLabelAtlas();
    // The font is measured in pixels whatever the screen's scale.
    label->setIgnoreContentScaleFactor(true);
    if (!label->initWithString(text, texture, 12, 32, '.')) {
        label->release();
        return nullptr;
    }
    label->setScale(scale);
    label->setPosition(position);
    return label;
}

} // namespace

bool createLabels(float designHeight, const MMPoint& origin, MMNode** fps, MMNode** spf, MMNode** draws)
{
    *fps = *spf = *draws = nullptr;
    // The default pixel format is shared by all textures, so it is saved here and put back on both
    // the failure and the normal path.
    MMTexture2DPixelFormat currentFormat = MMTexture2D::defaultAlphaPixelFormat();
    MMTexture2D::setDefaultAlphaPixelFormat(kMMTexture2DPixelFormat_RGBA4444);

    MMImage* image = new MMImage();
    bool ok = image->initWithImageData(const_cast<unsigned char*>(mm_fps_images_png),
                                       static_cast<int>(mm_fps_images_len()), MMImage::kFmtPng);
    MMTexture2D* texture = ok ? MMTextureCache::sharedTextureCache()->addUIImage(image, kStatsTextureKey) : nullptr;
    image->release();
    if (!texture) {
        MMTexture2D::setDefaultAlphaPixelFormat(currentFormat);
        return false;
    }

    // A design height of 640 gives scale 2, so the rows sit 0, 34 and 68 above the origin.
    float scale = designHeight / 320.0f;
    MMLabelAtlas* fpsLabel = makeLabel("00.0", texture, scale, MMPointMake(origin.x, origin.y));
    MMLabelAtlas* spfLabel = makeLabel("0.000", texture, scale, MMPointMake(origin.x, origin.y + 17 * scale));
    MMLabelAtlas* drawsLabel = makeLabel("000", texture, scale, MMPointMake(origin.x, origin.y + 34 * scale));
    MMTexture2D::setDefaultAlphaPixelFormat(currentFormat);

    // All or nothing: a partial set is released and the outputs stay null.
    if (!fpsLabel || !spfLabel || !drawsLabel) {
        MM_SAFE_RELEASE(fpsLabel);
        MM_SAFE_RELEASE(spfLabel);
        MM_SAFE_RELEASE(drawsLabel);
        return false;
    }
    *fps = fpsLabel;
    *spf = spfLabel;
    *draws = drawsLabel;
    return true;
}

void setTexts(MMNode* fps, MMNode* spf, MMNode* draws, float frameRate, float secondsPerFrame, unsigned long drawCalls)
{
    char text[16];
    // dynamic_cast yields null for a null pointer or another node type, so such a label is
    // skipped.
    if (MMLabelAtlas* l = dynamic_cast<MMLabelAtlas*>(spf)) {
        std::snprintf(text, sizeof(text), "%.3f", secondsPerFrame);
        l->setString(text);
    }
    if (MMLabelAtlas* l = dynamic_cast<MMLabelAtlas*>(fps)) {
        std::snprintf(text, sizeof(text), "%.1f", frameRate);
        l->setString(text);
    }
    if (MMLabelAtlas* l = dynamic_cast<MMLabelAtlas*>(draws)) {
        std::snprintf(text, sizeof(text), "%4lu", drawCalls);
        l->setString(text);
    }
}

} // namespace stats
} // namespace marmot
