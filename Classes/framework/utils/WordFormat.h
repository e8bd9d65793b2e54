#pragma once
// Formats a text of the key-to-text table that holds printf-style
// placeholders. Such texts are data (a downloaded word.dat can replace them),
// so the placeholders are checked against the arguments instead of trusted:
//
//   WordFormat::format(words->GetWordByKey("CostCount"), {cost, name});
//   WordFormat::format(100, WordFormat::Cut::Character, text, {level});
//
// - Placeholders as C's printf writes them: %d %i %u %o %x %X %c (an ASCII
//   character) %s %f %F %e %E %g %G %a %A, with flags, width,
//   precision, length letters (ignored) and "n$" argument numbers; "%%" is "%".
// - A placeholder whose argument is missing or of another kind (text for %d,
//   a number for %s, an integer for %f, a %c outside ASCII), one asking for "*", a width or
//   precision above 512, and %n and %p are copied into the output as they
//   stand. Every placeholder uses up its argument even when copied, so the
//   ones after it still get theirs. A "%" that starts no placeholder stays.
// - The sized forms cut the output to fit a buffer of that many bytes (its
//   terminator included): at any byte (as snprintf does) or, with
//   Cut::Character, only between UTF-8 characters.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

class WordArg {
public:
    enum class Kind { Integer, Real, Text };

    WordArg(int v) : m_kind(Kind::Integer), m_integer(v) {}
    WordArg(long v) : m_kind(Kind::Integer), m_integer(v) {}
    WordArg(long long v) : m_kind(Kind::Integer), m_integer(v) {}
    WordArg(unsigned v) : m_kind(Kind::Integer), m_integer(static_cast<long long>(v)) {}
    WordArg(unsigned long v) : m_kind(Kind::Integer), m_integer(static_cast<long long>(v)) {}
    WordArg(unsigned long long v) : m_kind(Kind::Integer), m_integer(static_cast<long long>(v)) {}
    WordArg(double v) : m_kind(Kind::Real), m_real(v) {}
    WordArg(float v) : m_kind(Kind::Real), m_real(v) {}
    // The text is borrowed for the call: a null pointer counts as "".
    WordArg(const char* v) : m_kind(Kind::Text), m_text(v ? v : "") {}
    WordArg(const std::string& v) : m_kind(Kind::Text), m_text(v.c_str()) {}

    Kind kind() const { return m_kind; }
    long long integer() const { return m_integer; }
    double real() const { return m_real; }
    const char* text() const { return m_text; }

private:
    Kind m_kind;
    long long m_integer = 0;
    double m_real = 0;
    const char* m_text = "";
};

class WordFormat {
public:
    enum class Cut { Byte, Character };

    // The whole result; a null format gives "".
    static std::string format(const char* format, std::initializer_list<WordArg> args = {});
    // At most bufferSize - 1 bytes (nothing when bufferSize is 0).
    static std::string format(size_t bufferSize, Cut cut, const char* format, std::initializer_list<WordArg> args = {});
    // Writes the cut result and a terminator into buffer (when size > 0);
    // returns the bytes written before the terminator.
    static size_t formatInto(char* buffer, size_t size, Cut cut, const char* format,
                             std::initializer_list<WordArg> args = {});
};
