#pragma once
// The engine log.

namespace marmot {

// Longest message body MMLog prints, in bytes (the terminating zero excluded).
static const int kMaxLogLen = 16 * 1024 - 1;

// Prints "Marmot: ", the formatted message (cut to kMaxLogLen bytes) and a line feed to stdout.
void MMLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

}  // namespace marmot
