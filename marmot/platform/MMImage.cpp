/*
 * Turns encoded pictures, raw pixels or rendered text into one owned RGBA buffer of four bytes per
 * pixel, with the size and alpha flags beside it. A file is read whole and passed on as memory;
 * memory goes to the raw copy, the WebP path or the general decoder, while strings go to the text
 * renderer. Each path copies its result into a new[] array and sets the members only after the
 * steps that can fail, so a false return leaves the image as it was.
 */
#include "marmot/platform/MMImage.h"

#include <cstring>
#include <new>
#include <string>

#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/linux/MMImageDecoderLinux.h"
#include "marmot/platform/linux/MMTextRendererLinux.h"

namespace marmot {

MMImage::MMImage()
    : m_nWidth(0)
    , m_nHeight(0)
    , m_nBitsPerComponent(0)
    , m_pData(nullptr)
    , m_bHasAlpha(false)
    , m_bPreMulti(false)
{
}

MMImage::~MMImage()
{
    // getData hands out this same pointer, so it must not be used once the image is gone.
    delete[] m_pData;
}

// The format matters only when it is kFmtRawData, and that fails here: the size passed on is 0 by
// 0, which initWithRawData refuses.
bool MMImage::initWithImageFile(const char* strPath, EImageFormat eImgFmt)
{
    if (!strPath) return false;
    MMFileUtils* fu = MMFileUtils::sharedFileUtils();
    std::string fullPath = fu->fullPathForFilename(strPath, true);
    unsigned long size = 0;
    unsigned char* buffer = fu->getFileData(fullPath.c_str(), "rb", &size);
    bool ok = false;
    if (buffer && size > 0) {
        // The length travels on as an int, so 2147483647 bytes is the most that fits without
        // turning negative.
        if (size > 0x7FFFFFFFul) {
            MMLog("MMImage: %s is too large", fullPath.c_str());
        } else {
            ok = initWithImageData(buffer, static_cast<int>(size), eImgFmt, 0, 0, 8);
            if (!ok) MMLog("MMImage: cannot decode %s", fullPath.c_str());
        }
    }
    // The pixels have been copied out by now, so the file's bytes are released on success and
    // failure alike; delete[] accepts null.
    delete[] buffer;
    return ok;
}

bool MMImage::initWithImageData(void* pData, int nDataLen, EImageFormat eFmt, int nWidth, int nHeight,
                                int nBitsPerComponent)
{
    if (!pData || nDataLen < 1) return false;
    if (eFmt == kFmtRawData) {
        return initWithRawData(pData, nDataLen, nWidth, nHeight, nBitsPerComponent, false);
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(pData);
    // The kind is read from the bytes, so WebP data passed in as kFmtPng still takes the WebP
    // path.
    MMImageDecoderLinux::Kind kind = MMImageDecoderLinux::detect(bytes, static_cast<size_t>(nDataLen));
    if (kind == MMImageDecoderLinux::Kind::Webp) {
        return initWithWebpData(pData, nDataLen);
    }

    MMImageDecoderLinux::Result decoded;
    std::string error;
    if (!MMImageDecoderLinux::decode(bytes, static_cast<size_t>(nDataLen), kMaxPixels, decoded, error)) {
        MMLog("MMImage: %s", error.c_str());
        return false;
    }
    // At the kMaxPixels limit handed to the decoder this is 67108864 pixels, so the buffer takes
    // 268435456 bytes.
    size_t pixels = static_cast<size_t>(decoded.width) * decoded.height;
    unsigned char* data = new (std::nothrow) unsigned char[pixels * 4];
    if (!data) return false;
    std::memcpy(data, decoded.rgba.data(), pixels * 4);
    // The platform rule: colours are premultiplied exactly when the source has alpha.
    if (decoded.sourceHasAlpha && !decoded.premultiplied) MMImageDecoderLinux::premultiply(data, pixels);
    m_nWidth = static_cast<unsigned short>(decoded.width);
    m_nHeight = static_cast<unsigned short>(decoded.height);
    m_nBitsPerComponent = 8;
    m_pData = data;
    m_bHasAlpha = true;
    // True whether the colours were multiplied here or arrived that way. An opaque source gives
    // false, although m_bHasAlpha is true for both because the buffer has an alpha byte.
    m_bPreMulti = decoded.sourceHasAlpha;
    return true;
}

bool MMImage::initWithWebpData(void* pData, int nDataLen)
{
    MMImageDecoderLinux::Result decoded;
    std::string error;
    if (!MMImageDecoderLinux::decode(static_cast<const uint8_t*>(pData), static_cast<size_t>(nDataLen), kMaxPixels,
                                     decoded, error)) {
        MMLog("MMImage: %s", error.c_str());
        return false;
    }
    size_t bytes = static_cast<size_t>(decoded.width) * decoded.height * 4;
    unsigned char* data = new (std::nothrow) unsigned char[bytes];
    if (!data) return false;
    std::memcpy(data, decoded.rgba.data(), bytes);
    m_nBitsPerComponent = 8;
    m_nWidth = static_cast<unsigned short>(decoded.width);
    m_nHeight = static_cast<unsigned short>(decoded.height);
    m_bHasAlpha = true;
    // WebP pixels keep straight alpha.
    m_pData = data;
    return true;
}

bool MMImage::initWithRawData(void* pData, int nDataLen, int nWidth, int nHeight, int nBitsPerComponent,
                              bool bPreMulti)
{
    // The members are unsigned shorts, so a side above 65535 would wrap; kMaxPixels is not applied
    // to raw pixels.
    if (nWidth <= 0 || nHeight <= 0 || nWidth > 65535 || nHeight > 65535) return false;
    // Widened before multiplying, since large sides overflow an int. A 2 by 3 picture copies 24
    // bytes, whatever nBitsPerComponent says.
    size_t bytes = static_cast<size_t>(nWidth) * nHeight * 4;
    // The caller guarantees width × height × 4 bytes (the length plays no part).
    unsigned char* data = new (std::nothrow) unsigned char[bytes];
    if (!data) return false;
    std::memcpy(data, pData, bytes);
    m_nBitsPerComponent = nBitsPerComponent;
    m_nWidth = static_cast<unsigned short>(nWidth);
    m_nHeight = static_cast<unsigned short>(nHeight);
    m_bHasAlpha = true;
    m_pData = data;
    return true;
}

// Leaves the remaining arguments at their defaults: white tint, no shadow and no stroke.
bool MMImage::initWithString(const char* pText, int nWidth, int nHeight, ETextAlign eAlignMask,
                             const char* pFontName, int nSize)
{
    return initWithStringShadowStroke(pText, nWidth, nHeight, eAlignMask, pFontName, nSize);
}

bool MMImage::initWithStringShadowStroke(const char* pText, int nWidth, int nHeight, ETextAlign eAlignMask,
                                         const char* pFontName, int nSize, float textTintR, float textTintG,
                                         float textTintB, bool shadow, float shadowOffsetX, float shadowOffsetY,
                                         float shadowOpacity, float shadowBlur, bool stroke, float strokeR,
                                         float strokeG, float strokeB, float strokeSize)
{
    if (!pText) return false;
    MMTextRendererLinux::Request req;
    req.text = pText;
    req.width = nWidth;
    req.height = nHeight;
    req.align = static_cast<int>(eAlignMask);
    // A std::string must not be built from a null pointer, so no font name becomes an empty one.
    req.fontName = pFontName ? pFontName : "";
    req.fontSize = nSize;
    req.tint[0] = textTintR;
    req.tint[1] = textTintG;
    req.tint[2] = textTintB;
    req.shadow = shadow;
    req.shadowOffsetX = shadowOffsetX;
    req.shadowOffsetY = shadowOffsetY;
    req.shadowOpacity = shadowOpacity;
    req.shadowBlur = shadowBlur;
    req.stroke = stroke;
    req.strokeColor[0] = strokeR;
    req.strokeColor[1] = strokeG;
    req.strokeColor[2] = strokeB;
    req.strokeSize = strokeSize;

    MMTextRendererLinux::Bitmap bitmap;
    if (!MMTextRendererLinux::render(req, bitmap)) return false;
    // Checked before the casts below, which would cut a width of 65536 down to 0.
    if (bitmap.width > 65535 || bitmap.height > 65535) return false;
    unsigned char* data = new (std::nothrow) unsigned char[bitmap.rgba.size()];
    if (!data) return false;
    std::memcpy(data, bitmap.rgba.data(), bitmap.rgba.size());
    m_nWidth = static_cast<unsigned short>(bitmap.width);
    m_nHeight = static_cast<unsigned short>(bitmap.height);
    m_nBitsPerComponent = 8;
    m_bHasAlpha = true;
    // The renderer's bytes are copied unchanged and marked as premultiplied, so nothing may
    // multiply them again.
    m_bPreMulti = true;
    m_pData = data;
    return true;
}

} // namespace marmot
