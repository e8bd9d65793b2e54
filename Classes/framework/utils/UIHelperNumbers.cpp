// Picture numbers of UIHelper: figures drawn with digit pictures
// ("ft_<digit>_<style>.png") or from a strip of 11 glyphs, icon image names by
// display kind, and large numbers shortened with unit words.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "Classes/framework/utils/UIHelper.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTexture2D.h"

namespace {

const char kPortraitFolder[] = "image/element/character/renwu/";

int64_t toInt64(const std::string& text)
{
    errno = 0;
    return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
}

// The number a text starts with, in `number`; false when it starts with none
// (empty, a placeholder).
bool leadingNumber(const std::string& text, long long& number)
{
    const char* start = text.c_str();
    char* end = nullptr;
    number = std::strtoll(start, &end, 10);
    return end != start;
}

// A negative figure is drawn as "0"; others digit by digit as they came.
std::string nonNegative(const std::string& digits)
{
    return toInt64(digits) < 0 ? std::string("0") : digits;
}

// From here on a figure is shortened with units, the way counts are.
constexpr int64_t kShortFrom = 100000;
constexpr int64_t kTenThousand = 10000;
constexpr int64_t kHundredMillion = 100000000;

// The picture of one character of a style; null (with a log line) when the
// sheets lack it, so a bad character leaves a gap instead of a crash.
marmot::MMSprite* picture(const std::string& symbol, int style)
{
    std::string name = "ft_" + symbol + "_" + std::to_string(style) + ".png";
    marmot::MMSprite* sprite = marmot::MMSprite::createWithSpriteFrameName(name.c_str());
    if (!sprite) marmot::MMLog("UIHelper: no number picture %s", name.c_str());
    return sprite;
}

marmot::MMSprite* digitPicture(char digit, int style)
{
    return picture(std::string(1, digit), style);
}

bool fileExists(const std::string& path)
{
    marmot::MMFileUtils* files = marmot::MMFileUtils::sharedFileUtils();
    return files->isFileExist(files->fullPathForFilename(path.c_str()));
}

}  // namespace

std::string UIHelper::getCodeByType(int kind, std::string code, std::string folder)
{
    if (code == "0" || code.empty()) code = "friend160";
    // Codes come from tables and the wire: one that would leave the picture
    // folder shows the default portrait instead.
    if (code.find('/') != std::string::npos || code.find("..") != std::string::npos) code = "friend000";
    switch (kind) {
    case 0: {
        std::string path = folder + code + "_a.png";
        if (fileExists(path)) return path;
        return std::string(kPortraitFolder) + "friend000_a.png";
    }
    case 1: {
        std::string name = code + "_b.png";
        if (marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str())) return name;
        return "friend000_b.png";
    }
    case 2: {
        std::string path = std::string(kPortraitFolder) + code + "_c.png";
        if (fileExists(path)) return path;
        return std::string(kPortraitFolder) + "friend000_c.png";
    }
    case 3: return code + "_b.png";
    case 4: return code + "_e.png";
    default: return code;
    }
}

namespace {

// Digit pictures in a row, then the unit sign (a picture symbol such as
// "10", the ten-thousand sign) when there is one; align 1 moves the row left
// by half the width of all but its first picture.
marmot::MMNode* pictureRow(const std::string& digits, const char* unit, int style, float gap, int align)
{
    marmot::MMNode* node = marmot::MMNode::create();
    float width = 0;
    float height = 0;
    int shift = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        marmot::MMSprite* sprite = digitPicture(digits[i], style);
        if (!sprite) continue;
        const marmot::MMSize& size = sprite->getContentSize();
        node->addChild(sprite);
        sprite->setPosition(marmot::MMPoint(i * (size.width - 4 + gap), 0));
        width += size.width - 4 + gap;
        if (i == 0) {
            height = size.height;
        } else {
            shift = static_cast<int>(shift + size.width / 2);
        }
    }
    if (unit) {
        if (marmot::MMSprite* sign = picture(unit, style)) {
            const marmot::MMSize& size = sign->getContentSize();
            node->addChild(sign);
            sign->setPosition(marmot::MMPoint(digits.size() * (size.width - 4 + gap), -2));
            width += size.width - 4 + gap;
            shift = static_cast<int>(shift + size.width / 2);
        }
    }
    node->setContentSize(marmot::MMSize(width, height));
    if (align == 1) node->setPositionX(node->getPositionX() - shift);
    return node;
}

}  // namespace

