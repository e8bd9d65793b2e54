/*
 * Turns RGBA pixel buffers into the bytes of image files. PNG and JPEG are passed to the resource
 * kit's codec, and WebP is encoded by libwebp in memory. TIFF takes a detour through a temporary
 * file, because TIFFOpen works on a path; the file is read back and deleted before returning.
 */
#include "ImageWriter.h"

#include "tools/resourcekit/ImageCodec.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <tiffio.h>
#include <webp/encode.h>

namespace marmot {
namespace test {

std::vector<uint8_t> solidRGBA(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < out.size(); i += 4) {
        out[i] = r;
        out[i + 1] = g;
        out[i + 2] = b;
        out[i + 3] = a;
    }
    return out;
}

std::string encodePng(const std::vector<uint8_t>& rgba, int width, int height, bool withAlpha)
{
    return tools::encodePng(rgba, width, height, withAlpha);
}

std::string encodeJpeg(const std::vector<uint8_t>& rgba, int width, int height, int quality)
{
    return tools::encodeJpeg(rgba, width, height, quality);
}

std::string encodeWebp(const std::vector<uint8_t>& rgba, int width, int height)
{
    uint8_t* output = nullptr;
    // The stride is in bytes, four per pixel. The library allocates the output, so it is copied
    // into the string and then released with WebPFree.
    size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
    std::string out(reinterpret_cast<char*>(output), size);
    WebPFree(output);
    return out;
}

std::string encodeTiff(const std::vector<uint8_t>& rgba, int width, int height, bool withAlpha)
{
    char path[] = "/tmp/marmot-tiff-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return std::string();
    // mkstemp is used only to reserve a unique name; TIFFOpen opens the path itself.
    close(fd);
    TIFF* tif = TIFFOpen(path, "w");
    int spp = withAlpha ? 4 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    if (withAlpha) {
        uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // With three samples the source's alpha is skipped: pixel 1 of row 0 goes from rgba[4..6] to
    // row[3..5].
    std::vector<uint8_t> row(static_cast<size_t>(width) * spp);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < spp; ++c) row[x * spp + c] = rgba[(static_cast<size_t>(y) * width + x) * 4 + c];
        TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0);
    }
    TIFFClose(tif);
    // Reading has to wait for TIFFClose, which writes out the buffered data and the directory.
    FILE* f = std::fopen(path, "rb");
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    std::remove(path);
    return out;
}

} // namespace test
} // namespace marmot
