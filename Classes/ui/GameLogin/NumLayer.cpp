/*
 * Builds the number row one sprite at a time: setTheNumNode empties the layer, names a frame for
 * each character and lets place() append it, with the content width serving as the cursor for the
 * next picture.
 */
#include "Classes/ui/GameLogin/NumLayer.h"

#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

NumLayer* NumLayer::create()
{
    NumLayer* layer = new NumLayer();
    if (layer->init()) {
        layer->ignoreAnchorPointForPosition(false);
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Reads the first character alone: "7" in set 2 gives "ft_7_2.png", "." in set 1 gives
// "ft_16_1.png".
std::string NumLayer::returnPicNamByNum(const char* character, bool secondSet)
{
    const char c = character != nullptr ? character[0] : '\0';
    const char* set = secondSet ? "_2.png" : "_1.png";
    // Set 2 has its own "9" like every other digit.
    if (c >= '0' && c <= '9') return std::string("ft_") + c + set;
    if (c == '.') return std::string("ft_16") + set;
    if (c == '%') return std::string("ft_11") + set;
    if (c == '/') return std::string("ft_14") + set;
    return "ft_11_2.png";
}

void NumLayer::place(const std::string& frame)
{
    // Counted even when the frame is missing and not reset with the row, so child tags keep rising
    // from one text to the next.
    m_pictureCount++;
    marmot::MMSprite* sprite = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str())
                                   ? marmot::MMSprite::createWithSpriteFrameName(frame.c_str())
                                   : nullptr;
    // A missing frame leaves no gap, since the width stays as it was.
    if (sprite == nullptr) return;
    const marmot::MMSize size = getContentSize();
    sprite->setAnchorPoint(marmot::MMPoint(0, 0));
    addChild(sprite, 0, m_pictureCount);
    sprite->setPosition(marmot::MMPoint(size.width, 0));
    setContentSize(marmot::MMSize(size.width + sprite->getContentSize().width, 0));
}

void NumLayer::setTheNumNode(std::string text, bool secondSet)
{
    if (getChildrenCount() > 0) removeAllChildrenWithCleanup(true);
    setContentSize(marmot::MMSize(0, 0));
    for (size_t i = 0; i < text.size(); i++) {
        const char one[2] = {text[i], '\0'};
        place(returnPicNamByNum(one, secondSet));
    }
    if (!secondSet) place("ft_denglu_07.png");
}
