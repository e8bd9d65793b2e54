// A table panel's list of 1,000 rows, headless (SDL offscreen driver), at
// 640x960: frames while the list glides after flings (a new fling whenever
// the last one has settled, back and forth across the list) against frames
// of the same list standing still, measured in the same run as interleaved
// repetitions. Each row is built from its layout (a picture, two labels, a
// button) and refilled with another element whenever the list reuses it.
//
// Pass marks (the program exits 1 when one is missed):
//   - main-thread CPU time per frame of the flung list at most 1.2 times the
//     standing list's (medians);
//   - no row built from its layout after the first screenful plus one.
// Run: SDL_VIDEODRIVER=offscreen build/default/bench/bench_table_panel_bench
#include <benchmark/benchmark.h>

#include "BenchMedians.h"
#include "BenchView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <vector>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMBLayoutDocument.h"
#include "extensions/MMBReader/MMBLayoutJson.h"
#include "extensions/MMBReader/MMBLayoutWriter.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMGL.h"

namespace bench = marmot::bench;
using namespace marmot;

namespace {

const int kRows = 1000;
const int kWidth = 640;
const int kHeight = 960;
const float kRowHeight = 80;
// 800 / 80 makes ten whole rows in view, or parts of eleven when the offset falls between two
// rows.
const float kViewHeight = 800;
const double kTarget = 1.2;

std::string g_root;
// Retained in startDirector along with g_rows: both serve every repetition and must outlast the
// pool pop that ends runFrames.
MMScene* g_scene = nullptr;
MMArray* g_rows = nullptr;
// Rows built after the first screenful, largest of every fling repetition,
// and the first screenful itself.
int g_extraRows = 0;
int g_firstScreenful = 0;

// The row under test. The layout's member names reach onAssignCCBMemberVariable, which binds the
// two labels, and setData then rewrites their texts for each element the row is given.
class BenchRow : public TableCell {
public:
    static BenchRow* create()
    {
        auto* row = new BenchRow();
        row->init();
        row->autorelease();
        return row;
    }
    ~BenchRow() override
    {
        MM_SAFE_RELEASE(m_name);
        MM_SAFE_RELEASE(m_count);
    }
    bool onAssignCCBMemberVariable(MMObject* target, const char* name, MMNode* node) override
    {
        if (target != this) return false;
        const std::string n = name;
        if (n == "m_name")
            bindLayoutMember(m_name, node, "m_name");
        else if (n == "m_count")
            bindLayoutMember(m_count, node, "m_count");
        else
            return false;
        return true;
    }
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(MMObject* target, const char* name) override
    {
        if (target == this && std::string(name) == "onIcon") return menu_selector(BenchRow::onIcon);
        return TableCell::onResolveCCBCCMenuItemSelector(target, name);
    }
    void setData(MMObject* data) override
    {
        // The cast is unchecked: the list's array may hold MMInteger objects only, as
        // startDirector fills it.
        const int value = static_cast<MMInteger*>(data)->getValue();
        if (m_name) m_name->setString(("物品 " + std::to_string(value)).c_str());
        // Counts run from 1 to 97 and repeat: 0 gives x1, 96 gives x97, 97 gives x1 again.
        if (m_count) m_count->setString(("x" + std::to_string(value % 97 + 1)).c_str());
    }
    void onIcon(MMObject*)
    {
        if (isConditionTrue()) return;
    }

private:
    MMLabelTTF* m_name = nullptr;
    MMLabelTTF* m_count = nullptr;
};

// Makes a BenchRow for the layout's root node, which the layout calls BagCell; startDirector
// registers it for CellType_BagCell.
class BenchRowLoader : public extension::MMLayerLoader {
public:
    static BenchRowLoader* loader()
    {
        auto* l = new BenchRowLoader();
        l->autorelease();
        return l;
    }

protected:
    MMNode* createCCNode(MMNode*, extension::MMBReader*) override { return BenchRow::create(); }
};

class BenchPanel : public MMPanel {
public:
    static BenchPanel* create()
    {
        auto* panel = new BenchPanel();
        panel->init();
        panel->autorelease();
        return panel;
    }
};

// The names in it are tied to the code: m_name and m_count to BenchRow's binding, onIcon to its
// selector lookup, row.png and icon.png to the files startDirector writes. A label that is not
// bound stays null and setData passes over it. The root is 76 points high in an 80-point row,
// which leaves 4 over.
const char* kRowLayout = R"({"version": 5, "root": {"class": "BagCell",
  "properties": [{"name": "contentSize", "type": "Size", "value": [600, 76, 0]}],
  "children": [
    {"class": "MMSprite", "properties": [
       {"name": "position", "type": "Position", "value": [0, 0, 0]},
       {"name": "anchorPoint", "type": "Point", "value": [0.5, 0.5]},
       {"name": "displayFrame", "type": "SpriteFrame", "value": ["", "row.png"]}]},
    {"class": "MMLabelTTF", "member": {"target": "root", "name": "m_name"}, "properties": [
       {"name": "position", "type": "Position", "value": [-150, 10, 0]},
       {"name": "anchorPoint", "type": "Point", "value": [0.5, 0.5]},
       {"name": "fontName", "type": "FontTTF", "value": "Helvetica"},
       {"name": "fontSize", "type": "FloatScale", "value": [24, 0]},
       {"name": "string", "type": "Text", "value": ""}]},
    {"class": "MMLabelTTF", "member": {"target": "root", "name": "m_count"}, "properties": [
       {"name": "position", "type": "Position", "value": [-150, -20, 0]},
       {"name": "anchorPoint", "type": "Point", "value": [0.5, 0.5]},
       {"name": "fontName", "type": "FontTTF", "value": "Helvetica"},
       {"name": "fontSize", "type": "FloatScale", "value": [20, 0]},
       {"name": "string", "type": "Text", "value": ""}]},
    {"class": "MMMenu", "properties": [
       {"name": "position", "type": "Position", "value": [0, 0, 0]},
       {"name": "contentSize", "type": "Size", "value": [0, 0, 0]}],
     "children": [
       {"class": "MMMenuItemImage", "properties": [
          {"name": "position", "type": "Position", "value": [230, 0, 0]},
          {"name": "anchorPoint", "type": "Point", "value": [0.5, 0.5]},
          {"name": "normalSpriteFrame", "type": "SpriteFrame", "value": ["", "icon.png"]},
          {"name": "block", "type": "Block", "value": ["onIcon", 1]}]}]}]}})";

