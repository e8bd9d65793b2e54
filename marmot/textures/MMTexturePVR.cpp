/*
 * Parses version 2 and 3 PVR data into a table of mipmap levels and uploads them as one GL
 * texture. Control runs from initWithContentsOfFile, which reads or inflates the file, to
 * initWithData, which tries the version 2 parser, then the version 3 one, and ends in
 * createGLTexture. Both parsers look up a row of kPixelFormatInfo and record levels through
 * addLevel. The recorded levels are pointers into the caller's buffer, not copies, so the upload
 * has to finish before that buffer is freed.
 */
#include "marmot/textures/MMTexturePVR.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "marmot/MMConfiguration.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/support/zip_support/ZipUtils.h"

#ifndef GL_BGRA
// Fallbacks for GL headers that lack these extension constants. In the next block the first PVRTC
// name stands for all four.
#define GL_BGRA 0x80E1
#endif
#ifndef GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG
#define GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG 0x8C00
#define GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG 0x8C01
#define GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG 0x8C02
#define GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG 0x8C03
#endif

namespace marmot {

namespace {

// Both header versions take 52 bytes, so one length check covers the tag at offset 44 and the last
// field at offset 48.
const size_t kHeaderSize = 52;
// The bytes 'P', 'V', 'R', 3 read as a little-endian number.
const uint32_t kPVRv3Version = 0x03525650;

// These values index kPixelFormatInfo, so the enum and that table must keep the same order.
enum {
    kInfoBGRA8888 = 0,
    kInfoRGBA8888,
    kInfoRGBA4444,
    kInfoRGBA5551,
    kInfoRGB565,
    kInfoRGB888,
    kInfoA8,
    kInfoI8,
    kInfoAI88,
    kInfoPVRTC2RGB,
    kInfoPVRTC2RGBA,
    kInfoPVRTC4RGB,
    kInfoPVRTC4RGBA,
};

// Compressed rows carry 0xFFFFFFFF as format and type because glCompressedTexImage2D takes only
// the internal format; the two fields are used for uncompressed uploads alone.
const MMPVRTexturePixelFormatInfo kPixelFormatInfo[] = {
    {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, 32, false, true, kMMTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kMMTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kMMTexture2DPixelFormat_RGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kMMTexture2DPixelFormat_RGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kMMTexture2DPixelFormat_RGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kMMTexture2DPixelFormat_RGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kMMTexture2DPixelFormat_A8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kMMTexture2DPixelFormat_I8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kMMTexture2DPixelFormat_AI88},
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0xFFFFFFFF, 0xFFFFFFFF, 2, true, false, kMMTexture2DPixelFormat_PVRTC2},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0xFFFFFFFF, 0xFFFFFFFF, 2, true, true, kMMTexture2DPixelFormat_PVRTC2},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0xFFFFFFFF, 0xFFFFFFFF, 4, true, false, kMMTexture2DPixelFormat_PVRTC4},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0xFFFFFFFF, 0xFFFFFFFF, 4, true, true, kMMTexture2DPixelFormat_PVRTC4},
};

struct V2Entry {
    uint32_t type;
    int info;
};

// The last two rows only count on GPUs that take PVRTC.
const V2Entry kV2Table[] = {
    {0x1A, kInfoBGRA8888}, {0x12, kInfoRGBA8888}, {0x10, kInfoRGBA4444},  {0x11, kInfoRGBA5551},
    {0x13, kInfoRGB565},   {0x15, kInfoRGB888},   {0x1B, kInfoA8},        {0x16, kInfoI8},
    {0x17, kInfoAI88},     {0x18, kInfoPVRTC2RGBA}, {0x19, kInfoPVRTC4RGBA},
};