marmot::MMNode* UIHelper::getNewNum(std::string digits, int style, float gap, int align, bool useTenThousand)
{
    const int64_t v = toInt64(digits);
    bool unit = false;
    if (v < 0) {
        digits = "0";
    } else if (useTenThousand && v >= 10000) {
        digits = std::to_string(v / 10000);
        unit = true;
    }
    return pictureRow(digits, unit ? "10" : nullptr, style, gap, align);
}

marmot::MMNode* UIHelper::getShownNum(const std::string& value, int style, float gap, int align, bool shorten)
{
    int64_t v = toInt64(value);
    if (v < 0) v = 0;
    if (v < kShortFrom || !shorten) return pictureRow(std::to_string(v), nullptr, style, gap, align);
    if (v < kHundredMillion) return pictureRow(std::to_string(v / kTenThousand), "10", style, gap, align);
    return pictureRow(std::to_string(v / kHundredMillion), "13", style, gap, align);
}

marmot::MMNode* UIHelper::getNewNumWithADD(std::string digits, int style, float gap)
{
    digits = nonNegative(digits);
    marmot::MMNode* node = marmot::MMNode::create();
    if (marmot::MMSprite* plus = picture("12", style)) {
        plus->setPosition(marmot::MMPoint(0, 0));
        node->addChild(plus);
    }
    for (size_t i = 0; i < digits.size(); ++i) {
        marmot::MMSprite* sprite = digitPicture(digits[i], style);
        if (!sprite) continue;
        sprite->setPosition(marmot::MMPoint((i + 1) * (sprite->getContentSize().width + gap), 0));
        node->addChild(sprite);
    }
    return node;
}

marmot::MMNode* UIHelper::getNewNumWithP(std::string digits, int style, float gap)
{
    digits = nonNegative(digits);
    marmot::MMNode* node = marmot::MMNode::create();
    float x = 0;
    std::vector<marmot::MMSprite*> pictures;
    for (char digit : digits) pictures.push_back(digitPicture(digit, style));
    pictures.push_back(picture("11", style));
    for (marmot::MMSprite* sprite : pictures) {
        if (!sprite) continue;
        sprite->setPosition(marmot::MMPoint(x, 0));
        node->addChild(sprite);
        x += sprite->getContentSize().width + gap;
    }
    return node;
}

marmot::MMNode* UIHelper::getNewNumWithD(const std::string& firstText, const std::string& secondText, int style,
                                         float gap, bool centre)
{
    const std::string first = nonNegative(firstText);
    const std::string second = nonNegative(secondText);
    marmot::MMNode* node = marmot::MMNode::create();
    int lastWidth = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        marmot::MMSprite* sprite = digitPicture(first[i], style);
        if (!sprite) continue;
        const float w = sprite->getContentSize().width;
        sprite->setPosition(marmot::MMPoint(i * (w + gap), 0));
        node->addChild(sprite);
        if (i + 1 == first.size()) lastWidth = static_cast<int>(w);
    }
    const size_t n = first.size();
    if (marmot::MMSprite* separator = picture("14", style)) {
        separator->setPosition(marmot::MMPoint(static_cast<float>(n * lastWidth), 0));
        node->addChild(separator);
        if (centre) node->setPositionX(-separator->getPositionX());
    }
    for (size_t j = 0; j < second.size(); ++j) {
        marmot::MMSprite* sprite = digitPicture(second[j], style);
        if (!sprite) continue;
        sprite->setPosition(marmot::MMPoint((j + n + 1) * (sprite->getContentSize().width + gap), 0));
        node->addChild(sprite);
    }
    return node;
}

