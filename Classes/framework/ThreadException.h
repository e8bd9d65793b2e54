#pragma once

#include <string>

// A failure of a mutex, with a fixed code and a fixed English text.
class ThreadException {
public:
    enum ErrorCodes {
        errMutexUnknown = 0,
        errMutexAlreadyLocked = 1,
        errMutexNotOwner = 2,
        errSemUnknown = 3,
        errSemCountOverflow = 4,
        errThreadCreate = 5,
        errUnknown = 6
    };

    explicit ThreadException(ErrorCodes code);

    ErrorCodes code() const { return m_code; }
    operator char const*() const { return m_hasText ? m_text.c_str() : nullptr; }
    void SetString(const char* text);

private:
    ErrorCodes m_code;
    bool m_hasText = false;
    std::string m_text;
};
