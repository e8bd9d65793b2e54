// Frame time of 10,000 sprites of one texture, headless (SDL offscreen driver):
//   (a) children of one sprite batch node,
//   (b) plain sprites, each drawing itself,
//   (c) the same quads drawn directly with GLES2 in one draw call (lower bound),
// once with the sprites standing still and once with every sprite turning each
// frame (the direct draw then recomputes and uploads its quads too). After the
// runs the ratios (a)/(c) and (b)/(c) are printed; the batch node aims at 1.5.
// Run: SDL_VIDEODRIVER=offscreen build/default/bench/bench_sprite_bench
// (the machine should be otherwise idle: the rasteriser uses every core).
#include <benchmark/benchmark.h>

#include "BenchView.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/MMApplication.h"
#include "marmot/platform/MMImage.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteBatchNode.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureAtlas.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

using namespace marmot;

const int kSprites = 10000;
const int kWidth = 640;
const int kHeight = 960;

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

    // A 32x32 texture with a soft-edged disc.
    std::vector<unsigned char> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            float d = std::hypot(x - 15.5f, y - 15.5f);
            unsigned char a = d < 14 ? 255 : (d < 16 ? static_cast<unsigned char>(255 * (16 - d) / 2) : 0);
            unsigned char* p = &px[(y * 32 + x) * 4];
            p[0] = static_cast<unsigned char>(x * 8);
            p[1] = static_cast<unsigned char>(y * 8);
            p[2] = 200;
            p[3] = a;
        }
    }
    MMImage* image = new MMImage();
    image->initWithImageData(px.data(), static_cast<int>(px.size()), MMImage::kFmtRawData, 32, 32, 8);
    g_texture = MMTextureCache::sharedTextureCache()->addUIImage(image, "bench_sprite");
    image->release();
    s_ok = g_texture != nullptr;
    return s_ok;
}

// Positions, rotations and scales are the same for every variant.
void placeSprite(MMSprite* s, int i)
{
    s->setPosition(static_cast<float>((i * 7919) % kWidth), static_cast<float>((i * 104729) % kHeight));
    s->setRotation(static_cast<float>(i % 360));
    s->setScale(0.5f + (i % 5) * 0.125f);
}

// Draws a fixed set of quads with the sprite shader in one indexed call.
class DirectQuads : public MMNode {
public:
    static DirectQuads* create(const std::vector<mmV3F_C4B_T2F_Quad>& quads)
    {
        DirectQuads* n = new DirectQuads();
        n->init();
        n->m_quads = quads;
        n->setup();
        n->autorelease();
        return n;
    }
    ~DirectQuads() override
    {
        if (m_buffers[0]) glDeleteBuffers(2, m_buffers);
    }
    // Quads changed on the CPU: upload them again before the next draw.
    std::vector<mmV3F_C4B_T2F_Quad>& quads() { return m_quads; }
    void markDirty() { m_dirty = true; }

    void draw() override
    {
        MMGLProgram* program = MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTextureColor);
        program->use();
        program->setUniformsForBuiltins();
        // The blend function a sprite of this texture uses, so all three draw the same picture.
        mmGLBlendFunc(g_texture->hasPremultipliedAlpha() ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        mmGLBindTexture2D(g_texture->getName());
        mmGLEnableVertexAttribs(kMMVertexAttribFlag_PosColorTex);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
        if (m_dirty) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(m_quads[0]) * m_quads.size()), m_quads.data(),
                         GL_DYNAMIC_DRAW);
            m_dirty = false;
        }
        const GLsizei stride = sizeof(mmV3F_C4B_T2F);
        glVertexAttribPointer(kMMVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(mmV3F_C4B_T2F, vertices)));
        glVertexAttribPointer(kMMVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(mmV3F_C4B_T2F, colors)));
        glVertexAttribPointer(kMMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(mmV3F_C4B_T2F, texCoords)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_quads.size() * 6), GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        MM_INCREMENT_GL_DRAWS(1);
    }

private:
    void setup()
    {
        glGenBuffers(2, m_buffers);
        // 10,000 quads are 40,000 vertices: short indices, as the atlas uses.
        std::vector<GLushort> indices(m_quads.size() * 6);
        for (unsigned int i = 0; i < m_quads.size(); ++i) {
            // Corners top-left, bottom-left, top-right, bottom-right.
            GLushort b = static_cast<GLushort>(i * 4);
            GLushort* o = &indices[i * 6];
            o[0] = b;
            o[1] = static_cast<GLushort>(b + 1);
            o[2] = static_cast<GLushort>(b + 2);
            o[3] = static_cast<GLushort>(b + 3);
            o[4] = static_cast<GLushort>(b + 2);
            o[5] = static_cast<GLushort>(b + 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(indices[0])),
                     indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_dirty = true;
    }

    std::vector<mmV3F_C4B_T2F_Quad> m_quads;
    GLuint m_buffers[2] = {0, 0};
    bool m_dirty = true;
};

// The quads a batch node computes for the sprites of frame `turn`.
std::vector<mmV3F_C4B_T2F_Quad> batchQuads(float turn)
{
    MMSpriteBatchNode* batch = MMSpriteBatchNode::createWithTexture(g_texture, kSprites);
    for (int i = 0; i < kSprites; ++i) {
        MMSprite* s = MMSprite::createWithTexture(g_texture);
        placeSprite(s, i);
        s->setRotation(s->getRotation() + turn);
        batch->addChild(s);
    }
    batch->sortAllChildren();
    MMObject* obj = nullptr;
    MMARRAY_FOREACH(batch->getChildren(), obj) { static_cast<MMSprite*>(obj)->updateTransform(); }
    MMTextureAtlas* atlas = batch->getTextureAtlas();
    return std::vector<mmV3F_C4B_T2F_Quad>(atlas->getQuads(), atlas->getQuads() + atlas->getTotalQuads());
}

