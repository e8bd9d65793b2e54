/*
 * Writes a bottom-up RGBA frame to disk as an opaque PNG through libpng. The size check comes
 * before the file is opened, so a rejected frame leaves an existing file untouched. Rows are then
 * converted and written one at a time through a single row buffer, so no second full picture is
 * held in memory.
 */
#include "marmot/platform/linux/MMScreenshot.h"

#include "marmot/platform/MMCommon.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>

namespace marmot {

bool MMScreenshot::writePNG(const std::string& path, const std::vector<std::uint8_t>& rgbaBottomUp, int width,
                            int height)
{
    // Widening to size_t before multiplying avoids int overflow. A 2 x 2 frame needs 16 bytes; a
    // longer buffer passes and its tail is ignored.
    if (width <= 0 || height <= 0
        || rgbaBottomUp.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        MMLog("screenshot: no frame to write to %s", path.c_str());
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        MMLog("screenshot: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        MMLog("screenshot: libpng could not start");
        return false;
    }
    // libpng reports an error in the calls below by jumping back here with a nonzero value, so
    // this must be set before the first of them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        MMLog("screenshot: writing %s failed", path.c_str());
        return false;
    }
    png_init_io(png, file);
    // Opaque, as the window shows the frame: the frame buffer's alpha is what
    // blending left there, not a transparency, and a viewer would lay the
    // picture over its own background.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // GL rows start at the bottom; PNG rows at the top.
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<png_byte> rgb(static_cast<size_t>(width) * 3);
    // With height 3 the rows go out as 2, 1, 0, which turns the picture upright.
    for (int row = height - 1; row >= 0; --row) {
        const std::uint8_t* from = rgbaBottomUp.data() + static_cast<size_t>(row) * stride;
        for (int x = 0; x < width; ++x) {
            rgb[static_cast<size_t>(x) * 3] = from[x * 4];
            rgb[static_cast<size_t>(x) * 3 + 1] = from[x * 4 + 1];
            rgb[static_cast<size_t>(x) * 3 + 2] = from[x * 4 + 2];
        }
        png_write_row(png, rgb.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still buffers, so a full disk may show up only here.
    bool ok = std::fclose(file) == 0;
    if (!ok)
        MMLog("screenshot: closing %s failed", path.c_str());
    return ok;
}

} // namespace marmot
