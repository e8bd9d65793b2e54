#pragma once
// The servers' log lines are bounded: a command or request of megabytes is
// told by its start and its length, never written whole; and they carry no
// credential: whoever reads a run's log must not be able to play its heroes.

#include <chrono>
#include <cstddef>
#include <string>

namespace standin {

// The most bytes of one line the servers' logs write.
constexpr size_t kLogLineBound = 512;

// `line` as a log writes it: its credentials masked (maskedCredentials),
// then whole within `bound`, else its first bytes (cut where a character
// starts) and how long it was, as in "PlatformLogin {...… (12,345,678 bytes)".
std::string logLine(const std::string& line, size_t bound = kLogLineBound);

// `line` with the value of every credential it carries told by its length
// alone ("<masked:32>"): a JSON member (`"Password":"…"`, the game
// login's token) or a query or form parameter (`password=…`) whose name
// names a password, a token, a signature or a key, and the registration's
// "oklStr" (a guest's name and password). A value cut short by an earlier
// bound is masked to the line's end.
std::string maskedCredentials(const std::string& line);

// 12345678 as "12,345,678".
std::string groupedDigits(size_t number);

// A bound's time as a log says it: "60 s", "300 ms".
std::string spokenTime(std::chrono::milliseconds time);

}  // namespace standin