std::string solidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = 255;
    }
    return bench::encodePng(rgba, width, height);
}

// Sets up the director, the files and the data once per process, because the library calls a
// benchmark function several times, for repetitions and to find its iteration count. s_ok turns
// true only at the very end, so a start that failed half-way gives false on later calls too,
// without another try.
bool startDirector()
{
    static bool s_started = false;
    static bool s_ok = false;
    if (s_started) return s_ok;
    s_started = true;
    bench::useTempFolders(g_root);
    extension::MMBDocument doc;
    std::string error;
    std::vector<uint8_t> bytes;
    // The JSON is parsed into a document and the document written out as binary; || skips the
    // writing when parsing fails, so error comes from the step that failed.
    if (!extension::MMBLayoutJson::fromJson(kRowLayout, doc, error) ||
        !extension::MMBLayoutWriter::write(doc, bytes, error)) {
        std::fprintf(stderr, "row layout: %s\n", error.c_str());
        return false;
    }
    bench::writeFile(g_root + "/res/mmb/BagCell.mmbi", bytes.data(), bytes.size());
    bench::writeFile(g_root + "/res/row.png", solidPng(600, 76, 58, 48, 64));
    bench::writeFile(g_root + "/res/icon.png", solidPng(64, 64, 200, 120, 40));
    if (!bench::openHeadlessView(kWidth, kHeight)) return false;
    g_scene = MMScene::create();
    g_scene->retain();
    MMDirector::sharedDirector()->runWithScene(g_scene);
    MMTableViewLayer::registerRowLoader(CellType_BagCell, [] { return BenchRowLoader::loader(); });
    g_rows = MMArray::create();
    g_rows->retain();
    for (int i = 0; i < kRows; ++i) g_rows->addObject(MMInteger::create(i));
    s_ok = true;
    return s_ok;
}

void frame(MMDirectorCaller* caller)
{
    caller->doCaller();
    // Waits until the GL work is done, so drawing is charged to the frame that asked for it and
    // does not spill into a later one.
    glFinish();
}

// Phase 0 presses, 1 moves and 2 lifts one finger, with the same id throughout so the three belong
// together. y counts from the bottom and is flipped for the view: 200 becomes 960 - 200 = 760.
void touch(int phase, float x, float y)
{
    int ids[1] = {1};
    float xs[1] = {x};
    float ys[1] = {kHeight - y};
    MMEGLView* view = MMEGLView::sharedOpenGLView();
    if (phase == 0) view->handleTouchesBegin(1, ids, xs, ys);
    if (phase == 1) view->handleTouchesMove(1, ids, xs, ys);
    if (phase == 2) view->handleTouchesEnd(1, ids, xs, ys);
}

// A flick of the finger: past the drag threshold, then four quick moves of
// `step` points; the list glides on after the release.
void fling(float step)
{
    const float x = 320;
    // The start leaves room for the whole stroke: with step 90 the finger goes from 200 to 210 and
    // on to 570, with -90 from 760 to 750 and on to 390.
    float y = step > 0 ? 200 : 760;
    touch(0, x, y);
    y += step > 0 ? 10 : -10;
    touch(1, x, y);
    for (int i = 0; i < 4; ++i) {
        y += step;
        touch(1, x, y);
    }
    touch(2, x, y);
}

