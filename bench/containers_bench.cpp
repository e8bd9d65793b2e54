// Object model and container costs: one frame's autorelease pool drain,
// dictionary lookups by string and integer key, array appends.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMInteger.h"

using namespace marmot;

// Times the basic object operations at the sizes given by Arg. The dictionaries are filled before
// their timed loops, so only lookups count there, while the pool and array benchmarks include both
// creating and destroying. Containers hold their own reference to what they store, which lets the
// code release its own.
static void BM_AutoreleaseAndDrain(benchmark::State& state)
{
    MMPoolManager::sharedPoolManager()->push();
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i) MMInteger::create((int)i);
        MMPoolManager::sharedPoolManager()->pop();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    MMPoolManager::purgePoolManager();
}
BENCHMARK(BM_AutoreleaseAndDrain)->Arg(100)->Arg(10000);

static void BM_DictionaryStringLookup(benchmark::State& state)
{
    MMDictionary* dict = new MMDictionary();
    std::vector<std::string> keys;
    for (int64_t i = 0; i < state.range(0); ++i) {
        // The multiplier spreads the keys (record_0, record_7919, record_15838) and keeps them
        // distinct, so no entry replaces another.
        keys.push_back("record_" + std::to_string(i * 7919));
        MMInteger* v = new MMInteger((int)i);
        dict->setObject(v, keys.back());
        v->release();
    }
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dict->objectForKey(keys[k]));
        // Wraps by comparison, which keeps a division out of the timed loop.
        if (++k == keys.size()) k = 0;
    }
    dict->release();
}
BENCHMARK(BM_DictionaryStringLookup)->Arg(100)->Arg(10000);

static void BM_DictionaryIntLookup(benchmark::State& state)
{
    MMDictionary* dict = new MMDictionary();
    for (int64_t i = 0; i < state.range(0); ++i) {
        MMInteger* v = new MMInteger((int)i);
        dict->setObject(v, (intptr_t)(i * 7919));
        v->release();
    }
    int64_t k = 0;
    for (auto _ : state) {
        // Uses the same multiplier as the filling loop, so each lookup finds an entry.
        // DoNotOptimize keeps the compiler from dropping the unused result.
        benchmark::DoNotOptimize(dict->objectForKey((intptr_t)(k * 7919)));
        if (++k == state.range(0)) k = 0;
    }
    dict->release();
}
BENCHMARK(BM_DictionaryIntLookup)->Arg(10000);

static void BM_ArrayAppend(benchmark::State& state)
{
    MMInteger* v = new MMInteger(1);
    for (auto _ : state) {
        // A new array each time, so growth from empty and the final release are measured too.
        MMArray* arr = new MMArray();
        for (int64_t i = 0; i < state.range(0); ++i) arr->addObject(v);
        arr->release();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    v->release();
}
BENCHMARK(BM_ArrayAppend)->Arg(1000);
