#pragma once
// Runs benchmarks as repetitions interleaved at random (so a slow spell of the
// machine falls on every variant alike) and keeps each repetition's times, for
// medians, spread and ratios between variants measured in the same run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace marmot {
namespace bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override;

    // Per benchmark function (e.g. "BM_Static_Batch"): the time per iteration
    // of each repetition, real and main-thread CPU, in the run's time unit.
    std::map<std::string, std::vector<double>> real;
    std::map<std::string, std::vector<double>> cpu;
    // The time unit of each function's figures ("ms", "ns", ...).
    static std::map<std::string, std::string>& units();
};

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
    int count = 0;
};
Spread spreadOf(std::vector<double> values);

// Prints "name: median m (low-high, n runs)" for each function of `times`.
void printMedians(const char* what, const std::map<std::string, std::vector<double>>& times);

// A pass mark as a ratio to a baseline measured in the same run, so it means
// the same on any machine: prints "<measured> / <baseline>: r (pass mark
// under limit: PASS|FAIL)" from the medians of `times`; true when the ratio
// is under `limit`. Missing figures fail.
bool ratioUnder(const std::map<std::string, std::vector<double>>& times, const char* measured, const char* baseline,
                double limit);

// The whole run of a program's benchmarks: initialize (below), the runs into
// `reporter`, then the medians of real and main-thread CPU time printed.
// False when the command line holds an unknown argument.
bool runAndPrintMedians(int& argc, char**& argv, MedianReporter& reporter);

// benchmark::Initialize with repetitions (default 5) and random interleaving
// on, unless the command line says otherwise.
void initialize(int& argc, char**& argv, int repetitions = 5);

}  // namespace bench
}  // namespace marmot
