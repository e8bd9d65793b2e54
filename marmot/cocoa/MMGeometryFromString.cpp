/*
 * Parses brace notation into geometry values. One helper cuts a single pair into two strings,
 * which the point and size parsers convert directly. The rectangle parser first strips the outer
 * braces and divides the rest into two such pairs, then uses the same helper on each. Structural
 * errors end in an early return of the zero value, so a caller cannot tell them from a real zero.
 */
#include "marmot/cocoa/MMGeometryFromString.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace marmot {

namespace {

// Reads the two numbers of "{a,b}"; false for anything else.
bool splitWithForm(const char* pStr, std::vector<std::string>& strs)
{
    if (pStr == nullptr || *pStr == '\0') return false;
    std::string content = pStr;

    size_t nPosLeft = content.find('{');
    size_t nPosRight = content.find('}');
    if (nPosLeft == std::string::npos || nPosRight == std::string::npos) return false;
    // Both searches start at the beginning, so a closing brace ahead of the opening one, as in
    // "}{1,2}", is refused here. This also keeps the length below from wrapping around.
    if (nPosLeft > nPosRight) return false;

    // For "{10,20}" the braces are at 0 and 6, so five characters from position 1 are taken:
    // "10,20".
    std::string pointStr = content.substr(nPosLeft + 1, nPosRight - nPosLeft - 1);
    if (pointStr.empty()) return false;
    if (pointStr.find('{') != std::string::npos || pointStr.find('}') != std::string::npos) return false;

    strs.clear();
    size_t start = 0;
    for (;;) {
        size_t comma = pointStr.find(',', start);
        if (comma == std::string::npos) {
            // The last piece has no comma after it. It is stored even when empty, so "1," gives
            // "1" and "" and is refused by the check below.
            strs.push_back(pointStr.substr(start));
            break;
        }
        strs.push_back(pointStr.substr(start, comma - start));
        start = comma + 1;
    }
    if (strs.size() != 2 || strs[0].empty() || strs[1].empty()) {
        strs.clear();
        return false;
    }
    return true;
}

}  // namespace

MMRect MMRectFromString(const char* pszContent)
{
    MMRect result = MMRectZero;
    if (pszContent == nullptr) return result;
    std::string content = pszContent;

    // The text between the first "{" and the third "}".
    size_t nPosLeft = content.find('{');
    if (nPosLeft == std::string::npos) return result;
    size_t nPosRight = std::string::npos;
    size_t from = 0;
    // In "{{1,2},{3,4}}" the closing braces are at 5, 11 and 12; the third one closes the
    // rectangle, and the text kept is "{1,2},{3,4}".
    for (int i = 0; i < 3; ++i) {
        nPosRight = content.find('}', from);
        if (nPosRight == std::string::npos) return result;
        from = nPosRight + 1;
    }
    if (nPosRight < nPosLeft) return result;
    content = content.substr(nPosLeft + 1, nPosRight - nPosLeft - 1);

    size_t nPointEnd = content.find('}');
    if (nPointEnd == std::string::npos) return result;
    // Starting at the point's closing brace skips the comma inside the point. In "{1,2},{3,4}" the
    // brace is at 4 and the separating comma at 5.
    nPointEnd = content.find(',', nPointEnd);
    if (nPointEnd == std::string::npos) return result;

    std::string pointStr = content.substr(0, nPointEnd);
    std::string sizeStr = content.substr(nPointEnd + 1);

    std::vector<std::string> pointInfo;
    if (!splitWithForm(pointStr.c_str(), pointInfo)) return result;
    std::vector<std::string> sizeInfo;
    if (!splitWithForm(sizeStr.c_str(), sizeInfo)) return result;

    // Only the braces and commas have been checked by now. atof gives 0 for a piece that does not
    // start with a number and ignores text after one.
    result = MMRect((float)atof(pointInfo[0].c_str()), (float)atof(pointInfo[1].c_str()),
                    (float)atof(sizeInfo[0].c_str()), (float)atof(sizeInfo[1].c_str()));
    return result;
}

MMPoint MMPointFromString(const char* pszContent)
{
    std::vector<std::string> strs;
    if (!splitWithForm(pszContent, strs)) return MMPointZero;
    return MMPoint((float)atof(strs[0].c_str()), (float)atof(strs[1].c_str()));
}

MMSize MMSizeFromString(const char* pszContent)
{
    std::vector<std::string> strs;
    if (!splitWithForm(pszContent, strs)) return MMSizeZero;
    return MMSize((float)atof(strs[0].c_str()), (float)atof(strs[1].c_str()));
}

}  // namespace marmot
