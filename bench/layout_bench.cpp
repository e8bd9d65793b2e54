// Layout reading: a 300-node screen (plain nodes, sprites over four images,
// colour layers, a timeline on a third of the nodes that auto-plays), read
// from a ".mmbi" file. "First" reads with cold texture and path caches (the
// images are decoded and uploaded); "Cached" reads the same screen again.
// Runs headless (SDL offscreen driver); files are generated in a temp folder.

#include <benchmark/benchmark.h>

#include "BenchView.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "extensions/MMBReader/MMBLayoutDocument.h"
#include "extensions/MMBReader/MMBLayoutWriter.h"
#include "extensions/MMBReader/MMBPropertyType.h"
#include "extensions/MMBReader/MMBReader.h"
#include "extensions/MMBReader/MMNodeLoaderLibrary.h"
#include "marmot/MMDirector.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"

using namespace marmot;
using namespace marmot::extension;

namespace {

// Fills every byte with the shade, alpha included, so a darker icon is also more transparent. Size
// 64 needs 64 * 64 * 4 = 16384 bytes.
std::string makePng(int size, uint8_t shade)
{
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, shade);
    return bench::encodePng(px, size, size);
}

// Takes the list by value and moves it in, so the braced lists from screen() are not copied once
// more.
MMBDocProperty prop(unsigned int type, const char* name, std::vector<MMBDocField> value)
{
    MMBDocProperty p;
    p.type = type;
    p.name = name;
    p.value = std::move(value);
    return p;
}

MMBDocField f(float v)
{
    MMBDocField x;
    x.kind = 'F';
    x.f = v;
    return x;
}

// All integer fields share one member, so the caller passes the kind letter; screen() uses 'U',
// 'B' and 'S'.
MMBDocField i(char kind, int64_t v)
{
    MMBDocField x;
    x.kind = kind;
    x.i = v;
    return x;
}

MMBDocField s(const std::string& v)
{
    MMBDocField x;
    x.kind = 'C';
    x.s = v;
    return x;
}

// 1 root + 299 nodes in rows of 23 under 13 row nodes.
MMBDocument screen()
{
    MMBDocument doc;
    MMBDocSequence seq;
    seq.name = "Intro";
    seq.duration = 1.0f;
    doc.sequences.push_back(seq);
    doc.autoPlayId = 0;
    doc.root.className = "MMLayer";
    doc.root.properties.push_back(prop(kMMBPropTypeSize, "contentSize", {f(640), f(960), i('U', 0)}));
    // Counts the root too. Each row adds 1 + 22 = 23, so 13 rows take it from 1 to exactly 300.
    // finish() checks for the same 300, so the two must change together.
    int made = 1;
    for (int row = 0; made < 300; ++row) {
        MMBDocNode rowNode;
        rowNode.className = "MMNode";
        rowNode.properties.push_back(prop(kMMBPropTypePosition, "position", {f(0), f(row * 70.0f), i('U', 0)}));
        ++made;
        for (int k = 0; k < 22 && made < 300; ++k, ++made) {
            MMBDocNode n;
            // The running count picks the kind and is also the tag: the first row's children start
            // at 2, a colour layer, then 3 is a plain node and 4 a sprite.
            const int kind = made % 3;
            if (kind == 0) {
                n.className = "MMNode";
            } else if (kind == 1) {
                n.className = "MMSprite";
                // Sprites at 4, 7, 10 and 13 take icons 0, 3, 2 and 1, so all four images are
                // used. The names must match the files that Environment writes.
                n.properties.push_back(prop(kMMBPropTypeSpriteFrame, "displayFrame",
                                            {s(""), s("image/icon" + std::to_string(made % 4) + ".png")}));
                n.properties.push_back(prop(kMMBPropTypeByte, "opacity", {i('B', 200)}));
            } else {
                n.className = "MMLayerColor";
                n.properties.push_back(prop(kMMBPropTypeColor3, "color", {i('B', 10), i('B', 20), i('B', 30)}));
                n.properties.push_back(prop(kMMBPropTypeSize, "contentSize", {f(20), f(20), i('U', 0)}));
            }
            n.properties.push_back(prop(kMMBPropTypePosition, "position", {f(k * 28.0f), f(0), i('U', 0)}));
            n.properties.push_back(prop(kMMBPropTypeInteger, "tag", {i('S', made)}));
            if (kind == 0) {
                // A third of the nodes move in the auto-play sequence.
                MMBDocAnimSequence anim;
                MMBDocAnimProperty p;
                p.name = "position";
                p.type = kMMBPropTypePosition;
                // Only the second keyframe sets a time; the first keeps the default.
                MMBDocKeyframe a;
                a.value = {f(0), f(0)};
                MMBDocKeyframe b;
                b.time = 1.0f;
                b.value = {f(10), f(5)};
                p.keyframes = {a, b};
                anim.properties.push_back(p);
                n.animations.push_back(anim);
            }
            rowNode.children.push_back(std::move(n));
        }
        doc.root.children.push_back(std::move(rowNode));
    }
    return doc;
}