marmot::MMNode* UIHelper::getNewNumForNode(marmot::MMNode* node, std::string digits, int style, bool leftAligned)
{
    marmot::MMNode* number = getShownNum(digits, style, 0, 0);
    if (!node) return number;
    const marmot::MMSize& size = node->getContentSize();
    number->setAnchorPoint(leftAligned ? marmot::MMPoint(0, 0.5f) : marmot::MMPoint(0.5f, 0.5f));
    number->setPosition(marmot::MMPoint(leftAligned ? 0 : size.width / 2, size.height));
    node->addChild(number);
    return number;
}

void UIHelper::optNumNode(marmot::MMNode* node, marmot::MMTexture2D* strip, int value, int offset)
{
    if (!node || !strip) return;
    // A strip shows figures, not signs of its own: a negative value draws as 0.
    if (value < 0) value = 0;
    const marmot::MMSize stripSize = strip->getContentSize();
    const float gw = stripSize.width / 11;
    const float gh = stripSize.height;
    const marmot::MMSize size = node->getContentSize();
    const marmot::MMPoint p(size.width + gw / 2, size.height / 2);

    std::vector<int> glyphs;
    do {
        int g = value % 10 + offset;
        value /= 10;
        if (g == 0) g = 10;
        glyphs.insert(glyphs.begin(), g);
    } while (value != 0);

    if (marmot::MMSprite* sign = marmot::MMSprite::createWithTexture(strip, marmot::MMRect(0, 0, gw, gh))) {
        sign->setPosition(p);
        node->addChild(sign);
    }
    float x = gw;
    for (int g : glyphs) {
        marmot::MMSprite* digit = marmot::MMSprite::createWithTexture(strip, marmot::MMRect(g * gw, 0, gw, gh));
        if (digit) {
            digit->setPosition(marmot::MMPoint(p.x + x, p.y));
            node->addChild(digit);
        }
        x += gw;
    }
    node->setContentSize(marmot::MMSize(size.width + x, gh));
}

std::string UIHelper::shownFigure(const std::string& value, int64_t lowest)
{
    // A text that is no number (empty, a placeholder) is shown as it is.
    long long number = 0;
    if (!leadingNumber(value, number)) return value;
    if (number < lowest) return std::to_string(lowest);
    // Up to 99999 the text as it came; larger figures in the units a
    // label has room for ("9999万", "21亿").
    return number < kShortFrom ? value : getNumberOfLabel(value);
}

int64_t UIHelper::shownFigure(int64_t value, int64_t lowest)
{
    return value < lowest ? lowest : value;
}

void UIHelper::showName(marmot::MMLabelTTF* label, const std::string& name, float room, const std::string& tail)
{
    if (label == nullptr) return;
    if (tail.empty()) {
        label->setWidthLimit(room);
        label->setString(name.c_str());
        return;
    }
    // The tail's own width first, then the name cut to what is left of the
    // room, then both on the one line.
    label->setWidthLimit(0);
    label->setString(tail.c_str());
    const float tailWidth = label->getContentSize().width;
    label->setWidthLimit(std::max(1.0f, room - tailWidth));
    label->setString(name.c_str());
    const std::string head = label->getShownString();
    label->setWidthLimit(room);
    label->setString((head + tail).c_str());
}

std::string UIHelper::levelText(const std::string& level)
{
    // No level known (a text with no number): no level shown, not "Lv." alone.
    long long number = 0;
    if (!leadingNumber(level, number)) return std::string();
    return "Lv." + shownFigure(level, 1);
}

std::string UIHelper::getNumberOfLabel(const std::string& number)
{
    int64_t v = toInt64(number);
    if (v < 0) v = 0;
    if (v < kShortFrom) return std::to_string(v);
    if (v < kHundredMillion) return std::to_string(v / kTenThousand) + word("TenThousand");
    return std::to_string(v / kHundredMillion) + word("Billion");
}

void UIHelper::setNumberOfLabel(marmot::MMLabelTTF* label, const std::string& number)
{
    if (label) label->setString(getNumberOfLabel(number).c_str());
}
