#pragma once
// How the reader tests write a texture resource into a widget file, and how
// they spell a colour they read back.

#include <string>

#include "marmot/MMTypes.h"
#include "tests/support/WidgetFileWriter.h"

namespace readertest {

inline std::string res(const std::string& path, int type = 0)
{
    return marmot::test::WidgetFileWriter::resource(path, type);
}

// "r,g,b".
inline std::string colour(const marmot::mmColor3B& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

}  // namespace readertest
