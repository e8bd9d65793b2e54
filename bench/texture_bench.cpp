// Texture loading costs: decode + upload of a 1024 x 1024 PNG, of a 2048 x 2048
// RGBA8888 PVR inside an enciphered MMZ container, and a texture-cache hit.
// Runs headless (SDL offscreen driver); files are generated in a temp folder,
// from pixels that look (and so compress) like a sheet of game art: shaded
// shapes with soft edges and a little grain, on transparent ground. The packed
// size against the raw pixels is reported ("packed_ratio").

#include <benchmark/benchmark.h>

#include "BenchMedians.h"
#include "BenchView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/MMImage.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/support/zip_support/ZipUtils.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"

using namespace marmot;

namespace {

// Installed in ZipUtils by Environment before makeMMZ runs, so the container is enciphered with
// the same key the later load uses.
const unsigned int kKey[4] = {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};

// A sheet of game art, RGBA: cells of 128 x 128 holding shaded ellipses and
// rounded boxes with soft edges, a few colours each, a little grain, and
// transparent ground between them.
std::vector<uint8_t> artPixels(int size)
{
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
    // A fixed seed gives the same pixels on every run, which keeps packed_ratio comparable between
    // runs.
    uint32_t grain = 12345;
    const int cell = 128;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int cx = x / cell, cy = y / cell;
            // Picks the cell's shape, size and colours. Cell (1, 0) gives 7: an ellipse (7 % 3 is
            // 1) with rx 0.71 and ry 0.67.
            const uint32_t kind = static_cast<uint32_t>(cx * 7 + cy * 13);
            // Position in the cell, -1..1, and the shape's distance field.
            const float u = ((x % cell) + 0.5f) / (cell / 2.0f) - 1.0f;
            const float v = ((y % cell) + 0.5f) / (cell / 2.0f) - 1.0f;
            const float rx = 0.55f + 0.08f * static_cast<float>(kind % 5);
            const float ry = 0.85f - 0.06f * static_cast<float>(kind % 4);
            float inside;
            if (kind % 3 == 0) {
                // Rounded box with corner radius 0.2: at the middle of a side, where |u| equals
                // rx, ax is 0.2 and inside is 0; deep within, both terms clamp to 0 and inside
                // stays 0.2.
                const float ax = std::max(std::fabs(u) - rx + 0.2f, 0.0f), ay = std::max(std::fabs(v) - ry + 0.2f, 0.0f);
                inside = 0.2f - std::sqrt(ax * ax + ay * ay);
            } else {
                // Ellipse: 1 at the centre, 0 on the outline, negative beyond it.
                inside = 1.0f - std::sqrt((u / rx) * (u / rx) + (v / ry) * (v / ry));
            }
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            if (inside <= 0) continue;  // transparent ground
            // Alpha ramps up over the first 0.04 of depth, so inside = 0.02 gives half coverage.
            const float edge = std::min(inside * 25.0f, 1.0f);
            const float light = 0.55f + 0.45f * (-u * 0.6f - v * 0.8f);
            grain = grain * 1664525u + 1013904223u;
            // Takes the top byte because the low bits of such a generator repeat quickly; the
            // result is -4 to 4. The three channels share it, so grain shifts brightness and not
            // hue.
            const int noise = static_cast<int>((grain >> 24) % 9) - 4;
            const int base[3] = {static_cast<int>(60 + (kind * 53) % 180), static_cast<int>(40 + (kind * 97) % 200),
                                 static_cast<int>(30 + (kind * 29) % 190)};
            for (int c = 0; c < 3; ++c) {
                // Clamped before the cast, or a dark value with negative grain would wrap to a
                // bright one: 2 - 4 must give 0, not 254.
                const int value = static_cast<int>(static_cast<float>(base[c]) * light) + noise;
                p[c] = static_cast<uint8_t>(std::min(255, std::max(0, value)));
            }
            p[3] = static_cast<uint8_t>(255.0f * edge);
        }
    }
    return px;
}

std::string makePng(int size)
{
    return bench::encodePng(artPixels(size), size, size);
}

