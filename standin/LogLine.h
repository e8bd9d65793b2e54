#pragma once
// The servers' log lines are bounded: a command or request of megabytes is
// told by its start and its length, never written whole.

#include <chrono>
#include <cstddef>
#include <string>

namespace standin {

// The most bytes of one line the servers' logs write.
constexpr size_t kLogLineBound = 512;

// `line` as a log writes it: whole within `bound`, else its first bytes (cut
// where a character starts) and how long it was, as in
// "PlatformLogin {...… (12,345,678 bytes)".
std::string logLine(const std::string& line, size_t bound = kLogLineBound);

// 12345678 as "12,345,678".
std::string groupedDigits(size_t number);

// A bound's time as a log says it: "60 s", "300 ms".
std::string spokenTime(std::chrono::milliseconds time);

}  // namespace standin
