// Frame time of 10,000 sprites of one texture, headless (SDL offscreen driver):
//   (a) children of one sprite batch node,
//   (b) plain sprites, each drawing itself,
//   (c) the same quads drawn directly with GLES2 in one draw call (lower bound),
// in three scenes: standing still; every sprite turning each frame (the direct
// draw then recomputes and uploads its quads too); and the usual sprite stress
// scene of other renderers (10,000 unscaled 32x32 sprites of a colour-keyed
// image, blended, nearest sampling, each moving 1 px a frame in x and y and
// bouncing off the edges of 640x960).
//
// Variants run as interleaved repetitions; medians and spread are printed.
// The pass mark is the main thread's CPU time of (a) against (c), at most 1.5
// in every scene: the software rasteriser's pixel work, the same for every
// variant, runs on its own threads and would hide the engine's share in the
// wall-clock time (printed too). The program exits 1 when the mark is missed.
// Run: SDL_VIDEODRIVER=offscreen build/default/bench/bench_sprite_bench
// (the machine should be otherwise idle: the rasteriser uses every core).
#include <benchmark/benchmark.h>

#include "BenchMedians.h"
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
const double kTarget = 1.5;

MMScene* g_scene = nullptr;
MMTexture2D* g_texture = nullptr;
MMTexture2D* g_keyed = nullptr;  // the stress scene's colour-keyed image
MMTexture2D* g_drawn = nullptr;  // the texture DirectQuads draws with

