/*
 * Decodes PNG, JPEG, TIFF and WebP data held in memory into tightly packed 8-bit RGBA rows, top
 * row first. decode() looks in an optional store of earlier results, then decodeKind picks a
 * decoder by the leading bytes. The decoders check the image's dimensions before they allocate the
 * output, and report failure through a false return and an error text. The store is shared between
 * threads under one mutex, which is not held while a picture is being decoded.
 */
#include "marmot/platform/linux/MMImageDecoderLinux.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

namespace marmot {

namespace {

// The bound on each side comes on top of maxPixels. Even 65535 x 65535 is 4,294,836,225 pixels,
// four times that in bytes, which is why the decoders compute buffer sizes in size_t.
bool checkSize(unsigned w, unsigned h, size_t maxPixels, std::string& error)
{
    if (w == 0 || h == 0) {
        error = "image has no pixels";
        return false;
    }
    if (w > 65535 || h > 65535 || static_cast<uint64_t>(w) * h > maxPixels) {
        error = "image too large (" + std::to_string(w) + " x " + std::to_string(h) + ")";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- PNG

bool decodePng(const uint8_t* bytes, size_t length, size_t maxPixels, MMImageDecoderLinux::Result& out,
               std::string& error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, length)) {
        error = std::string("PNG: ") + image.message;
        return false;
    }
    if (!checkSize(image.width, image.height, maxPixels, error)) {
        png_image_free(&image);
        return false;
    }
    // Read the source's alpha flag before the next line overwrites format with the layout wanted
    // from libpng.
    out.sourceHasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    // A row stride of 0 means rows without padding, which matches the size given to rgba. No
    // background is needed because the alpha channel is kept.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        out.rgba.clear();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- JPEG

struct JpegError {
    // Must stay the first member: libjpeg knows only this part, and jpegErrorExit casts its
    // address back to the whole JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The message is formatted first, while cinfo is
// still intact, then control goes back to the setjmp in decodeJpegInto.
void jpegErrorExit(j_common_ptr cinfo)
{
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

// Drops warnings and trace messages, so data libjpeg can carry on with does not fail the decode or
// print anything.
void jpegQuiet(j_common_ptr, int) {}

// Plain C flow only between setjmp and longjmp: no objects with destructors.
bool decodeJpegInto(const uint8_t* bytes, size_t length, size_t maxPixels, uint8_t** pixels, unsigned* width,
                    unsigned* height, char* message, size_t messageSize)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    // Both pointers change after setjmp; without volatile their values would be indeterminate
    // after the longjmp, and the cleanup could not free them.
    uint8_t* volatile buffer = nullptr;
    uint8_t* volatile row = nullptr;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegQuiet;
    err.message[0] = 0;
    // Reached again with a nonzero value whenever a libjpeg call below fails. Pointers not yet
    // allocated are still null, which delete[] accepts.
    if (setjmp(err.jump)) {
        std::snprintf(message, messageSize, "JPEG: %s", err.message);
        jpeg_destroy_decompress(&cinfo);
        delete[] buffer;
        delete[] row;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(bytes), static_cast<unsigned long>(length));
    jpeg_read_header(&cinfo, TRUE);
    // libjpeg turns YCCK into CMYK but not into RGB, so four-channel pictures are taken as CMYK
    // and converted by hand below.
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    unsigned w = cinfo.output_width;
    unsigned h = cinfo.output_height;
    // The same limits as checkSize, written out here because that function builds std::string
    // objects, which a longjmp must not skip over.
    if (w == 0 || h == 0 || w > 65535 || h > 65535 || static_cast<uint64_t>(w) * h > maxPixels) {
        std::snprintf(message, messageSize, "JPEG: image too large or empty (%u x %u)", w, h);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    unsigned comps = static_cast<unsigned>(cinfo.output_components);
    buffer = new uint8_t[static_cast<size_t>(w) * h * 4];
    row = new uint8_t[static_cast<size_t>(w) * comps];
    while (cinfo.output_scanline < h) {
        JSAMPROW rows[1] = {row};
        // Noted before the read, since jpeg_read_scanlines advances output_scanline.
        unsigned y = cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
        uint8_t* dst = buffer + static_cast<size_t>(y) * w * 4;
        for (unsigned x = 0; x < w; ++x) {
            const uint8_t* s = row + static_cast<size_t>(x) * comps;
            // With inverted values 255 means no ink, so a colour is scaled by the black channel:
            // 200 with black at 128 gives 200 * 128 / 255 = 100.
            if (cmyk) {
                // Adobe writes CMYK inverted.
                dst[0] = static_cast<uint8_t>(s[0] * s[3] / 255);
                dst[1] = static_cast<uint8_t>(s[1] * s[3] / 255);
                dst[2] = static_cast<uint8_t>(s[2] * s[3] / 255);
            } else if (comps == 1) {
                dst[0] = dst[1] = dst[2] = s[0];
            } else {
                dst[0] = s[0];
                dst[1] = s[1];
                dst[2] = s[2];
            }
            dst[3] = 255;
            dst += 4;
        }
    }
    bool complete = cinfo.output_scanline == h;
    // Finishing before all rows are read is itself a libjpeg error, so an incomplete picture goes
    // straight to the destroy call.
    if (complete) jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // Freed only after the last libjpeg call that can jump, or the error path would free it a
    // second time.
    delete[] row;
    if (!complete) {
        std::snprintf(message, messageSize, "JPEG: truncated data");
        delete[] buffer;
        return false;
    }
    *pixels = buffer;
    *width = w;
    *height = h;
    return true;
}

// Takes ownership of the pixel array from decodeJpegInto, copies it into the result and frees it.
// The std::string and vector work stays on this side, away from setjmp.
bool decodeJpeg(const uint8_t* bytes, size_t length, size_t maxPixels, MMImageDecoderLinux::Result& out,
                std::string& error)
{
    uint8_t* pixels = nullptr;
    unsigned w = 0, h = 0;
    char message[JMSG_LENGTH_MAX + 16];
    if (!decodeJpegInto(bytes, length, maxPixels, &pixels, &w, &h, message, sizeof message)) {
        error = message;
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    delete[] pixels;
    out.sourceHasAlpha = false;
    return true;
}

// ---------------------------------------------------------------- TIFF

struct TiffMemory {
    const uint8_t* bytes;
    toff_t length;
    toff_t pos;
};

// Reads are cut at the end of the data: with length 100 and pos 90, a request for 20 bytes copies
// 10. At the end it returns 0.
tsize_t tiffRead(thandle_t h, tdata_t buf, tsize_t size)
{
    TiffMemory* m = static_cast<TiffMemory*>(h);
    if (size <= 0 || m->pos >= m->length) return 0;
    toff_t n = static_cast<toff_t>(size);
    if (n > m->length - m->pos) n = m->length - m->pos;
    std::memcpy(buf, m->bytes + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return static_cast<tsize_t>(n);
}

tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) { return 0; }

toff_t tiffSeek(thandle_t h, toff_t off, int whence)
{
    TiffMemory* m = static_cast<TiffMemory*>(h);
    toff_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->length : 0;
    // toff_t is unsigned, so a backward step arrives as a huge number and wraps to the right
    // place: 50 plus the wrapped -10 is 40. A step to before the start wraps to a value above
    // length and is refused below. Seeking to exactly length is allowed.
    toff_t target = base + off;
    if (target > m->length) return static_cast<toff_t>(-1);
    m->pos = target;
    return target;
}

// Nothing to close: the bytes belong to the caller.
int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t h) { return static_cast<TiffMemory*>(h)->length; }
// 0 tells libtiff that no mapping is available, so it uses the read and seek callbacks.
int tiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void tiffUnmap(thandle_t, tdata_t, toff_t) {}

// Where tiffErrorHandler puts its text. It points at the caller's string only during decodeTiff
// and is reset on both ways out, as that string may not outlive the call.
std::string* s_tiffError = nullptr;

void tiffErrorHandler(const char* module, const char* fmt, va_list ap)
{
    if (!s_tiffError) return;
    char buf[256];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    *s_tiffError = std::string("TIFF: ") + buf;
}

void tiffWarningHandler(const char*, const char*, va_list) {}

bool decodeTiff(const uint8_t* bytes, size_t length, size_t maxPixels, MMImageDecoderLinux::Result& out,
                std::string& error)
{
    // libtiff's handlers are global to the process, so they are installed once, on the first TIFF.
    static bool handlersSet = false;
    if (!handlersSet) {
        TIFFSetErrorHandler(tiffErrorHandler);
        TIFFSetWarningHandler(tiffWarningHandler);
        handlersSet = true;
    }
    s_tiffError = &error;
    TiffMemory mem{bytes, static_cast<toff_t>(length), 0};
    TIFF* tif = TIFFClientOpen("memory", "rm", &mem, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                               tiffUnmap);
    if (!tif) {
        // The general text is used only when the string is empty, so that a message from libtiff
        // is not overwritten.
        if (error.empty()) error = "TIFF: cannot open";
        s_tiffError = nullptr;
        return false;
    }
    uint32_t w = 0, h = 0;
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    // A missing tag leaves its variable at 0, which checkSize then refuses.
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    bool ok = checkSize(w, h, maxPixels, error);
    if (ok) {
        out.sourceHasAlpha =
            TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes) == 1 && extraCount > 0;
        out.width = w;
        out.height = h;
        // libtiff writes one 32-bit word per pixel, hence four bytes each. The final 0 in the call
        // below asks it not to stop at the first read error.
        out.rgba.resize(static_cast<size_t>(w) * h * 4);
        // The RGBA interface hands back associated (premultiplied) alpha.
        ok = TIFFReadRGBAImageOriented(tif, w, h, reinterpret_cast<uint32_t*>(out.rgba.data()),
                                       ORIENTATION_TOPLEFT, 0) == 1;
        if (!ok) {
            if (error.empty()) error = "TIFF: cannot decode";
            out.rgba.clear();
        } else {
            // Packed as ABGR words: bytes R, G, B, A on a little-endian machine.
            out.premultiplied = out.sourceHasAlpha;
        }
    }
    // Closed while s_tiffError is still set and mem still exists, since closing goes through
    // libtiff's callbacks.
    TIFFClose(tif);
    s_tiffError = nullptr;
    return ok;
}

// ---------------------------------------------------------------- WebP

bool decodeWebp(const uint8_t* bytes, size_t length, size_t maxPixels, MMImageDecoderLinux::Result& out,
                std::string& error)
{
    WebPBitstreamFeatures features;
    // Parses only the header, so the size can be checked before memory is set aside for the
    // pixels.
    if (WebPGetFeatures(bytes, length, &features) != VP8_STATUS_OK) {
        error = "WebP: bad bitstream";
        return false;
    }
    if (!checkSize(static_cast<unsigned>(features.width), static_cast<unsigned>(features.height), maxPixels,
                   error)) {
        return false;
    }
    out.width = static_cast<unsigned>(features.width);
    out.height = static_cast<unsigned>(features.height);
    out.sourceHasAlpha = features.has_alpha != 0;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    // The stride is width * 4, with no padding; checkSize's side limit keeps it at 262,140 or
    // less, which fits an int.
    if (!WebPDecodeRGBAInto(bytes, length, out.rgba.data(), out.rgba.size(), static_cast<int>(out.width * 4))) {
        error = "WebP: decoding failed";
        out.rgba.clear();
        return false;
    }
    return true;
}

} // namespace

// Goes by the leading bytes alone, not by a file name. Each length test comes before its
// comparison, so short data gives Unknown instead of a read past the end. RIFF is a container for
// other formats too, so the tag at offset 8 must also match; bytes 4 to 7 hold a size and are
// skipped.
MMImageDecoderLinux::Kind MMImageDecoderLinux::detect(const uint8_t* bytes, size_t length)
{
    if (!bytes) return Kind::Unknown;
    if (length >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0) return Kind::Png;
    if (length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return Kind::Jpeg;
    if (length >= 4 && (std::memcmp(bytes, "II*\0", 4) == 0 || std::memcmp(bytes, "MM\0*", 4) == 0))
        return Kind::Tiff;
    if (length >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WEBP", 4) == 0)
        return Kind::Webp;
    return Kind::Unknown;
}

namespace {

bool decodeKind(const uint8_t* bytes, size_t length, size_t maxPixels, MMImageDecoderLinux::Result& out,
                std::string& error)
{
    switch (MMImageDecoderLinux::detect(bytes, length)) {
    case MMImageDecoderLinux::Kind::Png: return decodePng(bytes, length, maxPixels, out, error);
    case MMImageDecoderLinux::Kind::Jpeg: return decodeJpeg(bytes, length, maxPixels, out, error);
    case MMImageDecoderLinux::Kind::Tiff: return decodeTiff(bytes, length, maxPixels, out, error);
    case MMImageDecoderLinux::Kind::Webp: return decodeWebp(bytes, length, maxPixels, out, error);
    default: error = "unrecognised image data"; return false;
    }
}

// The pictures kept by keepDecoded: the bytes (to know them again for sure)
// and what they decoded to.
struct Kept {
    std::string bytes;
    MMImageDecoderLinux::Result result;
};

// The mutex guards the other members. size is the sum of source bytes plus RGBA bytes over the
// entries. A multimap is used because different pictures may share a hash; comparing the full
// bytes settles which one is meant.
struct KeptPictures {
    std::mutex mutex;
    bool on = false;
    size_t size = 0;
    std::unordered_multimap<size_t, std::shared_ptr<const Kept>> byHash;
};

KeptPictures& keptPictures()
{
    static KeptPictures* kept = new KeptPictures;  // never destroyed: decoders may run on other threads at exit
    return *kept;
}

// Past this, pictures are decoded again rather than kept.
const size_t kMostKeptBytes = size_t(768) << 20;

} // namespace

// Turning it off also empties the store. Turning it on affects later decodes only.
void MMImageDecoderLinux::keepDecoded(bool on)
{
    KeptPictures& kept = keptPictures();
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.on = on;
    if (!on) {
        kept.byHash.clear();
        kept.size = 0;
    }
}

bool MMImageDecoderLinux::decode(const uint8_t* bytes, size_t length, size_t maxPixels, Result& out,
                                 std::string& error)
{
    // Clears what an earlier use of the same object left behind.
    out = Result();
    KeptPictures& kept = keptPictures();
    bool keep = false;
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        // Null bytes are left out, so the hash below is never computed over a null pointer;
        // detect() then reports them as Unknown.
        keep = kept.on && bytes != nullptr;
    }
    // Hashing walks the whole input, so it is done with the mutex released.
    const size_t hash =
        keep ? std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes), length)) : 0;
    if (keep) {
        std::lock_guard<std::mutex> lock(kept.mutex);
        const auto range = kept.byHash.equal_range(hash);
        for (auto it = range.first; it != range.second; ++it) {
            const Kept& one = *it->second;
            if (one.bytes.size() != length || std::memcmp(one.bytes.data(), bytes, length) != 0) continue;
            // A smaller bound than the first decode's refuses as a decode would.
            if (static_cast<size_t>(one.result.width) * one.result.height > maxPixels) break;
            out = one.result;
            return true;
        }
    }
    // A stored picture over maxPixels also ends up here, so its refusal carries the decoder's own
    // error text. Failed decodes are not stored.
    if (!decodeKind(bytes, length, maxPixels, out, error)) return false;
    if (!keep) return true;
    std::lock_guard<std::mutex> lock(kept.mutex);
    // The switch is tested again because keepDecoded(false) may have run during the decode;
    // storing now would refill a store that was just emptied.
    if (kept.on && kept.size + out.rgba.size() + length <= kMostKeptBytes) {
        auto one = std::make_shared<Kept>();
        one->bytes.assign(reinterpret_cast<const char*>(bytes), length);
        one->result = out;
        kept.size += out.rgba.size() + length;
        kept.byHash.emplace(hash, std::move(one));
    }
    return true;
}

// Scales colour by alpha in place. Adding 127 rounds to nearest: 101 at alpha 128 gives (12928 +
// 127) / 255 = 51, where plain division gives 50. Alpha 0 turns the colour black. Apply it once,
// and only to straight alpha: a second pass, or pixels already marked premultiplied, would come
// out too dark.
void MMImageDecoderLinux::premultiply(uint8_t* rgba, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i, rgba += 4) {
        unsigned a = rgba[3];
        if (a == 255) continue;
        rgba[0] = static_cast<uint8_t>((rgba[0] * a + 127) / 255);
        rgba[1] = static_cast<uint8_t>((rgba[1] * a + 127) / 255);
        rgba[2] = static_cast<uint8_t>((rgba[2] * a + 127) / 255);
    }
}

} // namespace marmot