// Packs channel letters and bit counts with the first letter in the lowest byte, so the result
// equals le64() of the same eight bytes in a file. For example r, g, b, a with 8 bits each gives
// 0x0808080861626772.
constexpr uint64_t v3Format(char c0, char c1, char c2, char c3, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return uint64_t(uint8_t(c0)) | uint64_t(uint8_t(c1)) << 8 | uint64_t(uint8_t(c2)) << 16 |
           uint64_t(uint8_t(c3)) << 24 | uint64_t(b0) << 32 | uint64_t(b1) << 40 | uint64_t(b2) << 48 |
           uint64_t(b3) << 56;
}

struct V3Entry {
    uint64_t format;
    int info;
};

// The last four rows only count on GPUs that take PVRTC.
const V3Entry kV3Table[] = {
    {v3Format('b', 'g', 'r', 'a', 8, 8, 8, 8), kInfoBGRA8888},
    {v3Format('r', 'g', 'b', 'a', 8, 8, 8, 8), kInfoRGBA8888},
    {v3Format('r', 'g', 'b', 'a', 4, 4, 4, 4), kInfoRGBA4444},
    {v3Format('r', 'g', 'b', 'a', 5, 5, 5, 1), kInfoRGBA5551},
    {v3Format('r', 'g', 'b', 0, 5, 6, 5, 0), kInfoRGB565},
    {v3Format('r', 'g', 'b', 0, 8, 8, 8, 0), kInfoRGB888},
    {v3Format('a', 0, 0, 0, 8, 0, 0, 0), kInfoA8},
    {v3Format('l', 0, 0, 0, 8, 0, 0, 0), kInfoI8},
    {v3Format('l', 'a', 0, 0, 8, 8, 0, 0), kInfoAI88},
    {0, kInfoPVRTC2RGB},
    {1, kInfoPVRTC2RGBA},
    {2, kInfoPVRTC4RGB},
    {3, kInfoPVRTC4RGBA},
};

// Assembling single bytes makes the result independent of the host's byte order and of the
// alignment of p.
uint32_t le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t le64(const unsigned char* p)
{
    return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32;
}

// Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, while 96 & 95 is
// 64. Zero is excluded separately.
bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// A maximum texture size of zero or less is taken to mean that the GPU has not been queried yet,
// so the query runs before a parser asks for a capability.
MMConfiguration* configuration()
{
    MMConfiguration* conf = MMConfiguration::sharedConfiguration();
    if (conf->getMaxTextureSize() <= 0) conf->gatherGPUInfo();
    return conf;
}

void logPVRTCRefused()
{
    MMLog("MMTexturePVR: PVRTC compressed data cannot be uploaded on this GPU; texture refused");
}

// Bytes of one level and the bytes GL reads for it.
void levelSizes(const MMPVRTexturePixelFormatInfo* info, unsigned int w, unsigned int h, uint64_t& size,
                uint64_t& needed)
{
    uint64_t blockSize, widthBlocks, heightBlocks;
    if (info->compressed && info->bpp == 2) {
        // A 2 bpp block covers 8 x 4 pixels and a 4 bpp block 4 x 4, so both come to 8 bytes: 32 *
        // 2 / 8 and 16 * 4 / 8.
        blockSize = 8 * 4;
        widthBlocks = w / 8;
        heightBlocks = h / 4;
    } else if (info->compressed) {
        blockSize = 4 * 4;
        widthBlocks = w / 4;
        heightBlocks = h / 4;
    } else {
        blockSize = 1;
        widthBlocks = w;
        heightBlocks = h;
    }
    if (info->compressed) {
        // PVRTC data has at least 2 x 2 blocks per level. A 4 x 4 level at 4 bpp counts as one
        // block but is raised to four, giving 32 bytes; 256 x 256 gives 64 * 64 * 8 = 32768.
        size = std::max<uint64_t>(2, widthBlocks) * std::max<uint64_t>(2, heightBlocks) * (blockSize * info->bpp / 8);
        needed = size;
    } else {
        // Uncompressed levels hold exactly their pixels; padding them to 2 x 2
        // (as compressed blocks are) would shift every later level of a
        // non-square texture.
        size = needed = uint64_t(w) * h * info->bpp / 8;
    }
}

} // namespace

