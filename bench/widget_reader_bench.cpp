// Widget file readers, headless (SDL offscreen driver): loading one layout of
// 300 widgets (a root panel with rows of buttons, labels, images, check boxes,
// sliders and loading bars, each row a panel) from its JSON file and from its
// binary file, file read and tree built, labels rendered. The tree is freed
// outside the timing. The baseline, measured in the same run: reading the
// same JSON file and parsing it, no widget made. 100 iterations, 5
// repetitions interleaved at random; read the medians.
// Pass mark (the program exits 1 when it is missed): each load under
// kLoadPerParse times the baseline, in main-thread CPU time.
#include <benchmark/benchmark.h>

#include "BenchMedians.h"
#include "BenchView.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/Reader/GUIReader.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/platform/MMFileUtils.h"
// The layout writer and the container encoder under it, compiled in.
#include "tests/support/ArmatureFixtures.cpp"
#include "tests/support/WidgetFileWriter.cpp"

using namespace marmot;

namespace {

const int kWidgets = 300;
// A load against the read and parse of the JSON file (the baseline), in
// main-thread CPU time: about 35 for the JSON file and 40 for the binary one
// on a busy 8-core machine, with room for more.
const double kLoadPerParse = 100.0;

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
}

// The baseline: the JSON file read and parsed as the reader parses it.
void BM_ParseJson300(benchmark::State& state)
{
    if (!env().ok) {
        state.SkipWithError("no GL view");
        return;
    }
    MMFileUtils* files = MMFileUtils::sharedFileUtils();
    const std::string path = files->fullPathForFilename("ui/many.json");
    size_t members = 0;
    for (auto _ : state) {
        unsigned long size = 0;
        unsigned char* bytes = files->getFileData(path.c_str(), "rb", &size);
        rapidjson::Document document;
        document.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(bytes), size);
        members = document.IsObject() ? document.MemberCount() : 0;
        std::free(bytes);
    }
    if (members == 0) state.SkipWithError("the layout file did not parse");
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

BENCHMARK(BM_ParseJson300)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100)->Repetitions(5);
BENCHMARK(BM_LoadJson300)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100)->Repetitions(5);
BENCHMARK(BM_LoadBinary300)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100)->Repetitions(5);

int main(int argc, char** argv)
{
    bench::MedianReporter reporter;
    if (!bench::runAndPrintMedians(argc, argv, reporter)) return 1;
    bool pass = bench::ratioUnder(reporter.cpu, "BM_LoadJson300", "BM_ParseJson300", kLoadPerParse);
    pass = bench::ratioUnder(reporter.cpu, "BM_LoadBinary300", "BM_ParseJson300", kLoadPerParse) && pass;
    return pass ? 0 : 1;
}
