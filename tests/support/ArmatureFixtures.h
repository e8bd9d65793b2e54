#pragma once
// Armature files for tests, written from one small model: the armature "hero"
// (bone "body" with two skins on the sheet "hero0", bone "arm" under it showing
// the nested armature "weapon"), its movements "idle" and "attack" with frame
// events, the armature "weapon" with its movement "swing", and the skin images'
// texture records. The same model is written as a JSON export, as an XML file
// (degrees, flipped y, world-space poses) and in the binary container through
// a test encoder, so the three readers can be compared.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace marmot {
namespace test {

// A value tree in the binary container's terms; object members keep their order.
struct MarmotValue {
    enum Type { Null = 0, False = 1, True = 2, Object = 3, Array = 4, String = 5, Number = 6 };

    Type type = Null;
    // The stored text of a scalar (numbers as written, booleans "1"/"0").
    std::string text;
    std::vector<std::pair<std::string, MarmotValue>> members;
    std::vector<MarmotValue> elements;
};

// Parses JSON text (member order kept; numbers written with 17 significant digits).
MarmotValue marmotValueFromJson(const std::string& jsonText);
// The container bytes: 88-byte header, then the body (zlib-compressed when asked).
std::string encodeMarmotBinary(const MarmotValue& root, bool compress = false);

// Header fields of a container, for tests that damage one.
struct MarmotBinaryLayout {
    uint32_t bodySize = 0;
    uint32_t compressedSize = 0;
    uint32_t attribOffset = 0;
    uint32_t nodeOffset = 0;
    uint32_t stringOffset = 0;
};
MarmotBinaryLayout readMarmotLayout(const std::string& bytes);
void putU32(std::string& bytes, size_t at, uint32_t value);
void putI16(std::string& bytes, size_t at, int16_t value);

struct HeroExportOptions {
    float version = 0.2f;
    float contentScale = 1.0f;
    // Colours on the bones and frames (read from version 1.1 on).
    bool withColor = false;
    // Custom-easing parameters on the first frame of "body" in "idle".
    bool withEasingParams = false;
    std::vector<std::string> spriteSheets{"hero0.plist"};
};

std::string heroExportJson(const HeroExportOptions& options = HeroExportOptions());
std::string heroArmatureBinary(const HeroExportOptions& options = HeroExportOptions(), bool compress = false);
// Positions in "marmot_x"/"marmot_y" and pivots in "marmot_pX"/"marmot_pY" from version 2.0.
std::string heroArmatureXml(float xmlVersion = 1.5f);

}  // namespace test
}  // namespace marmot