// A null m_pPixelFormatInfo means that no header has been accepted yet; initWithData relies on
// this to choose the parser.
MMTexturePVR::MMTexturePVR()
    : m_uNumberOfMipmaps(0)
    , m_uWidth(0)
    , m_uHeight(0)
    , m_uName(0)
    , m_bHasAlpha(false)
    , m_bHasPremultipliedAlpha(false)
    , m_bForcePremultipliedAlpha(false)
    , m_bRetainName(false)
    , m_eFormat(kMMTexture2DPixelFormat_RGBA8888)
    , m_pPixelFormatInfo(nullptr)
{
    std::memset(m_asMipmaps, 0, sizeof m_asMipmaps);
}

MMTexturePVR::~MMTexturePVR()
{
    // GL names are reused across contexts, so a name from an older context generation could now
    // belong to another texture. With m_bRetainName set, the GL texture outlives this object and
    // someone else has to delete it.
    if (m_uName != 0 && !m_bRetainName && mmGLIsCurrentGeneration(m_uGeneration)) mmGLDeleteTexture(m_uName);
}

// Clears the parse results only. The GL name and its generation stay, so createGLTexture or the
// destructor can still delete a texture from an earlier load.
void MMTexturePVR::reset()
{
    std::memset(m_asMipmaps, 0, sizeof m_asMipmaps);
    m_uNumberOfMipmaps = 0;
    m_uWidth = m_uHeight = 0;
    m_bHasAlpha = m_bHasPremultipliedAlpha = m_bForcePremultipliedAlpha = false;
    m_pPixelFormatInfo = nullptr;
}

// Appends one level to m_asMipmaps. Address must not lie past end; the parsers keep to this by
// advancing only by lengths accepted here.
bool MMTexturePVR::addLevel(const unsigned char* address, uint64_t size, unsigned int width, unsigned int height,
                            const unsigned char* end)
{
    uint64_t full, needed;
    levelSizes(m_pPixelFormatInfo, width, height, full, needed);
    if (m_uNumberOfMipmaps >= MM_PVRMIPMAP_MAX) {
        MMLog("MMTexturePVR: more than %d image levels; refused", MM_PVRMIPMAP_MAX);
        return false;
    }
    uint64_t left = static_cast<uint64_t>(end - address);
    // The size is cut to what the buffer still holds, then compared with what GL will read. A
    // 64-byte level with 40 bytes left becomes 40 and is refused, so GL never gets a truncated
    // level.
    if (size > left) size = left;
    if (size < needed || size > 0xFFFFFFFFu) {
        MMLog("MMTexturePVR: level %u (%u x %u) needs %llu bytes, the file holds %llu; refused", m_uNumberOfMipmaps,
              width, height, static_cast<unsigned long long>(needed), static_cast<unsigned long long>(size));
        return false;
    }
    m_asMipmaps[m_uNumberOfMipmaps].address = address;
    m_asMipmaps[m_uNumberOfMipmaps].len = static_cast<unsigned int>(size);
    ++m_uNumberOfMipmaps;
    return true;
}