// A 32x32 picture on a magenta ground, as the stress scene's image comes: the
// key colour becomes transparent when it is loaded, everything else opaque.
MMTexture2D* makeColourKeyedTexture()
{
    std::vector<unsigned char> rgb(32 * 32 * 3);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            unsigned char* p = &rgb[(y * 32 + x) * 3];
            const bool inside = std::abs(x - 15.5f) + std::abs(y - 15.5f) < 15;
            p[0] = inside ? static_cast<unsigned char>(40 + x * 6) : 255;
            p[1] = inside ? static_cast<unsigned char>(200 - y * 4) : 0;
            p[2] = inside ? 60 : 255;
        }
    }
    std::vector<unsigned char> rgba(32 * 32 * 4);
    for (int i = 0; i < 32 * 32; ++i) {
        const unsigned char* in = &rgb[i * 3];
        unsigned char* out = &rgba[i * 4];
        const bool key = in[0] == 255 && in[1] == 0 && in[2] == 255;
        out[0] = key ? 0 : in[0];
        out[1] = key ? 0 : in[1];
        out[2] = key ? 0 : in[2];
        out[3] = key ? 0 : 255;
    }
    MMImage* image = new MMImage();
    image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), MMImage::kFmtRawData, 32, 32, 8);
    MMTexture2D* texture = MMTextureCache::sharedTextureCache()->addUIImage(image, "bench_sprite_keyed");
    image->release();
    if (texture) texture->setAliasTexParameters();
    return texture;
}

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
    g_keyed = makeColourKeyedTexture();
    s_ok = g_texture != nullptr && g_keyed != nullptr;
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
        mmGLBlendFunc(g_drawn->hasPremultipliedAlpha() ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        mmGLBindTexture2D(g_drawn->getName());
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

// The stress scene: where sprite i starts and which way it moves (1 px a
// frame in x and in y, turning back at the edges).
struct Bouncer {
    float x, y, dx, dy;
};
Bouncer startOf(int i)
{
    return Bouncer{static_cast<float>(16 + (i * 7919) % (kWidth - 32)), static_cast<float>(16 + (i * 104729) % (kHeight - 32)),
                   (i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f};
}
void step(Bouncer& b)
{
    b.x += b.dx;
    b.y += b.dy;
    if (b.x < 16 || b.x > kWidth - 16) {
        b.dx = -b.dx;
        b.x += 2 * b.dx;
    }
    if (b.y < 16 || b.y > kHeight - 16) {
        b.dy = -b.dy;
        b.y += 2 * b.dy;
    }
}

enum Scene { kStatic, kTurning, kBouncing };

void placeFor(Scene scene, MMSprite* s, int i)
{
    if (scene == kBouncing) {
        const Bouncer b = startOf(i);
        s->setPosition(b.x, b.y);
    } else {
        placeSprite(s, i);
    }
}

// The quads a batch node computes for the sprites of the scene's first frame.
std::vector<mmV3F_C4B_T2F_Quad> batchQuads(Scene scene, MMTexture2D* texture)
{
    MMSpriteBatchNode* batch = MMSpriteBatchNode::createWithTexture(texture, kSprites);
    for (int i = 0; i < kSprites; ++i) {
        MMSprite* s = MMSprite::createWithTexture(texture);
        placeFor(scene, s, i);
        batch->addChild(s);
    }
    batch->sortAllChildren();
    MMObject* obj = nullptr;
    MMARRAY_FOREACH(batch->getChildren(), obj) { static_cast<MMSprite*>(obj)->updateTransform(); }
    MMTextureAtlas* atlas = batch->getTextureAtlas();
    return std::vector<mmV3F_C4B_T2F_Quad>(atlas->getQuads(), atlas->getQuads() + atlas->getTotalQuads());
}

enum Variant { kBatch, kPlain, kDirect };

void runFrames(benchmark::State& state, Variant variant, Scene scene)
{
    if (!startDirector()) {
        state.SkipWithError("no GL view");
        return;
    }
    MMTexture2D* texture = scene == kBouncing ? g_keyed : g_texture;
    g_drawn = texture;
    g_scene->removeAllChildrenWithCleanup(true);
    std::vector<MMSprite*> sprites;
    DirectQuads* direct = nullptr;
    if (variant == kDirect) {
        direct = DirectQuads::create(batchQuads(scene, texture));
        g_scene->addChild(direct);
    } else {
        MMNode* parent = g_scene;
        if (variant == kBatch) {
            parent = MMSpriteBatchNode::createWithTexture(texture, kSprites);
            g_scene->addChild(parent);
        }
        for (int i = 0; i < kSprites; ++i) {
            MMSprite* s = MMSprite::createWithTexture(texture);
            placeFor(scene, s, i);
            parent->addChild(s);
            sprites.push_back(s);
        }
    }

    MMDirectorCaller* caller = MMDirectorCaller::sharedDirectorCaller();
    caller->doCaller();  // the first frame sorts and fills the atlas
    glFinish();

    // The direct draw's moving work, done on the CPU as a renderer of its own
    // would: every quad turned about its sprite's centre, or moved by its step.
    std::vector<mmV3F_C4B_T2F_Quad> base = direct ? direct->quads() : std::vector<mmV3F_C4B_T2F_Quad>();
    std::vector<float> cx(base.size()), cy(base.size());
    for (size_t i = 0; i < base.size(); ++i) {
        cx[i] = (base[i].tl.vertices.x + base[i].br.vertices.x) / 2;
        cy[i] = (base[i].tl.vertices.y + base[i].br.vertices.y) / 2;
    }
    std::vector<Bouncer> bouncers;
    if (scene == kBouncing) {
        for (int i = 0; i < kSprites; ++i) bouncers.push_back(startOf(i));
    }
    float turn = 0;

    // glFinish: the software rasteriser defers work; a frame counts once drawn.
    for (auto _ : state) {
        if (scene == kTurning) {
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
        } else if (scene == kBouncing) {
            if (direct) {
                std::vector<mmV3F_C4B_T2F_Quad>& q = direct->quads();
                for (size_t i = 0; i < q.size(); ++i) {
                    step(bouncers[i]);
                    const float dx = bouncers[i].x - cx[i], dy = bouncers[i].y - cy[i];
                    mmV3F_C4B_T2F* from = &base[i].tl;
                    mmV3F_C4B_T2F* to = &q[i].tl;
                    for (int k = 0; k < 4; ++k) {
                        to[k].vertices.x = from[k].vertices.x + dx;
                        to[k].vertices.y = from[k].vertices.y + dy;
                    }
                }
                direct->markDirty();
            } else {
                for (size_t i = 0; i < sprites.size(); ++i) {
                    step(bouncers[i]);
                    sprites[i]->setPosition(bouncers[i].x, bouncers[i].y);
                }
            }
        }
        caller->doCaller();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    g_scene->removeAllChildrenWithCleanup(true);
    caller->doCaller();
}

void BM_Static_Batch(benchmark::State& s) { runFrames(s, kBatch, kStatic); }
void BM_Static_Plain(benchmark::State& s) { runFrames(s, kPlain, kStatic); }
void BM_Static_Direct(benchmark::State& s) { runFrames(s, kDirect, kStatic); }
void BM_Turning_Batch(benchmark::State& s) { runFrames(s, kBatch, kTurning); }
void BM_Turning_Plain(benchmark::State& s) { runFrames(s, kPlain, kTurning); }
void BM_Turning_Direct(benchmark::State& s) { runFrames(s, kDirect, kTurning); }
void BM_Bouncing_Batch(benchmark::State& s) { runFrames(s, kBatch, kBouncing); }
void BM_Bouncing_Plain(benchmark::State& s) { runFrames(s, kPlain, kBouncing); }
void BM_Bouncing_Direct(benchmark::State& s) { runFrames(s, kDirect, kBouncing); }

} // namespace

BENCHMARK(BM_Static_Batch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Static_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Static_Direct)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Turning_Batch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Turning_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Turning_Direct)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bouncing_Batch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bouncing_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bouncing_Direct)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The software rasteriser allocates and frees large blocks on every draw.
    // With glibc's default trimming, whichever variant's frame ends at the top
    // of the heap hands those pages back and faults them in again each frame
    // (measured: +15 ms per frame); keep the heap so all variants pay the same.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    bench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nPer frame:\n");
    bench::printMedians("main-thread CPU", reporter.cpu);
    bench::printMedians("wall clock", reporter.real);
    bool pass = true;
    bool judged = false;
    for (const char* scene : {"Static", "Turning", "Bouncing"}) {
        const std::string prefix = std::string("BM_") + scene + "_";
        auto median = [&](const std::map<std::string, std::vector<double>>& m, const char* v) {
            auto it = m.find(prefix + v);
            return it == m.end() ? 0.0 : bench::spreadOf(it->second).median;
        };
        const double a = median(reporter.cpu, "Batch"), b = median(reporter.cpu, "Plain"), c = median(reporter.cpu, "Direct");
        const double wa = median(reporter.real, "Batch"), wc = median(reporter.real, "Direct");
        if (a > 0 && c > 0) {
            const bool ok = a / c <= kTarget;
            pass = pass && ok;
            judged = true;
            std::printf("%-8s main-thread CPU batch/direct = %.2f (pass mark %.1f: %s)", scene, a / c, kTarget,
                        ok ? "PASS" : "FAIL");
            if (b > 0) std::printf(", plain/direct = %.2f", b / c);
            if (wa > 0 && wc > 0) std::printf("; wall clock batch/direct = %.2f", wa / wc);
            std::printf("\n");
        }
        if (std::strcmp(scene, "Bouncing") == 0 && wa > 0) {
            std::printf("Stress scene (10,000 bouncing 32x32 sprites, 640x960): %.1f frames/s with the batch node\n",
                        1000.0 / wa);
        }
    }
    benchmark::Shutdown();
    return judged && !pass ? 1 : 0;
}
