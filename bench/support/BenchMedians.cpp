/*
 * Collects the times of each benchmark repetition and boils them down to medians, a printed spread
 * and a pass or fail on a ratio. ReportRuns fills the reporter's maps while the benchmarks run, so
 * the printing and the ratio check come after the runs. Command-line defaults are added in
 * initialize, which has to come first.
 */
#include "BenchMedians.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace marmot {
namespace bench {

void MedianReporter::ReportRuns(const std::vector<Run>& reports)
{
    benchmark::ConsoleReporter::ReportRuns(reports);
    for (const Run& r : reports) {
        // With repetitions on, the library also reports aggregates such as mean and standard
        // deviation; taken in, they would count as extra samples.
        if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
        // The function name leaves out arguments and options, so all repetitions of a function
        // share one list.
        real[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
        cpu[r.run_name.function_name].push_back(r.GetAdjustedCPUTime());
        units()[r.run_name.function_name] = benchmark::GetTimeUnitString(r.time_unit);
    }
}

std::map<std::string, std::string>& MedianReporter::units()
{
    static std::map<std::string, std::string> table;
    return table;
}

Spread spreadOf(std::vector<double> values)
{
    Spread s;
    // No values leave every field at 0, which ratioUnder reads as missing figures.
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // 1, 2, 4, 9 gives (2 + 4) / 2 = 3; 1, 2, 9 gives values[1] = 2.
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.low = values.front();
    s.high = values.back();
    s.count = static_cast<int>(n);
    return s;
}

void printMedians(const char* what, const std::map<std::string, std::vector<double>>& times)
{
    for (const auto& entry : times) {
        const Spread s = spreadOf(entry.second);
        std::printf("%-28s %s: median %.3f %s (%.3f-%.3f, %d runs)\n", entry.first.c_str(), what, s.median,
                    MedianReporter::units()[entry.first].c_str(), s.low, s.high, s.count);
    }
}

bool ratioUnder(const std::map<std::string, std::vector<double>>& times, const char* measured, const char* baseline,
                double limit)
{
    const auto top = times.find(measured);
    const auto bottom = times.find(baseline);
    const double over = top == times.end() ? 0 : spreadOf(top->second).median;
    const double under = bottom == times.end() ? 0 : spreadOf(bottom->second).median;
    // Also keeps a zero baseline out of the division below.
    if (over <= 0 || under <= 0) {
        std::printf("%s / %s: no figures (pass mark under %g: FAIL)\n", measured, baseline, limit);
        return false;
    }
    const double ratio = over / under;
    const bool pass = ratio < limit;
    std::printf("%s / %s: %.2f (pass mark under %g: %s)\n", measured, baseline, ratio, limit, pass ? "PASS" : "FAIL");
    return pass;
}

bool runAndPrintMedians(int& argc, char**& argv, MedianReporter& reporter)
{
    initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    printMedians("real", reporter.real);
    printMedians("main-thread CPU", reporter.cpu);
    return true;
}

void initialize(int& argc, char**& argv, int repetitions)
{
    // Static because argv points into these after the return.
    static std::vector<std::string> storage;
    static std::vector<char*> args;
    bool hasRepetitions = false;
    bool hasInterleaving = false;
    for (int i = 1; i < argc; ++i) {
        hasRepetitions |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
        hasInterleaving |= std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
    }
    storage.assign(argv, argv + argc);
    if (!hasRepetitions) storage.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
    if (!hasInterleaving) storage.push_back("--benchmark_enable_random_interleaving=true");
    args.clear();
    // Pointers are taken only once storage has stopped growing, since a push_back may move the
    // strings.
    for (std::string& s : storage) args.push_back(&s[0]);
    args.push_back(nullptr);
    // argc leaves out the closing null.
    argc = static_cast<int>(storage.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
}

}  // namespace bench
}  // namespace marmot