bool MMTexturePVR::unpackPVRv2Data(const unsigned char* data, size_t len)
{
    // Without the tag at offset 44 this returns before any member changes, which leaves
    // initWithData free to try version 3.
    if (len < kHeaderSize || std::memcmp(data + 44, "PVR!", 4) != 0) return false;
    MMConfiguration* conf = configuration();
    uint32_t height = le32(data + 4);
    uint32_t width = le32(data + 8);
    uint32_t flags = le32(data + 16);
    uint32_t dataLength = le32(data + 20);
    uint32_t alphaMask = le32(data + 40);

    if (width == 0 || height == 0) {
        MMLog("MMTexturePVR: zero-sized texture refused");
        return false;
    }
    if (!conf->supportsNPOT() && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) {
        MMLog("MMTexturePVR: %u x %u is not a power of two and this GPU needs one", width, height);
        return false;
    }
    // The low byte of the flags holds the pixel type; the other bits are not used here.
    uint32_t type = flags & 0xFF;
    // The search stops before the PVRTC rows when the GPU lacks support, so those rows must stay
    // last in the table and these counts must follow any change to it.
    size_t rows = conf->supportsPVRTC() ? 11 : 9;
    const MMPVRTexturePixelFormatInfo* info = nullptr;
    for (size_t i = 0; i < rows; ++i) {
        if (kV2Table[i].type == type) {
            info = &kPixelFormatInfo[kV2Table[i].info];
            break;
        }
    }
    if (!info) {
        if (type == 0x18 || type == 0x19) logPVRTCRefused();
        else MMLog("MMTexturePVR: unsupported pixel type 0x%02X", type);
        return false;
    }
    if (info == &kPixelFormatInfo[kInfoBGRA8888] && !conf->supportsBGRA8888()) {
        MMLog("MMTexturePVR: BGRA8888 data is not supported by this GPU; texture refused");
        return false;
    }
    // The length check at the top ensures len is at least kHeaderSize, so the subtraction cannot
    // wrap.
    if (dataLength > len - kHeaderSize) {
        MMLog("MMTexturePVR: header states %u bytes of data, the file holds %zu; refused", dataLength,
              len - kHeaderSize);
        return false;
    }
    // This has to be set before the loop because addLevel reads it. It also tells initWithData
    // that the version 2 header was accepted.
    m_pPixelFormatInfo = info;
    m_uWidth = width;
    m_uHeight = height;
    m_bHasAlpha = alphaMask != 0;
    m_eFormat = info->ccPixelFormat;

    const unsigned char* bytes = data + kHeaderSize;
    const unsigned char* end = bytes + dataLength;
    uint32_t offset = 0;
    unsigned int w = width, h = height;
    // The level count is not read from the header; levels are taken until the stated data is used
    // up. A 4 x 4 RGBA8888 texture with 84 bytes yields levels of 64, 16 and 4 bytes at offsets 0,
    // 64 and 80.
    while (offset < dataLength) {
        uint64_t size, needed;
        levelSizes(info, w, h, size, needed);
        if (!addLevel(bytes + offset, size, w, h, end)) return false;
        offset += m_asMipmaps[m_uNumberOfMipmaps - 1].len;
        // Each level halves both sides but never goes below 1, so 8 x 2 is followed by 4 x 1, 2 x
        // 1 and 1 x 1.
        w = std::max(w >> 1, 1u);
        h = std::max(h >> 1, 1u);
    }
    return true;
}

