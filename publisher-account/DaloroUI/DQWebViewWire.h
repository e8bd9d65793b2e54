#pragma once
// The lines the client and its web view process exchange over their socket:
// one message a line, its fields separated by single spaces, each field
// escaped so that it holds no space, line break or backslash of its own.
// Neither side trusts the other's lines: a line past kMaxLineBytes is
// dropped whole.

#include <cstddef>
#include <string>
#include <vector>

class DQWebViewWire {
public:
    static constexpr size_t kMaxLineBytes = 1 << 20;

    // The fields as one line, the line break included.
    static std::string encode(const std::vector<std::string>& fields);
    // The fields of one line (without its line break).
    static std::vector<std::string> decode(const std::string& line);

    // Bytes as they come from the socket; complete lines as they form.
    void feed(const char* bytes, size_t count);
    // The next complete line's fields; false when none is complete yet.
    bool next(std::vector<std::string>& fields);

private:
    std::string m_pending;
    bool m_skipping = false;  // inside a line that grew past the bound
    std::vector<std::string> m_lines;
    size_t m_taken = 0;
};
