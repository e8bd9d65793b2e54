// Widget file readers, headless (SDL offscreen driver): loading one layout of
// 300 widgets (a root panel with rows of buttons, labels, images, check boxes,
// sliders and loading bars, each row a panel) from its JSON file and from its
// binary file, file read and tree built, labels rendered. Target: under 10 ms
// each. The tree is freed outside the timing. 100 iterations, 5 repetitions
// interleaved at random; read the medians ("target_ms" is the target).
#include <benchmark/benchmark.h>

#include "BenchMedians.h"
#include "BenchView.h"

#include <filesystem>
#include <string>
#include <vector>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/Reader/GUIReader.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
// The layout writer and the container encoder under it, compiled in.
#include "tests/support/ArmatureFixtures.cpp"
#include "tests/support/WidgetFileWriter.cpp"

using namespace marmot;

namespace {

const int kWidgets = 300;

struct Environment {
    std::string root;
    bool ok = false;
    Environment()
    {
        bench::useTempFolders(root);
        std::vector<uint8_t> px(48 * 24 * 4, 200);
        bench::writeFile(root + "/res/ui/icon.png", bench::encodePng(px, 48, 24));
        bench::writeFile(root + "/res/ui/bg.png", bench::encodePng(px, 48, 24));
        const test::WidgetFileWriter file = test::manyWidgetsFile(kWidgets);
        bench::writeFile(root + "/res/ui/many.json", file.json());
        bench::writeFile(root + "/res/ui/many.csb", file.binary());
        ok = bench::openHeadlessView(640, 960);
    }
    ~Environment() { std::filesystem::remove_all(root); }
};

Environment& env()
{
    static Environment e;
    return e;
}

int countWidgets(ui::Widget* widget)
{
    int count = 1;
    MMArray* children = widget->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        count += countWidgets(static_cast<ui::Widget*>(children->objectAtIndex(i)));
    }
    return count;
}

void load(benchmark::State& state, bool binary)
{
    if (!env().ok) {
        state.SkipWithError("no GL view");
        return;
    }
    extension::GUIReader* reader = extension::GUIReader::shareReader();
    int widgets = 0;
    for (auto _ : state) {
        ui::Widget* root = binary ? reader->widgetFromBinaryFile("ui/many.csb") : reader->widgetFromJsonFile("ui/many.json");
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        widgets = root ? countWidgets(root) : 0;
        MMPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    if (widgets != kWidgets) state.SkipWithError("the layout did not build whole");
    state.counters["target_ms"] = 10;
}

void BM_LoadJson300(benchmark::State& state)
{
    load(state, false);
}

void BM_LoadBinary300(benchmark::State& state)
{
    load(state, true);
}

}  // namespace

BENCHMARK(BM_LoadJson300)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadBinary300)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100)->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    bench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