bool MMTexturePVR::unpackPVRv3Data(const unsigned char* data, size_t len)
{
    if (len <= 51 || le32(data) != kPVRv3Version) return false;
    MMConfiguration* conf = configuration();
    uint32_t flags = le32(data + 4);
    // Values 0 to 3 name the PVRTC formats; the other supported formats are spelled out as letters
    // and bit counts, as v3Format packs them.
    uint64_t pixelFormat = le64(data + 8);
    uint32_t height = le32(data + 24);
    uint32_t width = le32(data + 28);
    uint32_t mipmaps = le32(data + 44);
    uint32_t metadataLength = le32(data + 48);

    // Nine uncompressed rows come first, then four PVRTC rows that are searched only when the GPU
    // supports them.
    size_t rows = conf->supportsPVRTC() ? 13 : 9;
    const MMPVRTexturePixelFormatInfo* info = nullptr;
    for (size_t i = 0; i < rows; ++i) {
        if (kV3Table[i].format == pixelFormat) {
            info = &kPixelFormatInfo[kV3Table[i].info];
            break;
        }
    }
    if (!info) {
        // A value up to 3 gets here only when the PVRTC rows were left out of the search, so the
        // log blames the GPU and not the file.
        if (pixelFormat <= 3) logPVRTCRefused();
        else MMLog("MMTexturePVR: unsupported pixel format 0x%016llX", static_cast<unsigned long long>(pixelFormat));
        return false;
    }
    if (info == &kPixelFormatInfo[kInfoBGRA8888] && !conf->supportsBGRA8888()) {
        MMLog("MMTexturePVR: BGRA8888 data is not supported by this GPU; texture refused");
        return false;
    }
    if (width == 0 || height == 0) {
        MMLog("MMTexturePVR: zero-sized texture refused");
        return false;
    }
    // Version 3 states its level count, so it can be refused before the loop starts filling the
    // fixed array.
    if (mipmaps > MM_PVRMIPMAP_MAX) {
        MMLog("MMTexturePVR: %u image levels stated, at most %d allowed; refused", mipmaps, MM_PVRMIPMAP_MAX);
        return false;
    }
    if (metadataLength > len - kHeaderSize) {
        MMLog("MMTexturePVR: metadata of %u bytes runs past the file; refused", metadataLength);
        return false;
    }
    m_pPixelFormatInfo = info;
    // Alpha comes from the format row here, whereas version 2 takes it from the alpha mask in the
    // header. The forced flag marks that the premultiplied state was read from the file; version 2
    // leaves both flags false.
    m_bHasAlpha = info->alpha;
    m_bForcePremultipliedAlpha = true;
    m_bHasPremultipliedAlpha = (flags & 2u) != 0;
    m_uWidth = width;
    m_uHeight = height;
    m_eFormat = info->ccPixelFormat;

    // Metadata lies between the header and the first level and is skipped unread. With 15 bytes of
    // it, the pixels start at offset 67.
    const unsigned char* p = data + kHeaderSize + metadataLength;
    const unsigned char* end = data + len;
    unsigned int w = width, h = height;
    for (uint32_t i = 0; i < mipmaps; ++i) {
        uint64_t size, needed;
        levelSizes(info, w, h, size, needed);
        if (!addLevel(p, size, w, h, end)) return false;
        p += m_asMipmaps[m_uNumberOfMipmaps - 1].len;
        w = std::max(w >> 1, 1u);
        h = std::max(h >> 1, 1u);
    }
    return true;
}

// Uploads the recorded levels, replacing any texture this object already holds. A GL context must
// be current, and the buffer behind m_asMipmaps must still be alive.
bool MMTexturePVR::createGLTexture()
{
    if (m_uNumberOfMipmaps == 0) return true;
    MMConfiguration* conf = configuration();
    if (m_uWidth > static_cast<unsigned int>(conf->getMaxTextureSize()) ||
        m_uHeight > static_cast<unsigned int>(conf->getMaxTextureSize())) {
        MMLog("MMTexturePVR: %u x %u exceeds the maximum texture size %d", m_uWidth, m_uHeight,
              conf->getMaxTextureSize());
        return false;
    }
    if (m_uName != 0) {
        if (mmGLIsCurrentGeneration(m_uGeneration)) mmGLDeleteTexture(m_uName);
        m_uName = 0;
    }
    // Drains errors left by earlier GL calls; otherwise the check after each upload could blame
    // this texture for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Rows in the file are tightly packed. With GL's default alignment of 4, a 3-pixel RGB888 row
    // of 9 bytes would be read as 12, which skews the image and runs past the level.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_uName);
    m_uGeneration = mmGLContextGeneration();
    if (m_uName == 0) {
        MMLog("MMTexturePVR: no GL texture could be created (is a GL context current?)");
        return false;
    }
    mmGLBindTexture2D(m_uName);
    // A mipmap filter on a texture with only its base level generally makes it incomplete, so a
    // single level gets plain linear filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_uNumberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Plain OpenGL ES 2 samples textures whose sides are not powers of two only with clamp-to-edge
    // wrapping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const MMPVRTexturePixelFormatInfo* info = m_pPixelFormatInfo;
    unsigned int w = m_uWidth, h = m_uHeight;
    for (unsigned int i = 0; i < m_uNumberOfMipmaps; ++i) {
        if (info->compressed) {
            if (!conf->supportsPVRTC()) {
                logPVRTCRefused();
                mmGLDeleteTexture(m_uName);
                m_uName = 0;
                return false;
            }
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), info->internalFormat,
                                   static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0,
                                   static_cast<GLsizei>(m_asMipmaps[i].len), m_asMipmaps[i].address);
        } else {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(info->internalFormat),
                         static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, info->format, info->type,
                         m_asMipmaps[i].address);
        }
        GLenum err = glGetError();
        // One failed level discards the whole texture, so a partly filled one never stays behind.
        // Zeroing the name keeps the destructor from deleting it again.
        if (err != GL_NO_ERROR) {
            MMLog("MMTexturePVR: uploading level %u (%u x %u) failed with GL error 0x%04X", i, w, h, err);
            mmGLDeleteTexture(m_uName);
            m_uName = 0;
            return false;
        }
        // This halving must match the one in the parsers, or the dimensions given to GL would no
        // longer fit the recorded lengths.
        w = std::max(w >> 1, 1u);
        h = std::max(h >> 1, 1u);
    }
    return true;
}

