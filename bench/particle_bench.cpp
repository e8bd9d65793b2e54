// Particles per frame, headless (SDL offscreen driver): 5 emitters of 500
// particles each (2,500 live particles), all in the steady state where every
// death is refilled.
//   BM_Particles_Simulate: the update step of the five systems with a fixed
//     1/60 s step (ageing, moving, writing the quads, uploading them).
//   BM_Particles_Frame: whole director frames with the five systems in the
//     running scene: the scheduler's update plus one draw call per system.
// Run: SDL_VIDEODRIVER=offscreen build/default/bench/bench_particle_bench
#include <benchmark/benchmark.h>

#include "BenchView.h"

#include <cmath>
#include <cstdlib>
#include <malloc.h>
#include <vector>

#include "marmot/MMDirector.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/particle_nodes/MMParticleSystemQuad.h"
#include "marmot/platform/MMApplication.h"
#include "marmot/platform/MMImage.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

using namespace marmot;

const int kWidth = 640;
const int kHeight = 960;
const int kEmitters = 5;
const unsigned int kParticles = 500;

MMScene* g_scene = nullptr;
MMTexture2D* g_texture = nullptr;

bool startDirector()
{
    static bool s_started = false;
    static bool s_ok = false;
    if (s_started) return s_ok;
    s_started = true;
    if (!bench::openHeadlessView(kWidth, kHeight))
        return false;
    MMDirector* director = MMDirector::sharedDirector();
    g_scene = MMScene::create();
    g_scene->retain();
    director->runWithScene(g_scene);

    // A 32x32 soft white disc, as fire and smoke emitters use.
    std::vector<unsigned char> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            float d = std::hypot(x - 15.5f, y - 15.5f);
            unsigned char a = d < 16 ? static_cast<unsigned char>(255 * (1 - d / 16)) : 0;
            unsigned char* p = &px[(y * 32 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = a;
        }
    }
    MMImage* image = new MMImage();
    image->initWithImageData(px.data(), static_cast<int>(px.size()), MMImage::kFmtRawData, 32, 32, 8);
    g_texture = MMTextureCache::sharedTextureCache()->addUIImage(image, "bench_particle");
    image->release();
    s_ok = g_texture != nullptr;
    return s_ok;
}

// A fountain in gravity mode: 500 particles living 2 s (250 born a second),
// spinning, growing and fading, placed in its own column of the screen.
MMParticleSystemQuad* makeEmitter(int i)
{
    MMParticleSystemQuad* ps = MMParticleSystemQuad::createWithTotalParticles(kParticles);
    ps->setTexture(g_texture);
    ps->setDuration(kMMParticleDurationInfinity);
    ps->setLife(2);
    ps->setLifeVar(0);
    ps->setEmissionRate(kParticles / 2.0f);
    ps->setAngle(90);
    ps->setAngleVar(20);
    ps->setSpeed(180);
    ps->setSpeedVar(40);
    ps->setGravity(MMPoint(0, -120));
    ps->setRadialAccel(5);
    ps->setTangentialAccel(10);
    ps->setPosVar(MMPoint(20, 0));
    ps->setStartSize(24);
    ps->setStartSizeVar(8);
    ps->setEndSize(8);
    ps->setStartSpin(0);
    ps->setEndSpin(180);
    ps->setStartColor(mmc4f(1, 0.5f, 0.2f, 1));
    ps->setStartColorVar(mmc4f(0, 0.2f, 0.1f, 0));
    ps->setEndColor(mmc4f(0.3f, 0.3f, 0.3f, 0));
    ps->setPosition(static_cast<float>(kWidth) * (i + 0.5f) / kEmitters, 200);
    return ps;
}

std::vector<MMParticleSystemQuad*> makeEmitters()
{
    MMParticleSystem::setRandomSeed(2024);
    std::vector<MMParticleSystemQuad*> systems;
    for (int i = 0; i < kEmitters; ++i) {
        MMParticleSystemQuad* ps = makeEmitter(i);
        ps->retain();
        // Warm up to the steady state: 3 s of 1/60 s steps.
        for (int s = 0; s < 180; ++s) ps->update(1.0f / 60);
        systems.push_back(ps);
    }
    return systems;
}

void releaseAll(std::vector<MMParticleSystemQuad*>& systems)
{
    for (MMParticleSystemQuad* ps : systems) ps->release();
    systems.clear();
}

unsigned int liveParticles(const std::vector<MMParticleSystemQuad*>& systems)
{
    unsigned int n = 0;
    for (MMParticleSystemQuad* ps : systems) n += ps->getParticleCount();
    return n;
}

void BM_Particles_Simulate(benchmark::State& state)
{
    if (!startDirector()) {
        state.SkipWithError("no GL view");
        return;
    }
    std::vector<MMParticleSystemQuad*> systems = makeEmitters();
    for (auto _ : state) {
        for (MMParticleSystemQuad* ps : systems) ps->update(1.0f / 60);
    }
    state.counters["live"] = liveParticles(systems);
    state.SetItemsProcessed(state.iterations() * kEmitters * kParticles);
    releaseAll(systems);
}

void BM_Particles_Frame(benchmark::State& state)
{
    if (!startDirector()) {
        state.SkipWithError("no GL view");
        return;
    }
    g_scene->removeAllChildrenWithCleanup(true);
    std::vector<MMParticleSystemQuad*> systems = makeEmitters();
    for (MMParticleSystemQuad* ps : systems) g_scene->addChild(ps);
    MMDirectorCaller* caller = MMDirectorCaller::sharedDirectorCaller();
    caller->doCaller();
    glFinish();
    // glFinish: the software rasteriser defers work; a frame counts once drawn.
    for (auto _ : state) {
        caller->doCaller();
        glFinish();
    }
    state.counters["live"] = liveParticles(systems);
    state.SetItemsProcessed(state.iterations() * kEmitters * kParticles);
    g_scene->removeAllChildrenWithCleanup(true);
    releaseAll(systems);
    caller->doCaller();
}

} // namespace

BENCHMARK(BM_Particles_Simulate)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Particles_Frame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Keep the heap: the software rasteriser allocates and frees large blocks per draw.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
