#pragma once
// What the fuzz targets share: a headless GLES2 context for readers that make
// textures, a throw-away resource tree for readers that take files, and the
// end of one input (caches emptied, the autorelease pool drained), so that one
// input cannot hide a fault in the next.

#include <SDL.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "marmot/MMConfiguration.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/sprite_nodes/MMAnimationCache.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMPlistReader.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"

namespace marmot {
namespace fuzz {

// Headless video and, before SDL starts, no SDL signal handlers: SDL would
// take the interrupt that ends a bounded run (scripts/fuzz.sh), so a target
// still loading its corpus would never end on it.
inline void headlessSDL()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
}

// Makes a hidden 16 x 16 GLES2 context current, once. Aborts when there is
// none: a target that needs textures would otherwise test nothing.
inline void ensureGL()
{
    static const bool ready = [] {
        headlessSDL();
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_Window* window = SDL_CreateWindow("fuzz", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return false;
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) return false;
        SDL_GL_MakeCurrent(window, context);
        mmGLLoadExtensions();
        MMConfiguration::sharedConfiguration()->gatherGPUInfo();
        return true;
    }();
    if (!ready) std::abort();
}

// A fresh folder holding "res" (the bundle) and "data" (the per-user data),
// made once and named to the file utilities before their first use, and
// removed when the run ends normally (a fault leaves it for a look). It is
// made in memory when /dev/shm is there: targets that write settings write
// them synced on every input.
inline const std::string& scratchTree()
{
    static const std::string root = [] {
        std::error_code inMemory;
        std::string pattern = std::filesystem::is_directory("/dev/shm", inMemory) ? "/dev/shm" : "/tmp";
        pattern += "/marmot-fuzz-XXXXXX";
        const char* made = mkdtemp(&pattern[0]);
        if (!made) std::abort();
        const std::string dir = made;
        static std::string removed;
        removed = dir;
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(removed, error);
        });
        mkdir((dir + "/res").c_str(), 0700);
        mkdir((dir + "/data").c_str(), 0700);
        setenv("MARMOT_RESOURCE_DIR", (dir + "/res").c_str(), 1);
        setenv("MARMOT_DATA_DIR", (dir + "/data").c_str(), 1);
        MMFileUtils::purgeFileUtils();
        return dir;
    }();
    return root;
}

// Writes bytes to a file of the scratch bundle (its folder must exist); returns
// the full path.
inline std::string writeResource(const std::string& relative, const std::string& bytes)
{
    const std::string path = scratchTree() + "/res/" + relative;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    MMFileUtils::sharedFileUtils()->purgeCachedEntries();
    return path;
}

inline void makeResourceFolder(const std::string& relative)
{
    mkdir((scratchTree() + "/res/" + relative).c_str(), 0700);
}

// A PNG of the given size, every pixel opaque grey: the image files that
// the fuzzed files name.
inline std::string greyPng(unsigned int width, unsigned int height)
{
    auto be32 = [](std::string& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& body) {
        be32(out, static_cast<uint32_t>(body.size()));
        const std::string typed = std::string(type, 4) + body;
        out += typed;
        be32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
    };
    std::string header;
    be32(header, width);
    be32(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    std::string raw;
    for (unsigned int y = 0; y < height; ++y) raw += '\0' + std::string(width * 4, '\x80');
    std::vector<Bytef> packed(compressBound(raw.size()));
    uLongf packedSize = packed.size();
    compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize));
    chunk(png, "IEND", "");
    return png;
}

// A grey image file of the scratch bundle, written once (its folder made).
inline void stageImage(const std::string& folder, const std::string& relative, unsigned int width,
                       unsigned int height)
{
    static std::set<std::string> staged;
    if (!staged.insert(relative).second) return;
    makeResourceFolder(folder);
    writeResource(relative, greyPng(width, height));
}

// The bytes read as a property list whose root is a dictionary: a new
// dictionary (the caller releases it), or null.
inline MMDictionary* plistDictionary(const uint8_t* data, size_t size)
{
    MMPlistValue value;
    std::string error;
    if (!MMPlistReader::parse(data, size, value, &error) || value.type != MMPlistValue::Type::Dictionary) {
        return nullptr;
    }
    return MMFileUtils::createDictionaryFromPlist(value);
}

// A new grey texture (the caller releases it); needs ensureGL().
inline MMTexture2D* greyTexture(unsigned int width, unsigned int height)
{
    const std::vector<uint8_t> pixels(width * height * 4, 0x80);
    MMTexture2D* texture = new MMTexture2D();
    if (!texture->initWithData(pixels.data(), kMMTexture2DPixelFormat_RGBA8888, width, height,
                               MMSize(static_cast<float>(width), static_cast<float>(height)))) {
        std::abort();
    }
    return texture;
}

// Ends one input: what the caches hold from it goes, and so do autoreleased objects.
inline void endInput()
{
    MMAnimationCache::purgeSharedAnimationCache();
    MMSpriteFrameCache::purgeSharedSpriteFrameCache();
    MMTextureCache::purgeSharedTextureCache();
    MMPoolManager::sharedPoolManager()->pop();
}

// libFuzzer's options that a target sets unless its command line does
// ("-detect_leaks=", "0"): put before the command line's own arguments, so
// that those still win. Called once, from LLVMFuzzerInitialize.
inline void addDefaultOptions(int* argc, char*** argv,
                              std::initializer_list<std::pair<const char*, const char*>> defaults)
{
    static std::vector<std::string> added;
    static std::vector<char*> args;
    for (const auto& option : defaults) {
        bool given = false;
        for (int i = 1; i < *argc; ++i)
            given = given || std::strncmp((*argv)[i], option.first, std::strlen(option.first)) == 0;
        if (!given) added.push_back(std::string(option.first) + option.second);
    }
    if (added.empty()) return;
    args.push_back((*argv)[0]);
    for (std::string& option : added) args.push_back(&option[0]);
    for (int i = 1; i < *argc; ++i) args.push_back((*argv)[i]);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
}

} // namespace fuzz
} // namespace marmot