// Parses and uploads in one go. The data is only borrowed and needs to stay alive just for this
// call.
bool MMTexturePVR::initWithData(const unsigned char* data, size_t length)
{
    reset();
    if (!data || length < kHeaderSize) {
        MMLog("MMTexturePVR: data shorter than a PVR header");
        return false;
    }
    bool parsed = unpackPVRv2Data(data, length);
    // Version 3 is tried only when the version 2 tag is missing. A tagged file that was refused
    // for its size or format is not parsed a second time under the other layout.
    if (!parsed && m_pPixelFormatInfo == nullptr && std::memcmp(data + 44, "PVR!", 4) != 0) {
        parsed = unpackPVRv3Data(data, length);
    }
    if (!parsed) {
        // Other refusals have already logged their own reason, so this message is kept for data
        // with neither signature.
        if (std::memcmp(data + 44, "PVR!", 4) != 0 && le32(data) != kPVRv3Version) {
            MMLog("MMTexturePVR: not a PVR file");
        }
        reset();
        return false;
    }
    if (!createGLTexture()) {
        reset();
        return false;
    }
    return true;
}

bool MMTexturePVR::initWithContentsOfFile(const char* path)
{
    if (!path) {
        // Releasing here too keeps the rule that each false return has already given up the
        // object.
        release();
        return false;
    }
    // Lowercasing makes the extension test ignore case. The unsigned char parameter matters
    // because std::tolower is undefined for negative values, which plain char can yield for
    // non-ASCII path bytes.
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    unsigned char* data = nullptr;
    long length = 0;
    // Records which allocator the buffer came from: getFileData's buffer is freed with delete[],
    // the inflated ones with std::free.
    bool fromNew = false;
    if (lower.find(".mmz") != std::string::npos) {
        length = ZipUtils::mmInflateCCZFile(path, &data);
    } else if (lower.find(".gz") != std::string::npos) {
        length = ZipUtils::mmInflateGZipFile(path, &data);
    } else {
        unsigned long size = 0;
        data = MMFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
        length = static_cast<long>(size);
        fromNew = true;
    }
    bool ok = false;
    // The negative test comes first because the cast to size_t would turn an error such as -1 into
    // a huge length.
    if (length < 0 || !data || static_cast<size_t>(length) < kHeaderSize) {
        MMLog("MMTexturePVR: cannot read %s", path);
    } else {
        ok = initWithData(data, static_cast<size_t>(length));
        if (!ok) MMLog("MMTexturePVR: %s not loaded", path);
    }
    // The level addresses still point into this buffer, so after this only their lengths may be
    // used.
    if (fromNew) delete[] data;
    else std::free(data);
    if (!ok) {
        // This may destroy the object, so no member may be touched after it.
        release();
        return false;
    }
    return true;
}

} // namespace marmot