enum Variant { kBatch, kPlain, kDirect };

void runFrames(benchmark::State& state, Variant variant, bool moving)
{
    if (!startDirector()) {
        state.SkipWithError("no GL view");
        return;
    }
    g_scene->removeAllChildrenWithCleanup(true);
    std::vector<MMSprite*> sprites;
    DirectQuads* direct = nullptr;
    if (variant == kDirect) {
        direct = DirectQuads::create(batchQuads(0));
        g_scene->addChild(direct);
    } else {
        MMNode* parent = g_scene;
        if (variant == kBatch) {
            parent = MMSpriteBatchNode::createWithTexture(g_texture, kSprites);
            g_scene->addChild(parent);
        }
        for (int i = 0; i < kSprites; ++i) {
            MMSprite* s = MMSprite::createWithTexture(g_texture);
            placeSprite(s, i);
            parent->addChild(s);
            sprites.push_back(s);
        }
    }

    MMDirectorCaller* caller = MMDirectorCaller::sharedDirectorCaller();
    caller->doCaller();  // the first frame sorts and fills the atlas
    glFinish();

    // The direct draw's moving work: every quad turned about its sprite's centre on the CPU.
    std::vector<mmV3F_C4B_T2F_Quad> base = direct ? direct->quads() : std::vector<mmV3F_C4B_T2F_Quad>();
    std::vector<float> cx(base.size()), cy(base.size());
    for (size_t i = 0; i < base.size(); ++i) {
        cx[i] = (base[i].tl.vertices.x + base[i].br.vertices.x) / 2;
        cy[i] = (base[i].tl.vertices.y + base[i].br.vertices.y) / 2;
    }
    float turn = 0;

    // glFinish: the software rasteriser defers work; a frame counts once drawn.
    for (auto _ : state) {
        if (moving) {
            turn += 1.0f;
            if (direct) {
                float c = std::cos(turn * 3.14159265f / 180), s = std::sin(-turn * 3.14159265f / 180);
                std::vector<mmV3F_C4B_T2F_Quad>& q = direct->quads();
                for (size_t i = 0; i < q.size(); ++i) {
                    mmV3F_C4B_T2F* from = &base[i].tl;
                    mmV3F_C4B_T2F* to = &q[i].tl;
                    for (int k = 0; k < 4; ++k) {
                        float x = from[k].vertices.x - cx[i], y = from[k].vertices.y - cy[i];
                        to[k].vertices.x = cx[i] + x * c - y * s;
                        to[k].vertices.y = cy[i] + x * s + y * c;
                    }
                }
                direct->markDirty();
            } else {
                for (MMSprite* sp : sprites) sp->setRotation(sp->getRotation() + 1.0f);
            }
        }
        caller->doCaller();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    g_scene->removeAllChildrenWithCleanup(true);
    caller->doCaller();
}

void BM_Static_Batch(benchmark::State& s) { runFrames(s, kBatch, false); }
void BM_Static_Plain(benchmark::State& s) { runFrames(s, kPlain, false); }
void BM_Static_Direct(benchmark::State& s) { runFrames(s, kDirect, false); }
void BM_Moving_Batch(benchmark::State& s) { runFrames(s, kBatch, true); }
void BM_Moving_Plain(benchmark::State& s) { runFrames(s, kPlain, true); }
void BM_Moving_Direct(benchmark::State& s) { runFrames(s, kDirect, true); }

// Keeps each run's mean real time per frame for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        benchmark::ConsoleReporter::ReportRuns(reports);
        for (const Run& r : reports) {
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
                cpuTimes[r.benchmark_name()] = r.GetAdjustedCPUTime();
            }
        }
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;  // the calling thread only: steadier on a busy machine
};

} // namespace

BENCHMARK(BM_Static_Batch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Static_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Static_Direct)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Moving_Batch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Moving_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Moving_Direct)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The software rasteriser allocates and frees large blocks on every draw.
    // With glibc's default trimming, whichever variant's frame ends at the top
    // of the heap hands those pages back and faults them in again each frame
    // (measured: +15 ms per frame); keep the heap so all variants pay the same.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* kind : {"Static", "Moving"}) {
        std::string prefix = std::string("BM_") + kind + "_";
        auto find = [&](const std::map<std::string, double>& m, const char* v) {
            auto it = m.find(prefix + v + "/real_time");
            return it == m.end() ? 0.0 : it->second;
        };
        double a = find(reporter.times, "Batch"), b = find(reporter.times, "Plain"), c = find(reporter.times, "Direct");
        if (a > 0 && b > 0 && c > 0) {
            std::printf("%s, %d sprites, frame time: batch/direct = %.2f (target 1.5 or less), plain/direct = %.2f\n",
                        kind, kSprites, a / c, b / c);
        }
        a = find(reporter.cpuTimes, "Batch");
        b = find(reporter.cpuTimes, "Plain");
        c = find(reporter.cpuTimes, "Direct");
        if (a > 0 && b > 0 && c > 0) {
            std::printf("%s, %d sprites, main-thread CPU: batch/direct = %.2f, plain/direct = %.2f\n", kind, kSprites,
                        a / c, b / c);
        }
    }
    benchmark::Shutdown();
    return 0;
}
