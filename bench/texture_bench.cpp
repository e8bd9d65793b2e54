// Texture loading costs: decode + upload of a 1024 x 1024 PNG, of a 2048 x 2048
// RGBA8888 PVR inside an enciphered MMZ container, and a texture-cache hit.
// Runs headless (SDL offscreen driver); files are generated in a temp folder.

#include <benchmark/benchmark.h>

#include "BenchView.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/MMImage.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/support/zip_support/ZipUtils.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"

using namespace marmot;

namespace {

const unsigned int kKey[4] = {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};

void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string makePng(int size)
{
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>((x * y) >> 3);
            p[3] = static_cast<uint8_t>(128 + (x ^ y) % 128);
        }
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t bytes = 0;
    png_image_write_to_memory(&image, nullptr, &bytes, 0, px.data(), 0, nullptr);
    std::string out(bytes, '\0');
    png_image_write_to_memory(&image, &out[0], &bytes, 0, px.data(), 0, nullptr);
    out.resize(bytes);
    return out;
}

// 2048 x 2048 RGBA8888 PVR v2 (one level) in an "MMZp" container.
std::string makeMMZ(int size)
{
    std::string level(static_cast<size_t>(size) * size * 4, '\0');
    for (size_t i = 0; i < level.size(); ++i) level[i] = static_cast<char>((i * 31) ^ (i >> 11));
    std::string pvr(52, '\0');
    auto put32 = [](std::string& s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put32(pvr, 0, 52);
    put32(pvr, 4, static_cast<uint32_t>(size));
    put32(pvr, 8, static_cast<uint32_t>(size));
    put32(pvr, 16, 0x12);
    put32(pvr, 20, static_cast<uint32_t>(level.size()));
    put32(pvr, 40, 0xFF);
    std::memcpy(&pvr[44], "PVR!", 4);
    pvr += level;

    uLongf packedSize = compressBound(static_cast<uLong>(pvr.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(pvr.data()),
              static_cast<uLong>(pvr.size()), 6);
    packed.resize(packedSize);
    std::string file(16, '\0');
    std::memcpy(&file[0], "MMZp", 4);
    uint32_t n = static_cast<uint32_t>(pvr.size());
    file[12] = static_cast<char>(n >> 24);
    file[13] = static_cast<char>(n >> 16);
    file[14] = static_cast<char>(n >> 8);
    file[15] = static_cast<char>(n);
    file += packed;
    // Encipher with the engine's own routine (XOR keystream: the same operation).
    size_t words = (file.size() - 12) / 4;
    std::vector<unsigned int> w(words);
    std::memcpy(w.data(), &file[12], words * 4);
    ZipUtils::mmDecodeEncodedPvr(w.data(), static_cast<int>(words));
    std::memcpy(&file[12], w.data(), words * 4);
    return file;
}

struct Environment {
    std::string root;
    bool ok = false;

    Environment()
    {
        bench::useTempFolders(root);
        if (!bench::makeGLContext()) return;
        ZipUtils::mmSetPvrEncryptionKey(kKey[0], kKey[1], kKey[2], kKey[3]);
        writeFile(root + "/res/image/big.png", makePng(1024));
        writeFile(root + "/res/image/big.pvr.mmz", makeMMZ(2048));
        ok = true;
    }
    ~Environment() { std::filesystem::remove_all(root); }
};

Environment& env()
{
    static Environment e;
    return e;
}

void BM_DecodeUploadPNG1024(benchmark::State& state)
{
    if (!env().ok) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        MMImage* image = new MMImage();
        bool ok = image->initWithImageFile("image/big.png", MMImage::kFmtPng);
        MMTexture2D* tex = new MMTexture2D();
        ok = ok && tex->initWithImage(image);
        glFinish();
        if (!ok) state.SkipWithError("PNG did not load");
        tex->release();
        image->release();
    }
}
BENCHMARK(BM_DecodeUploadPNG1024)->Unit(benchmark::kMillisecond);

void BM_LoadEncipheredMMZ2048(benchmark::State& state)
{
    if (!env().ok) {
        state.SkipWithError("no GL context");
        return;
    }
    std::string path = MMFileUtils::sharedFileUtils()->fullPathForFilename("image/big.pvr.mmz");
    for (auto _ : state) {
        MMTexture2D* tex = new MMTexture2D();
        bool ok = tex->initWithPVRFile(path.c_str());
        glFinish();
        if (!ok) state.SkipWithError("MMZ did not load");
        tex->release();
    }
}
BENCHMARK(BM_LoadEncipheredMMZ2048)->Unit(benchmark::kMillisecond);

void BM_TextureCacheHit(benchmark::State& state)
{
    if (!env().ok) {
        state.SkipWithError("no GL context");
        return;
    }
    MMTextureCache* cache = MMTextureCache::sharedTextureCache();
    if (!cache->addImage("image/big.png")) {
        state.SkipWithError("PNG did not load");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(cache->addImage("image/big.png"));
}
BENCHMARK(BM_TextureCacheHit);

} // namespace
