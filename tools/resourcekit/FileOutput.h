#pragma once
// Small file helpers of the resource tools.

#include <string>

namespace marmot {
namespace tools {

// Creates the folder and its parents; true when it exists afterwards.
bool makeDirs(const std::string& path);
// Writes bytes through a temporary file renamed over the target (folders
// made), so an interrupted build never leaves half a file behind.
bool writeFile(const std::string& path, const std::string& bytes);
// Whole file; false when it cannot be read.
bool readFile(const std::string& path, std::string& out);
// "a/b/c.png" -> "a/b" ("" when there is no folder) and "c.png".
std::string folderOf(const std::string& path);
std::string fileNameOf(const std::string& path);
bool hasSuffix(const std::string& text, const std::string& suffix);

} // namespace tools
} // namespace marmot
