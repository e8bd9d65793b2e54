/*
 * Writes log lines to stdout and ends the process with a message on stderr when an assertion
 * fails.
 */
#include "marmot/platform/MMCommon.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "marmot/MMMacros.h"

namespace marmot {

void MMLog(const char* pszFormat, ...)
{
    char szBuf[kMaxLogLen + 1];
    va_list ap;
    va_start(ap, pszFormat);
    int n = vsnprintf(szBuf, sizeof(szBuf), pszFormat, ap);
    va_end(ap);
    if (n < 0) n = 0;
    // vsnprintf returns the untruncated length: a 20000 byte message reports 20000 though the
    // buffer holds 16383.
    if (n > kMaxLogLen) n = kMaxLogLen;

    // One write per line so lines from the log stay whole.
    char line[sizeof("Marmot: ") - 1 + kMaxLogLen + 1];
    static const char kPrefix[] = "Marmot: ";
    const size_t prefixLen = sizeof(kPrefix) - 1;
    for (size_t i = 0; i < prefixLen; ++i) line[i] = kPrefix[i];
    for (int i = 0; i < n; ++i) line[prefixLen + i] = szBuf[i];
    line[prefixLen + n] = '\n';
    fwrite(line, 1, prefixLen + n + 1, stdout);
    fflush(stdout);
}

void MMAssertFail(const char* condition, const char* message, const char* file, int line)
{
    const char* text = (message && *message) ? message : condition;
    // Flushed first so that earlier log output is not lost in abort, which need not flush streams.
    fflush(stdout);
    fprintf(stderr, "Assertion failed: %s\n  (%s) at %s:%d\n", text, condition, file, line);
    fflush(stderr);
    abort();
}

}  // namespace marmot
