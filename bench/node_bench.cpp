// Scene-graph costs without drawing: visiting (transforms on the matrix stack)
// a tree of 10,000 nodes, stepping 10,000 running actions through the action
// manager, and sorting 1,000 children added with mixed z-orders.
// Run: build/default/bench/bench_node_bench
#include <benchmark/benchmark.h>

#include "marmot/actions/MMActionManager.h"
#include "marmot/actions/MMMoveBy.h"
#include "marmot/actions/MMRepeatForever.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMAutoreleasePool.h"

namespace {

using namespace marmot;

// 100 containers of 100 leaves, each moved so every transform is recomputed.
void BM_VisitTenThousandNodes(benchmark::State& state)
{
    // Collects what is autoreleased from here on, until the matching pop at the end lets it go.
    MMPoolManager::sharedPoolManager()->push();
    MMNode* root = MMNode::create();
    root->retain();
    for (int i = 0; i < 100; ++i) {
        MMNode* group = MMNode::create();
        group->setPosition(static_cast<float>(i), 0);
        for (int j = 0; j < 100; ++j) {
            MMNode* leaf = MMNode::create();
            leaf->setRotation(static_cast<float>(j));
            // The z-orders cycle through -1, 0 and 1, so each group has 34 leaves at -1 and 33 at
            // each of the others.
            group->addChild(leaf, j % 3 - 1);
        }
        root->addChild(group);
    }
    float x = 0;
    for (auto _ : state) {
        MMObject* o = nullptr;
        MMARRAY_FOREACH(root->getChildren(), o)
        {
            // The value grows with each iteration, so the groups really move; setting it is part
            // of the measured time.
            static_cast<MMNode*>(o)->setPositionY(x);
        }
        x += 1;
        root->visit();
    }
    // Counts the leaves only, not the 100 groups and the root.
    state.SetItemsProcessed(state.iterations() * 10000);
    root->release();
    MMPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_VisitTenThousandNodes)->Unit(benchmark::kMicrosecond);

void BM_StepTenThousandActions(benchmark::State& state)
{
    MMPoolManager::sharedPoolManager()->push();
    MMActionManager* manager = new MMActionManager();
    MMNode* holder = MMNode::create();
    holder->retain();
    for (int i = 0; i < 10000; ++i) {
        MMNode* n = MMNode::create();
        holder->addChild(n);
        // Moves 10 right in one second and back in the next, about 120 ticks per cycle. Repeating
        // forever keeps all 10,000 actions running however many iterations are made.
        manager->addAction(MMRepeatForever::create(MMSequence::create(MMMoveBy::create(1, MMPoint(10, 0)),
                                                                      MMMoveBy::create(1, MMPoint(-10, 0)), nullptr)),
                           n, false);
    }
    for (auto _ : state)
        manager->update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
    // Goes before the holder, which keeps the target nodes alive until then.
    manager->release();
    holder->release();
    MMPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_StepTenThousandActions)->Unit(benchmark::kMicrosecond);

void BM_AddAndSortThousandChildren(benchmark::State& state)
{
    for (auto _ : state) {
        // Uses plain new and release, with no pool, so the nodes need not wait for a pop. Building
        // and freeing them is timed too.
        MMNode* parent = new MMNode();
        for (int i = 0; i < 1000; ++i) {
            MMNode* n = new MMNode();
            // 7919 leaves 2 when divided by 13, so the z-orders run -6, -4, -2, 0, 2, 4, 6, -5 and
            // so on: unsorted, between -6 and 6, with many ties.
            parent->addChild(n, (i * 7919) % 13 - 6);
            n->release();
        }
        parent->sortAllChildren();
        benchmark::DoNotOptimize(parent->getChildren());
        parent->release();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AddAndSortThousandChildren)->Unit(benchmark::kMicrosecond);

} // namespace
