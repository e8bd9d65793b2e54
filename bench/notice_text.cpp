// A notice's text laid out as the notice popups lay it out, headless at
// 640x960: an announcement of 6,000 characters and one of 60,000, each one
// paragraph of Chinese with words and figures between (lines of every
// length), measured in the same run as interleaved repetitions: cut into
// pieces of whole lines (`MMLabelPieces`), and laid out whole, each piece a
// label drawn (`layOutNoticeText`).
//
// Pass marks (the program exits 1 when one is missed): in main-thread CPU
// time, ten times the text costs under kTenTimesTheText times as much, for
// the pieces and for the whole: the layout grows with the text's length, not
// faster.
// Run: SDL_VIDEODRIVER=offscreen build/default/bench/bench_notice_text
#include <benchmark/benchmark.h>

#include "BenchMedians.h"
#include "BenchView.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/ui/tips/announcements/NoticeText.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/label_nodes/MMLabelPieces.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/support/mmUTF8.h"

namespace bench = marmot::bench;
namespace fs = std::filesystem;
using namespace marmot;

namespace {

// Linear growth gives 10; room for the machine's noise, not for a square.
constexpr double kTenTimesTheText = 15.0;

std::string g_root;

// `count` characters of one paragraph: sentences of Chinese, a word and a
// figure, of varying lengths.
std::string announcement(size_t count)
{
    const char* const pieces[] = {"活动期间登录即送元宝，", "news ", "公告", "，", "奖励以邮件发放。"};
    std::string text;
    size_t characters = 0;
    for (size_t i = 0; characters < count; ++i) {
        const std::string piece = pieces[i % 5] + std::to_string(i);
        characters += static_cast<size_t>(mm_utf8_char_count(piece.c_str()));
        text += piece;
    }
    text.resize(mm_utf8_prefix_length(text.data(), text.size(), static_cast<int>(count)));
    return text;
}

bool start()
{
    static bool s_tried = false;
    static bool s_ok = false;
    if (s_tried) return s_ok;
    s_tried = true;
    bench::useTempFolders(g_root);
    s_ok = bench::openHeadlessView(640, 960);
    return s_ok;
}

void layOut(benchmark::State& state, size_t count)
{
    if (!start()) {
        state.SkipWithError("no headless view");
        return;
    }
    const std::vector<std::string> paragraphs{announcement(count)};
    for (auto _ : state) {
        MMNode* cell = MMNode::create();
        cell->retain();
        const float height = layOutNoticeText(cell, paragraphs, 35, 540, 22, 20, 0);
        benchmark::DoNotOptimize(height);
        state.PauseTiming();
        cell->release();
        MMPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
}

void pieces(benchmark::State& state, size_t count)
{
    if (!start()) {
        state.SkipWithError("no headless view");
        return;
    }
    const std::string text = announcement(count);
    MMLabelTTF* measure = MMLabelTTF::create("", "Helvetica-Bold", 22);
    measure->retain();
    measure->setDimensions(MMSize(540, 0));
    for (auto _ : state) {
        std::vector<std::string> out = MMLabelPieces::piecesOf(measure, text, 1024);
        benchmark::DoNotOptimize(out);
    }
    measure->release();
}

void BM_Pieces_6000(benchmark::State& state)
{
    pieces(state, 6000);
}

void BM_Pieces_60000(benchmark::State& state)
{
    pieces(state, 60000);
}

void BM_Notice_6000(benchmark::State& state)
{
    layOut(state, 6000);
}

void BM_Notice_60000(benchmark::State& state)
{
    layOut(state, 60000);
}

}  // namespace

BENCHMARK(BM_Pieces_6000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pieces_60000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Notice_6000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Notice_60000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    bench::MedianReporter reporter;
    if (!bench::runAndPrintMedians(argc, argv, reporter)) return 1;
    const bool pieces = bench::ratioUnder(reporter.cpu, "BM_Pieces_60000", "BM_Pieces_6000", kTenTimesTheText);
    const bool whole = bench::ratioUnder(reporter.cpu, "BM_Notice_60000", "BM_Notice_6000", kTenTimesTheText);
    const int status = pieces && whole ? 0 : 1;
    std::error_code ignored;
    fs::remove_all(g_root, ignored);
    return status;
}
