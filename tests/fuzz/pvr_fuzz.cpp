// Feeds arbitrary bytes to the PVR loader (versions 2 and 3) and the MMZ
// container reader, uploading what they accept into a headless GLES2 context
// so that a level length the checks let through would be read past its data.
// The first byte picks the road: even = PVR bytes, odd = MMZ container holding PVR.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "marmot/support/zip_support/ZipUtils.h"
#include "marmot/textures/MMTexturePVR.h"

// The GL context is made before the first input: making it is a one-time
// cost (seconds with the software renderer on a loaded machine) that must not
// count against the first input's time bound.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    marmot::fuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    marmot::fuzz::ensureGL();
    static const bool keyed =
        (marmot::ZipUtils::mmSetPvrEncryptionKey(0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u), true);
    (void)keyed;
    if (size < 1) return 0;
    const bool container = data[0] & 1;
    std::vector<unsigned char> bytes(data + 1, data + size);

    unsigned char* inflated = nullptr;
    const unsigned char* pvrData = bytes.data();
    size_t pvrLength = bytes.size();
    if (container) {
        int n = marmot::ZipUtils::mmInflateCCZBuffer(bytes.data(), bytes.size(), &inflated);
        if (n < 0) return 0;
        pvrData = inflated;
        pvrLength = static_cast<size_t>(n);
    }

    marmot::MMTexturePVR* pvr = new marmot::MMTexturePVR();
    pvr->initWithData(pvrData, pvrLength);
    pvr->release();
    std::free(inflated);
    return 0;
}
