// Cost of the engine's notification centre and scheduler on the paths the game
// hits every frame: one post reaching 100 observers, and a tick of 1,000 timers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "marmot/MMScheduler.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

class Sink : public marmot::MMObject {
public:
    void onNote(marmot::MMObject*) { ++calls; }
    void onTick(float) { ++calls; }
    void update(float) override { ++calls; }
    long calls = 0;
};

// One post delivered to `range(0)` observers of the same name, among
// `range(1)` observers of other names (the centre scans them all).
void BM_PostToObservers(benchmark::State& state)
{
    const int matching = static_cast<int>(state.range(0));
    const int others = static_cast<int>(state.range(1));
    marmot::MMNotificationCenter::purgeNotificationCenter();
    marmot::MMNotificationCenter* nc = marmot::MMNotificationCenter::sharedNotificationCenter();
    std::vector<Sink*> sinks;
    for (int i = 0; i < matching + others; ++i) {
        sinks.push_back(new Sink());
        const std::string name = i < matching ? "uiChangePanel" : "other" + std::to_string(i);
        nc->addObserver(sinks.back(), callfuncO_selector(Sink::onNote), name.c_str(), nullptr);
    }
    for (auto _ : state) {
        nc->postNotification("uiChangePanel");
    }
    state.SetItemsProcessed(state.iterations() * matching);
    marmot::MMNotificationCenter::purgeNotificationCenter();
    for (Sink* s : sinks) s->release();
}
BENCHMARK(BM_PostToObservers)->Args({100, 0})->Args({100, 400})->Args({1, 500});

// One scheduler tick with `range(0)` interval-0 timers (each fires every tick),
// one target each, as nodes schedule them.
void BM_SchedulerTickTimers(benchmark::State& state)
{
    const int timers = static_cast<int>(state.range(0));
    marmot::MMScheduler* scheduler = new marmot::MMScheduler();
    std::vector<Sink*> sinks;
    for (int i = 0; i < timers; ++i) {
        sinks.push_back(new Sink());
        scheduler->scheduleSelector(schedule_selector(Sink::onTick), sinks.back(), 0.0f, false);
    }
    scheduler->update(1.0f / 30);  // starts every clock
    for (auto _ : state) {
        scheduler->update(1.0f / 30);
    }
    state.SetItemsProcessed(state.iterations() * timers);
    scheduler->release();
    for (Sink* s : sinks) s->release();
}
BENCHMARK(BM_SchedulerTickTimers)->Arg(1000);

// One tick with `range(0)` per-frame update targets at mixed priorities.
void BM_SchedulerTickUpdates(benchmark::State& state)
{
    const int targets = static_cast<int>(state.range(0));
    marmot::MMScheduler* scheduler = new marmot::MMScheduler();
    std::vector<Sink*> sinks;
    for (int i = 0; i < targets; ++i) {
        sinks.push_back(new Sink());
        scheduler->scheduleUpdateForTarget(sinks.back(), (i % 3) - 1, false);
    }
    for (auto _ : state) {
        scheduler->update(1.0f / 30);
    }
    state.SetItemsProcessed(state.iterations() * targets);
    scheduler->release();
    for (Sink* s : sinks) s->release();
}
BENCHMARK(BM_SchedulerTickUpdates)->Arg(1000);

}  // namespace
