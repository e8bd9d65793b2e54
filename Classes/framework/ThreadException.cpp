/*
 * Turns a mutex or thread failure code into a fixed text, copied into the exception when it is
 * constructed.
 */
#include "Classes/framework/ThreadException.h"

namespace {

const char* const kTexts[] = {
    "Unknown Mutual Exclusion Error\n",
    "Error Checking MutEx - Calling Thread has already locked this MutEx\n",
    "Error Checking MutEx - Calling Thread does not own this MutEx to Unlock it\n",
    "Unknown Semaphore Error\n",
    "Operation would increase the Semaphore Count above the maximum value\n",
    "Unable to create a process to support the new thread\n",
    "An unknown error occured\n",
};

}  // namespace

ThreadException::ThreadException(ErrorCodes code) : m_code(code)
{
    // The bound includes errUnknown because this table has an entry for it too: seven texts for
    // codes 0 to 6. Other values get no text.
    if (code >= 0 && code <= errUnknown) SetString(kTexts[code]);
}

void ThreadException::SetString(const char* text)
{
    m_hasText = text != nullptr;
    m_text = text ? text : "";
}
