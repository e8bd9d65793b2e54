#include "Classes/framework/utils/WordFormat.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const int kMaxWidth = 512;

// snprintf into a string of any length.
template <typename T>
std::string printOne(const std::string& spec, T value)
{
    char small[128];
    const int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    return std::string(big.data(), static_cast<size_t>(n));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a number of at most 4 digits; false when more digits follow.
bool readNumber(const char*& p, int& out)
{
    out = 0;
    int digits = 0;
    while (isDigit(*p)) {
        if (++digits > 4) return false;
        out = out * 10 + (*p - '0');
        ++p;
    }
    return true;
}

struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    bool longModifier = false;  // l, ll, j, z, t, q: full width for unsigned output
    bool shortInt = true;       // no length letter: unsigned output wraps at 32 bits
    char conversion = 0;
    int position = 0;           // n$, 1-based; 0 when sequential
    bool usable = true;         // false: copy literally (still uses its argument)
};

// Parses the placeholder starting after "%"; false when the text there is no
// placeholder at all (it then stays as text).
bool parseSpec(const char*& p, Spec& spec)
{
    const char* start = p;
    // "n$" argument number.
    int number = 0;
    const char* q = p;
    if (isDigit(*q) && *q != '0' && readNumber(q, number) && *q == '$') {
        spec.position = number;
        p = q + 1;
    }
    while (*p && std::strchr("-+ #0'", *p)) spec.flags += *p++;
    if (*p == '*') {
        spec.usable = false;
        ++p;
    } else if (isDigit(*p)) {
        if (!readNumber(p, spec.width) || spec.width > kMaxWidth) spec.usable = false;
        while (isDigit(*p)) ++p;
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            spec.usable = false;
            ++p;
        } else {
            if (!readNumber(p, spec.precision) || spec.precision > kMaxWidth) spec.usable = false;
            while (isDigit(*p)) ++p;
        }
    }
    while (*p && std::strchr("hlLqjzt", *p)) {
        spec.shortInt = false;
        if (std::strchr("lLqjzt", *p)) spec.longModifier = true;
        ++p;
    }
    if (!*p || !std::strchr("diuoxXcsfFeEgGaAnp", *p)) {
        p = start;
        return false;
    }
    spec.conversion = *p++;
    if (spec.conversion == 'n' || spec.conversion == 'p') spec.usable = false;
    // Flags C leaves undefined for a conversion are dropped rather than passed on.
    if (std::strchr("sc", spec.conversion)) {
        std::string kept;
        for (char f : spec.flags)
            if (f == '-') kept += f;
        spec.flags = kept;
    }
    return true;
}

std::string head(const Spec& spec)
{
    std::string out = "%" + spec.flags;
    if (spec.width >= 0) out += std::to_string(spec.width);
    if (spec.precision >= 0) out += "." + std::to_string(spec.precision);
    return out;
}

// The formatted argument, or false when the argument does not fit the placeholder.
bool render(const Spec& spec, const WordArg& arg, std::string& out)
{
    const char c = spec.conversion;
    if (std::strchr("di", c)) {
        if (arg.kind() != WordArg::Kind::Integer) return false;
        out = printOne(head(spec) + "lld", arg.integer());
        return true;
    }
    if (std::strchr("uoxX", c)) {
        if (arg.kind() != WordArg::Kind::Integer) return false;
        unsigned long long v = static_cast<unsigned long long>(arg.integer());
        if (spec.shortInt) v = static_cast<unsigned int>(v);
        out = printOne(head(spec) + "ll" + c, v);
        return true;
    }
    if (std::strchr("fFeEgGaA", c)) {
        if (arg.kind() != WordArg::Kind::Real) return false;
        out = printOne(head(spec) + c, arg.real());
        return true;
    }
    if (c == 'c') {
        // One byte, as C prints it; only ASCII, so the output stays UTF-8.
        if (arg.kind() != WordArg::Kind::Integer || arg.integer() < 1 || arg.integer() > 0x7F) return false;
        Spec text = spec;
        text.precision = -1;
        const char one[2] = {static_cast<char>(arg.integer()), '\0'};
        out = printOne(head(text) + "s", one);
        return true;
    }
    if (c == 's') {
        if (arg.kind() != WordArg::Kind::Text) return false;
        out = printOne(head(spec) + "s", arg.text());
        return true;
    }
    return false;
}

std::string formatAll(const char* format, std::initializer_list<WordArg> args)
{
    std::string out;
    if (!format) return out;
    const std::vector<WordArg> list(args);
    size_t next = 0;
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        Spec spec;
        if (!parseSpec(p, spec)) {
            out += '%';
            continue;
        }
        const size_t index = spec.position > 0 ? static_cast<size_t>(spec.position - 1) : next++;
        std::string piece;
        if (!spec.usable || index >= list.size() || !render(spec, list[index], piece)) {
            piece.assign(start, static_cast<size_t>(p - start));
        }
        out += piece;
    }
    return out;
}

size_t cutLength(const std::string& text, size_t bufferSize, WordFormat::Cut cut)
{
    if (bufferSize == 0) return 0;
    size_t n = std::min(text.size(), bufferSize - 1);
    if (cut == WordFormat::Cut::Character && n < text.size()) {
        // Step back over continuation bytes to the start of the split character.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    return n;
}

} // namespace

std::string WordFormat::format(const char* format, std::initializer_list<WordArg> args)
{
    return formatAll(format, args);
}

std::string WordFormat::format(size_t bufferSize, Cut cut, const char* format, std::initializer_list<WordArg> args)
{
    std::string out = formatAll(format, args);
    out.resize(cutLength(out, bufferSize, cut));
    return out;
}

size_t WordFormat::formatInto(char* buffer, size_t size, Cut cut, const char* format,
                              std::initializer_list<WordArg> args)
{
    if (!buffer || size == 0) return 0;
    const std::string out = formatAll(format, args);
    const size_t n = cutLength(out, size, cut);
    std::memcpy(buffer, out.data(), n);
    buffer[n] = '\0';
    return n;
}