// One call of either variant. Both build the same panel and list outside the timed loop, and flung
// alone decides whether touches are sent, so the two times differ by the gliding and what it
// causes.
void runFrames(benchmark::State& state, bool flung)
{
    if (!startDirector()) {
        state.SkipWithError("no headless view");
        return;
    }
    MMDirectorCaller* caller = MMDirectorCaller::sharedDirectorCaller();
    BenchPanel* panel = BenchPanel::create();
    panel->setPosition(MMPoint(kWidth / 2, kHeight / 2));
    MMTableViewLayer* list = MMTableViewLayer::create();
    list->setTouchPriority(-129);
    list->setTablePar(MMSize(600, kViewHeight), MMPoint(20, 60), MMSize(600, kRowHeight), CellType_BagCell, true);
    list->setPosition(MMPoint(-kWidth / 2, -kHeight / 2));
    panel->addChild(list);
    g_scene->addChild(panel);
    list->reload(g_rows, CellType_BagCell, false);
    frame(caller);
    // Read after one frame and before the loop, so that every row built later counts as extra.
    const int firstScreenful = list->getRowsBuilt();
    extension::MMTableView* table = list->getTableView();

    float direction = 90;  // the finger moves up: later rows come into view
    MMPoint last = table->getContentOffset();
    int still = 0;
    double travelled = 0;
    for (auto _ : state) {
        // Two unmoved frames in a row count as settled. The counter starts at 0, so the first
        // fling waits for two as well.
        if (flung && still >= 2) {
            // fromStart is the distance from the list's start, and room the farthest it can
            // scroll: 1000 * 80 - 800 = 79200. Past 76200 the flings turn back, under 3000 they
            // turn forward again, and in between they keep their direction.
            const float fromStart = table->getContentOffset().y - table->minContainerOffset().y;
            const float room = kRows * kRowHeight - kViewHeight;
            if (fromStart > room - 3000) direction = -90;
            if (fromStart < 3000) direction = 90;
            // Sent inside the timed loop, so the cost of the touches is part of the flung figure.
            fling(direction);
            still = 0;
        }
        frame(caller);
        const MMPoint now = table->getContentOffset();
        still = (now.x == last.x && now.y == last.y) ? still + 1 : 0;
        travelled += std::abs(now.y - last.y);
        last = now;
    }
    if (flung) {
        g_firstScreenful = firstScreenful;
        // Each call has its own list, so the worst call is kept; standing calls leave it alone.
        g_extraRows = std::max(g_extraRows, list->getRowsBuilt() - firstScreenful);
    }
    state.counters["rows_built"] = list->getRowsBuilt();
    // Rows that passed through the view per frame.
    state.counters["rows_per_frame"] =
        benchmark::Counter(travelled / kRowHeight, benchmark::Counter::kAvgIterations);
    MMEGLView::resetTouches();
    g_scene->removeAllChildrenWithCleanup(true);
    frame(caller);
    MMPoolManager::sharedPoolManager()->pop();
}

// main looks the results up by these two function names, so a rename has to be made there too.
void BM_List_Flung(benchmark::State& s) { runFrames(s, true); }
void BM_List_Standing(benchmark::State& s) { runFrames(s, false); }

}  // namespace

// UseRealTime makes wall-clock time decide when the 2 seconds are reached; the pass mark still
// uses CPU time.
BENCHMARK(BM_List_Flung)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_List_Standing)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv)
{
    // Keep the heap as the sprite benchmark does, so both variants pay alike
    // for the software rasteriser's large blocks.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    bench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nPer frame:\n");
    bench::printMedians("main-thread CPU", reporter.cpu);
    bench::printMedians("wall clock", reporter.real);
    auto median = [&](const char* name) {
        auto it = reporter.cpu.find(name);
        // A variant left out by a filter gives 0, and the ratio below is then neither judged nor
        // printed.
        return it == reporter.cpu.end() ? 0.0 : bench::spreadOf(it->second).median;
    };
    const double flung = median("BM_List_Flung");
    const double standing = median("BM_List_Standing");
    bool pass = true;
    if (flung > 0 && standing > 0) {
        // Equal to the mark still passes, unlike in bench::ratioUnder: 5.5 / 5 = 1.1 passes, 6.5 /
        // 5 = 1.3 does not.
        const bool ok = flung / standing <= kTarget;
        pass = pass && ok;
        std::printf("main-thread CPU flung/standing = %.2f (pass mark %.1f: %s)\n", flung / standing, kTarget,
                    ok ? "PASS" : "FAIL");
    }
    // One extra is allowed because a list between two rows shows parts of eleven, not ten.
    const bool rowsOk = g_extraRows <= 1;
    pass = pass && rowsOk;
    std::printf("rows built: %d for the first screenful, %d more while flung (pass mark 1: %s)\n", g_firstScreenful,
                g_extraRows, rowsOk ? "PASS" : "FAIL");
    benchmark::Shutdown();
    std::error_code ignored;
    // The error code keeps a failed removal from throwing, so the exit code stays that of the pass
    // marks.
    std::filesystem::remove_all(g_root, ignored);
    return pass ? 0 : 1;
}