// Counts the node itself plus all its descendants; a null child array counts as no children.
int countNodes(MMNode* node)
{
    int n = 1;
    MMArray* children = node->getChildren();
    for (unsigned int k = 0; children && k < children->count(); ++k) {
        n += countNodes(static_cast<MMNode*>(children->objectAtIndex(k)));
    }
    return n;
}

// Has to walk the whole tree, because the animated nodes are grandchildren of the root.
void stopAll(MMNode* node)
{
    node->stopAllActions();
    MMArray* children = node->getChildren();
    for (unsigned int k = 0; children && k < children->count(); ++k) stopAll(static_cast<MMNode*>(children->objectAtIndex(k)));
}

// Setup shared by both benchmarks. `ok` turns true only after the last step, so an early return
// makes them skip. The constructor still completes then, so the destructor removes the folder
// either way.
struct Environment {
    std::string root;
    bool ok = false;
    Environment()
    {
        bench::useTempFolders(root);
        if (!bench::makeGLContext()) return;
        for (int k = 0; k < 4; ++k) {
            const std::string png = makePng(64, static_cast<uint8_t>(40 * k + 20));
            bench::writeFile(root + "/res/image/icon" + std::to_string(k) + ".png", png.data(), png.size());
        }
        std::vector<uint8_t> bytes;
        std::string error;
        if (!MMBLayoutWriter::write(screen(), bytes, error)) return;
        bench::writeFile(root + "/res/mmb/Bench.mmbi", bytes.data(), bytes.size());
        ok = true;
    }
    ~Environment() { std::filesystem::remove_all(root); }
};

// Built on the first call and kept until the program exits, so the setup runs once even when the
// library calls a benchmark function several times.
Environment& env()
{
    static Environment e;
    return e;
}

// The path omits the res folder and the extension of the file Environment wrote, so env() must
// have succeeded first.
MMNode* readScreen()
{
    MMBReader* reader = new MMBReader(MMNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary());
    MMNode* node = reader->readNodeGraphFromFile("mmb/Bench", nullptr);
    reader->release();
    return node;
}

// Ends one read. The pop comes last because nothing here retains the node, so it must not be
// touched afterwards. A null node is reported as an error and the pool is still popped.
void finish(benchmark::State& state, MMNode* node)
{
    if (!node || countNodes(node) != 300) state.SkipWithError("the layout did not load");
    if (node) stopAll(node);
    MMPoolManager::sharedPoolManager()->pop();
}

void BM_LayoutLoad300First(benchmark::State& state)
{
    if (!env().ok) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        // Each timed read fills these caches again, so they are emptied before every iteration
        // with the clock stopped.
        state.PauseTiming();
        MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        MMTextureCache::purgeSharedTextureCache();
        MMFileUtils::sharedFileUtils()->purgeCachedEntries();
        state.ResumeTiming();
        MMNode* node = readScreen();
        state.PauseTiming();
        finish(state, node);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayoutLoad300First)->Unit(benchmark::kMillisecond);

void BM_LayoutLoad300Cached(benchmark::State& state)
{
    if (!env().ok) {
        state.SkipWithError("no GL context");
        return;
    }
    // Warms the caches, so the first measured read is already a cached one even when this
    // benchmark runs alone. The clock starts with the loop, so no pause is needed here.
    finish(state, readScreen());
    for (auto _ : state) {
        MMNode* node = readScreen();
        state.PauseTiming();
        finish(state, node);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayoutLoad300Cached)->Unit(benchmark::kMillisecond);

} // namespace
