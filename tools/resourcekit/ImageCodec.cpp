/*
 * Converts between RGBA pixel vectors and encoded image bytes held in strings, using libpng's
 * simplified API and libjpeg. The functions share no state; each call sets up its own codec
 * structure. The encoders return the bytes directly, while the decoder reports success and fills
 * its output arguments.
 */
#include "tools/resourcekit/ImageCodec.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace marmot {
namespace tools {

std::string encodePng(const std::vector<uint8_t>& rgba, int width, int height, bool withAlpha)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    std::vector<uint8_t> pixels;
    if (withAlpha) {
        image.format = PNG_FORMAT_RGBA;
        pixels = rgba;
    } else {
        image.format = PNG_FORMAT_RGB;
        for (size_t i = 0; i < rgba.size(); i += 4) pixels.insert(pixels.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    }
    png_alloc_size_t size = 0;
    // Called with no memory, libpng only reports the needed size; the second call then encodes
    // into a string of that length. A stride of 0 makes libpng derive the row length from the
    // width and format.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, &out[0], &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

std::string encodeJpeg(const std::vector<uint8_t>& rgba, int width, int height, int quality)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates this buffer and may replace it as the output grows, so buffer and size are
    // final only after jpeg_finish_compress, and the memory is ours to free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space set beforehand, and must come before jpeg_set_quality, whose tables it
    // would otherwise overwrite.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* src = rgba.data() + static_cast<size_t>(cinfo.next_scanline) * width * 4;
        for (int x = 0; x < width; ++x) {
            row[x * 3] = src[x * 4];
            row[x * 3 + 1] = src[x * 4 + 1];
            row[x * 3 + 2] = src[x * 4 + 2];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

bool decodePng(const std::string& bytes, std::vector<uint8_t>& rgba, int& width, int& height)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    // Set after the header is read, since beginning the read fills in the file's own format.
    // PNG_IMAGE_SIZE depends on it: a 10 by 4 image gets 160 bytes.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

} // namespace tools
} // namespace marmot