// 2048 x 2048 RGBA8888 PVR v2 (one level) in an "MMZp" container.
std::string makeMMZ(int size)
{
    const std::vector<uint8_t> px = artPixels(size);
    std::string level(px.begin(), px.end());
    std::string pvr(52, '\0');
    auto put32 = [](std::string& s, size_t at, uint32_t v) {
        // Writes little-endian bytes whatever the host's byte order.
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

    // compressBound gives the worst case; compress2 then sets packedSize to the bytes really
    // written, and the resize below trims the rest.
    uLongf packedSize = compressBound(static_cast<uLong>(pvr.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(pvr.data()),
              static_cast<uLong>(pvr.size()), 6);
    packed.resize(packedSize);
    std::string file(16, '\0');
    std::memcpy(&file[0], "MMZp", 4);
    // The unpacked size, header included, goes in big-endian, unlike the PVR fields: 16777216 + 52
    // is stored as 01 00 00 34.
    uint32_t n = static_cast<uint32_t>(pvr.size());
    file[12] = static_cast<char>(n >> 24);
    file[13] = static_cast<char>(n >> 16);
    file[14] = static_cast<char>(n >> 8);
    file[15] = static_cast<char>(n);
    file += packed;
    // Encipher with the engine's own routine (XOR keystream: the same operation).
    size_t words = (file.size() - 12) / 4;
    // Copied to a word vector and back, since the string's bytes need not be aligned for unsigned
    // int.
    std::vector<unsigned int> w(words);
    std::memcpy(w.data(), &file[12], words * 4);
    ZipUtils::mmDecodeEncodedPvr(w.data(), static_cast<int>(words));
    std::memcpy(&file[12], w.data(), words * 4);
    return file;
}

struct Environment {
    std::string root;
    bool ok = false;
    double pngRatio = 0;  // file size against the raw pixels
    double mmzRatio = 0;

    // useTempFolders comes first because the paths below are built on root. Without a GL context
    // ok stays false, no files are made, and the destructor still removes the folder.
    Environment()
    {
        bench::useTempFolders(root);
        if (!bench::makeGLContext()) return;
        ZipUtils::mmSetPvrEncryptionKey(kKey[0], kKey[1], kKey[2], kKey[3]);
        const std::string png = makePng(1024);
        const std::string mmz = makeMMZ(2048);
        pngRatio = static_cast<double>(png.size()) / (1024.0 * 1024 * 4);
        mmzRatio = static_cast<double>(mmz.size()) / (2048.0 * 2048 * 4);
        bench::writeFile(root + "/res/image/big.png", png);
        bench::writeFile(root + "/res/image/big.pvr.mmz", mmz);
        ok = true;
    }
    ~Environment() { std::filesystem::remove_all(root); }
};

Environment& env()
{
    // Built on the first call, which is a benchmark's check of ok ahead of its timed loop, so
    // generating the files is not measured.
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
        // A new image and texture each time, made without the texture cache, so every iteration
        // pays for the file read, decode and upload.
        MMImage* image = new MMImage();
        bool ok = image->initWithImageFile("image/big.png", MMImage::kFmtPng);
        MMTexture2D* tex = new MMTexture2D();
        ok = ok && tex->initWithImage(image);
        // Waits until GL has finished, so the upload falls inside the measured time and does not
        // spill into the next iteration.
        glFinish();
        if (!ok) state.SkipWithError("PNG did not load");
        tex->release();
        image->release();
    }
    state.counters["packed_ratio"] = env().pngRatio;
}
BENCHMARK(BM_DecodeUploadPNG1024)->Unit(benchmark::kMillisecond);

void BM_LoadEncipheredMMZ2048(benchmark::State& state)
{
    if (!env().ok) {
        state.SkipWithError("no GL context");
        return;
    }
    // Resolved once outside the loop, which leaves the file search out of the timing.
    std::string path = MMFileUtils::sharedFileUtils()->fullPathForFilename("image/big.pvr.mmz");
    for (auto _ : state) {
        MMTexture2D* tex = new MMTexture2D();
        bool ok = tex->initWithPVRFile(path.c_str());
        glFinish();
        if (!ok) state.SkipWithError("MMZ did not load");
        tex->release();
    }
    state.counters["packed_ratio"] = env().mmzRatio;
}
BENCHMARK(BM_LoadEncipheredMMZ2048)->Unit(benchmark::kMillisecond);

void BM_TextureCacheHit(benchmark::State& state)
{
    if (!env().ok) {
        state.SkipWithError("no GL context");
        return;
    }
    MMTextureCache* cache = MMTextureCache::sharedTextureCache();
    // Loads the PNG before timing starts, so the loop below asks for a name the cache has already
    // met.
    if (!cache->addImage("image/big.png")) {
        state.SkipWithError("PNG did not load");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(cache->addImage("image/big.png"));
}
BENCHMARK(BM_TextureCacheHit);

} // namespace

int main(int argc, char** argv)
{
    bench::initialize(argc, argv, 3);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::MedianReporter reporter;
    // The reporter gathers its figures during this call, so the medians can only be printed after
    // it. No pass mark applies here: a skipped benchmark still ends in exit code 0.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMedians per iteration:\n");
    bench::printMedians("wall clock", reporter.real);
    benchmark::Shutdown();
    return 0;
}
