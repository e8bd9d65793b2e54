// Frames per second of the director's loop, headless (SDL offscreen driver):
// an empty running scene, and a scene drawing 1,000 primitives per frame.
// Run: SDL_VIDEODRIVER=offscreen build/default/bench/bench_director_bench
// items_per_second is frames per second; each frame is finished (glFinish).
#include <benchmark/benchmark.h>

#include "BenchView.h"

#include "marmot/MMDirector.h"
#include "marmot/draw_nodes/MMDrawingPrimitives.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/MMApplication.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMGL.h"

#include <cstdlib>

namespace {

using namespace marmot;

// 1,000 small filled rectangles and outlines spread over the design area.
class PrimitivesScene : public MMScene {
public:
    static PrimitivesScene* create()
    {
        PrimitivesScene* s = new PrimitivesScene();
        s->init();
        s->autorelease();
        return s;
    }
    void draw() override
    {
        for (int i = 0; i < 1000; ++i) {
            float x = static_cast<float>((i * 37) % 620);
            float y = static_cast<float>((i * 53) % 940);
            if (i % 2 == 0) {
                mmDrawSolidRect(MMPoint(x, y), MMPoint(x + 20, y + 20), mmc4f(1, 0.5f, 0, 1));
            } else {
                MMPoint poly[] = {MMPoint(x, y), MMPoint(x + 20, y), MMPoint(x + 10, y + 20)};
                mmDrawPoly(poly, 3, true);
            }
        }
    }
};

bool startDirector(MMScene* (*makeScene)())
{
    if (!bench::openHeadlessView(640, 960))
        return false;
    MMDirector* director = MMDirector::sharedDirector();
    director->runWithScene(makeScene());
    return true;
}

void stopDirector()
{
    MMDirector::sharedDirector()->end();
    MMDirectorCaller::sharedDirectorCaller()->doCaller();
}

void runFrames(benchmark::State& state, MMScene* (*makeScene)())
{
    if (!startDirector(makeScene)) {
        state.SkipWithError("no GL view");
        return;
    }
    MMDirectorCaller* caller = MMDirectorCaller::sharedDirectorCaller();
    // glFinish: the software rasteriser defers work; a frame counts once drawn.
    for (auto _ : state) {
        caller->doCaller();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
    stopDirector();
}

MMScene* emptyScene() { return MMScene::create(); }
MMScene* primitivesScene() { return PrimitivesScene::create(); }

void BM_EmptyDirectorLoop(benchmark::State& state) { runFrames(state, emptyScene); }
void BM_ThousandPrimitivesPerFrame(benchmark::State& state) { runFrames(state, primitivesScene); }

} // namespace

BENCHMARK(BM_EmptyDirectorLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ThousandPrimitivesPerFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
