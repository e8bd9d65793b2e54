#pragma once
// The sanitizer reports of every process a test program starts: the world,
// the client, a page's program, this program again, whoever starts them (a
// test, a fixture, the code under test) and however they end. A report
// printed into a process's output would fail nothing unless someone read it
// when the process stopped; instead, the runtime of each process started
// from then on writes its reports into a folder of this program's own
// (log_path, through the environment the children inherit), and the
// program's main reads the folder after every test: a report there fails the
// test it came in (TestMain.cpp), naming the program and quoting the report.
// Processes forked without a new program keep this one's runtime and report
// into its output, as its own reports do.

#include <string>

namespace marmot {
namespace test {

class StartedProcessReports {
public:
    // Makes the folder and names it to the sanitizers in ASAN_OPTIONS,
    // LSAN_OPTIONS and UBSAN_OPTIONS (after what they hold, so it wins);
    // once, from main, before any process is started. False, with the
    // reason on standard error, when it could not.
    static bool install();
    // The reports written since the last call, each under the name of the
    // file it came in ("report.<program>.<pid>"); "" when none came. What a
    // runtime writes that is no report (the leak check's suppressions) is
    // passed over.
    static std::string collect();
    // Removes the folder and everything in it (at the program's end).
    static void remove();
    // The path the runtimes write to, "<folder>/report" ("" before install).
    static const std::string& logPath();
};

// The first lines of every sanitizer report in `text` (a memory error, a
// leak, undefined behaviour), at most `lines` lines each; "" when it holds
// none.
std::string sanitizerReport(const std::string& text, int lines = 40);

}  // namespace test
}  // namespace marmot
