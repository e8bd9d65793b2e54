// Re-render cost of system-font labels: every text change renders the whole
// text into a new texture. Measured for a 200-character Chinese text, wrapped
// into a 400-point box (the usual dialogue panel) and on one line, and for
// comparison a 200-digit character-atlas label, which only rewrites quads.
// Run: SDL_VIDEODRIVER=offscreen build/default/bench/bench_label_bench
#include <benchmark/benchmark.h>

#include "BenchView.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "marmot/MMDirector.h"
#include "marmot/label_nodes/MMLabelAtlas.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMApplication.h"
#include "marmot/platform/MMImage.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

using namespace marmot;

bool startDirector()
{
    static bool s_started = false;
    static bool s_ok = false;
    if (s_started) return s_ok;
    s_started = true;
    if (!bench::openHeadlessView(640, 960))
        return false;
    s_ok = true;
    return s_ok;
}

// 200 characters of game-like Chinese text; `variant` changes the first one so
// that every set is a real change.
std::string cjkText(int variant)
{
    static const char* const kPhrase = "勇者手持魔法卡牌踏上旅途，击败恶龙守护王国。";  // 22 characters
    std::string out = variant % 2 ? "新" : "旧";
    int count = 1;
    while (count < 200) {
        const char* p = kPhrase;
        while (*p && count < 200) {
            int len = (static_cast<unsigned char>(*p) < 0x80) ? 1 : (static_cast<unsigned char>(*p) < 0xE0 ? 2 : 3);
            out.append(p, static_cast<size_t>(len));
            p += len;
            ++count;
        }
    }
    return out;
}

void rerender(benchmark::State& state, const MMSize& box)
{
    if (!startDirector()) {
        state.SkipWithError("no GL view");
        return;
    }
    std::string texts[2] = {cjkText(0), cjkText(1)};
    MMLabelTTF* label = MMLabelTTF::create("", "Helvetica", 20, box, kMMTextAlignmentLeft);
    label->retain();
    int i = 0;
    for (auto _ : state) {
        label->setString(texts[i++ & 1].c_str());
        benchmark::DoNotOptimize(label->getTexture());
    }
    state.counters["width"] = label->getContentSize().width;
    state.counters["height"] = label->getContentSize().height;
    state.SetItemsProcessed(state.iterations());
    label->release();
}

void BM_LabelTTF_CJK200_Wrapped(benchmark::State& state) { rerender(state, MMSizeMake(400, 0)); }
BENCHMARK(BM_LabelTTF_CJK200_Wrapped)->Unit(benchmark::kMillisecond);

void BM_LabelTTF_CJK200_OneLine(benchmark::State& state) { rerender(state, MMSizeZero); }
BENCHMARK(BM_LabelTTF_CJK200_OneLine)->Unit(benchmark::kMillisecond);

void BM_LabelAtlas_Digits200(benchmark::State& state)
{
    if (!startDirector()) {
        state.SkipWithError("no GL view");
        return;
    }
    // A 120 x 16 strip of ten digit cells.
    std::vector<unsigned char> px(120 * 16 * 4, 255);
    MMImage* image = new MMImage();
    image->initWithImageData(px.data(), static_cast<int>(px.size()), MMImage::kFmtRawData, 120, 16, 8);
    MMTexture2D* tex = MMTextureCache::sharedTextureCache()->addUIImage(image, "bench_digits");
    image->release();
    MMLabelAtlas* label = MMLabelAtlas::createWithTexture("", tex, 12, 16, '0');
    label->retain();
    std::string texts[2] = {std::string(200, '7'), std::string(200, '3')};
    int i = 0;
    for (auto _ : state) {
        label->setString(texts[i++ & 1].c_str());
        benchmark::DoNotOptimize(label->getQuadsToDraw());
    }
    state.SetItemsProcessed(state.iterations());
    label->release();
}
BENCHMARK(BM_LabelAtlas_Digits200)->Unit(benchmark::kMicrosecond);

} // namespace
