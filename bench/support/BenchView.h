#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace marmot {
namespace bench {

// Opens the headless window (offscreen unless SDL_VIDEODRIVER says otherwise)
// and gives it to the director with a show-all design size of the same size.
// Callers that need it once per process keep their own guard.
bool openHeadlessView(int width = 640, int height = 960);

// "<build>/res": the bundle the build stages, beside the benchmark's folder.
std::string stagedBundle();

// Points the resource and data folders at "<root>/res" and "<root>/data" of a
// fresh temp folder, whose path goes to `root`.
void useTempFolders(std::string& root);

// A bare GLES 2.0 context (no director) with the engine's extensions and GPU
// limits gathered, for benchmarks of textures and loaders.
bool makeGLContext();

// Writes `size` bytes to `path`, making its folders first.
void writeFile(const std::string& path, const void* data, size_t size);
inline void writeFile(const std::string& path, const std::string& bytes)
{
    writeFile(path, bytes.data(), bytes.size());
}

// A PNG file's bytes for width x height RGBA pixels (rows from the top).
std::string encodePng(const std::vector<uint8_t>& rgba, int width, int height);

} // namespace bench
} // namespace marmot
