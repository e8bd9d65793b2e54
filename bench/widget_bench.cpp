// Widget library, headless (SDL offscreen driver), against a baseline
// measured in the same run: EmptyFrame, the same director frame with an empty
// scene, finished with glFinish. The pass marks compare main-thread CPU time.
// - ListViewScroll500: a 640 x 960 list view of 500 items (an image and a
//   label each) scrolled by a drag step every frame; one iteration is one
//   director frame. Pass mark: under kScrollPerEmptyFrame empty frames.
// - RichTextFormat200: a fixed-width rich text of 200 elements (text that
//   wraps, images, nodes) formatted from scratch. Pass mark: under
//   kFormatPerEmptyFrame empty frames.
// Each variant runs 300 iterations, 5 repetitions interleaved at random; the
// medians are printed, and the program exits 1 when a pass mark is missed.
#include <benchmark/benchmark.h>

#include "BenchMedians.h"
#include "BenchView.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "extensions/MarmotStudio/GUI/System/TouchGroup.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ImageView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Label.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/RichText.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/RichTextElement.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ListView.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMGL.h"

using namespace marmot;
using namespace marmot::ui;

namespace {

// Against an empty frame (the baseline), in main-thread CPU time: about 30 for
// a scrolled frame of the list and 270 for a format on a busy 8-core machine,
// with room for more.
const double kScrollPerEmptyFrame = 80.0;
const double kFormatPerEmptyFrame = 600.0;

std::string makePng(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    return bench::encodePng(px, w, h);
}

struct Environment {
    std::string root;
    bool ok = false;
    Environment()
    {
        bench::useTempFolders(root);
        std::filesystem::create_directories(root + "/res/w");
        std::string icon = makePng(64, 32, 200, 80, 40);
        std::ofstream(root + "/res/w/icon.png", std::ios::binary).write(icon.data(), static_cast<long>(icon.size()));
        ok = bench::openHeadlessView(640, 960);
    }
    ~Environment() { std::filesystem::remove_all(root); }
};

Environment& env()
{
    static Environment e;
    return e;
}

TouchGroup* listContent(ListView** out)
{
    TouchGroup* group = TouchGroup::create();
    ListView* list = ListView::create();
    list->setSize(MMSize(640, 960));
    list->setItemsMargin(4);
    for (int i = 0; i < 500; ++i) {
        Layout* item = Layout::create();
        item->setSize(MMSize(600, 60));
        ImageView* icon = ImageView::create();
        icon->loadTexture("w/icon.png");
        icon->setPosition(MMPoint(40, 30));
        item->addChild(icon);
        Label* label = Label::create();
        label->setText(("Row " + std::to_string(i)).c_str());
        label->setFontSize(20);
        label->setPosition(MMPoint(200, 30));
        item->addChild(label);
        list->pushBackCustomItem(item);
    }
    group->addWidget(list);
    *out = list;
    return group;
}

// One running scene for the whole run; each variant puts its content in it.
void showContent(MMNode* content)
{
    static MMScene* s_scene = nullptr;
    if (!s_scene) {
        s_scene = MMScene::create();
        MMDirector::sharedDirector()->runWithScene(s_scene);
    }
    s_scene->removeAllChildrenWithCleanup(true);
    if (content) s_scene->addChild(content);
}

void finishFrame()
{
    MMDirectorCaller::sharedDirectorCaller()->doCaller();
    glFinish();
}

void BM_EmptyFrame(benchmark::State& state)
{
    if (!env().ok) {
        state.SkipWithError("no GL view");
        return;
    }
    showContent(nullptr);
    finishFrame();
    finishFrame();
    for (auto _ : state) finishFrame();
}

void BM_ListViewScroll500(benchmark::State& state)
{
    if (!env().ok) {
        state.SkipWithError("no GL view");
        return;
    }
    ListView* list = nullptr;
    showContent(listContent(&list));
    finishFrame();
    finishFrame();
    if (list->getInnerContainerSize().height < 500 * 60) {
        state.SkipWithError("the list did not lay out");
        return;
    }
    // A finger dragging up and down the list, one step per frame.
    MMPoint finger(320, 300);
    list->handlePressLogic(finger);
    float step = 12;
    for (auto _ : state) {
        finger.y += step;
        if (finger.y > 900 || finger.y < 100) step = -step;
        list->handleMoveLogic(finger);
        finishFrame();
    }
    list->handleReleaseLogic(finger);
}

void BM_RichTextFormat200(benchmark::State& state)
{
    if (!env().ok) {
        state.SkipWithError("no GL view");
        return;
    }
    RichText* rt = RichText::create();
    rt->retain();
    rt->ignoreContentAdaptWithSize(false);
    rt->setSize(MMSize(400, 2000));
    const mmColor3B colors[3] = {{255, 255, 255}, {255, 200, 0}, {120, 220, 255}};
    for (int i = 0; i < 200; ++i) {
        RichTextElement* element = nullptr;
        switch (i % 4) {
        case 0:
        case 1:
            element = RichTextElement::createText(colors[i % 3], 255, "fusion needs three fragments", "Helvetica", 18);
            break;
        case 2: element = RichTextElement::createImage(colors[i % 3], 255, "w/icon.png"); break;
        default: {
            MMNode* node = MMNode::create();
            node->setContentSize(MMSize(30, 20));
            element = RichTextElement::createCustomNode(colors[i % 3], 255, node);
            break;
        }
        }
        rt->pushBackElement(element);
    }
    float space = 0;
    for (auto _ : state) {
        space = space == 0 ? 1 : 0;
        rt->setVerticalSpace(space);  // asks for formatting
        rt->formatText();
        state.PauseTiming();
        MMPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    if (rt->getRendererContainer()->getChildrenCount() < 200) state.SkipWithError("formatting placed too little");
    rt->release();
}

} // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300)->Repetitions(5);
BENCHMARK(BM_ListViewScroll500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300)->Repetitions(5);
BENCHMARK(BM_RichTextFormat200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300)->Repetitions(5);

int main(int argc, char** argv)
{
    bench::MedianReporter reporter;
    if (!bench::runAndPrintMedians(argc, argv, reporter)) return 1;
    bool pass = bench::ratioUnder(reporter.cpu, "BM_ListViewScroll500", "BM_EmptyFrame", kScrollPerEmptyFrame);
    pass = bench::ratioUnder(reporter.cpu, "BM_RichTextFormat200", "BM_EmptyFrame", kFormatPerEmptyFrame) && pass;
    return pass ? 0 : 1;
}
