// Quality frames, colours and icons of UIHelper. Frame names come from the
// quality number by fixed rules; the frames live in the common sheets.
#include <algorithm>
#include <cstdlib>

#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/framework/utils/UIHelper.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/mmUtils.h"

namespace {

// The border is found again by this tag, so no other child of an icon may use it: setQualityFrame
// would restyle or remove that child.
const int kBorderTag = 5478;

int qualityOf(const std::string& quality)
{
    return marmot::mmTextToInt(quality.c_str());
}

// The zero belongs to the prefix and is not padding: 23 with ".png" gives "bg_023.png", while 5
// would give "bg_05.png".
std::string frameName(int number, const char* suffix)
{
    return "bg_0" + std::to_string(number) + suffix;
}

marmot::MMSpriteFrame* frameNamed(const std::string& name)
{
    return marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
}

void showFrame(marmot::MMSprite* sprite, const std::string& name)
{
    if (!sprite) return;
    // A name with no frame in the cache leaves the sprite with the picture it had.
    if (marmot::MMSpriteFrame* frame = frameNamed(name)) sprite->setDisplayFrame(frame);
}

void setButtonImage(marmot::MMMenuItemImage* button, const std::string& name)
{
    if (!button) return;
    // A new sprite is made on each call; when none can be made, the button keeps its old normal
    // image.
    if (marmot::MMSprite* image = marmot::MMSprite::createWithSpriteFrameName(name.c_str())) {
        button->setNormalImage(image);
    }
}

}  // namespace

std::string UIHelper::getQualityBg(int quality)
{
    // Qualities above 5 share the frame of 5: 3 gives "bg_023.png", 5 and 9 both give
    // "bg_025.png". There is no lower limit, so -1 would give "bg_019.png".
    return frameName(std::min(quality, 5) + 20, ".png");
}

std::string UIHelper::getQualityBg(const std::string& quality)
{
    return getQualityBg(qualityOf(quality));
}

std::string UIHelper::getQualityOfNPCPortrait(const std::string& quality)
{
    return getQualityBg(quality);
}

std::string UIHelper::getQualityFrameName(const std::string& quality)
{
    // Uses the same numbers as getQualityBg, so a background and its border stay paired: quality 3
    // gives "bg_023_f.png".
    return frameName(std::min(qualityOf(quality), 5) + 20, "_f.png");
}

std::string UIHelper::getQualityIcon(const std::string& quality)
{
    return frameName(std::min(qualityOf(quality), 5) + 47, ".png");
}

std::string UIHelper::getQualityOfHexagonBg(const std::string& quality)
{
    // The cap is 6 here instead of 5, so the highest name is "bg_033.png".
    return frameName(std::min(qualityOf(quality), 6) + 27, ".png");
}

std::string UIHelper::getGeniusSprite(const std::string& quality)
{
    // Not capped, unlike the other names: grade 2 gives "bg_043.png" and each higher grade asks
    // for a frame of its own.
    return frameName(qualityOf(quality) + 41, ".png");
}

// Keeps a single border child on the icon and only swaps its picture on later calls, so an icon
// that is reused for another quality does not pile up borders.
void UIHelper::setQualityFrame(const std::string& quality, marmot::MMNode* icon)
{
    if (!icon) return;
    marmot::MMSpriteFrame* frame = frameNamed(getQualityFrameName(quality));
    if (!frame) {
        // No stale border from an earlier quality.
        if (icon->getChildByTag(kBorderTag)) icon->removeChildByTag(kBorderTag, true);
        return;
    }
    auto* border = dynamic_cast<marmot::MMSprite*>(icon->getChildByTag(kBorderTag));
    if (border) {
        border->setDisplayFrame(frame);
    } else {
        // A child is found here only when the tag is held by a node that is not an MMSprite. It
        // goes first, so that later lookups by tag reach the new border.
        if (icon->getChildByTag(kBorderTag)) icon->removeChildByTag(kBorderTag, true);
        border = marmot::MMSprite::createWithSpriteFrame(frame);
        if (!border) return;
        icon->addChild(border, 1, kBorderTag);
    }
    // Applied to a reused border as well. With its anchor at the lower left corner, the border
    // starts 7 units left of and below the icon's origin.
    border->setAnchorPoint(marmot::MMPoint(0, 0));
    border->setPosition(marmot::MMPoint(-7, -7));
}

void UIHelper::setQualityBgFrame(const std::string& quality, marmot::MMSprite* background, marmot::MMNode* icon)
{
    // The background and the icon are checked for null separately, so a caller may pass just one
    // of them.
    showFrame(background, getQualityBg(quality));
    setQualityFrame(quality, icon);
}

void UIHelper::setQualityBgImage(const std::string& quality, marmot::MMMenuItemImage* button, marmot::MMNode* icon)
{
    setButtonImage(button, getQualityBg(quality));
    setQualityFrame(quality, icon);
}

void UIHelper::setNpcQualityBgFrame(const std::string& quality, marmot::MMSprite* background, marmot::MMNode* icon)
{
    showFrame(background, getQualityOfNPCPortrait(quality));
    setQualityFrame(quality, icon);
}

void UIHelper::setNpcQualityBgImage(const std::string& quality, marmot::MMMenuItemImage* button,
                                    marmot::MMNode* icon)
{
    setButtonImage(button, getQualityOfNPCPortrait(quality));
    setQualityFrame(quality, icon);
}

void UIHelper::removeQualityBg(marmot::MMNode* node)
{
    // Takes away every child of the node, not just the tagged border.
    if (node) node->removeAllChildrenWithCleanup(true);
}

std::string UIHelper::getQualityStrByQuality(const std::string& quality)
{
    static const char* const keys[] = {"Ding", "Bing", "Yi", "Jia", "Sheng", "Shen"};
    // Held within 0 to 5 because it indexes keys: -2 picks "Ding" and 8 picks "Shen".
    const int q = std::max(0, std::min(qualityOf(quality), 5));
    return word(keys[q]);
}

int UIHelper::getMaxGradeByQuality(std::string quality)
{
    const int q = qualityOf(quality);
    // Held below the int limit so a huge quality cannot overflow the sum.
    return q >= 5 ? 7 : q + 2;
}

marmot::mmColor3B UIHelper::getGeniusColor(const std::string& quality)
{
    // Nothing is clamped here: 6 or a negative grade gets the dark grey default, not the colour of
    // the nearest grade.
    switch (qualityOf(quality)) {
    case 0: return marmot::mmColor3B{124, 105, 105};
    case 1: return marmot::mmColor3B{72, 175, 2};
    case 2: return marmot::mmColor3B{0, 120, 164};
    case 3: return marmot::mmColor3B{159, 50, 157};
    case 4: return marmot::mmColor3B{219, 94, 21};
    case 5: return marmot::mmColor3B{212, 2, 2};
    default: return marmot::mmColor3B{37, 37, 37};
    }
}

bool UIHelper::showEquipeTalent(const std::string& talentId, marmot::MMLabelTTF* label, marmot::MMSprite* badge,
                                marmot::extension::MMScale9Sprite* plate)
{
    TemplateRecord talent;
    // An unknown talent returns before any node is touched, so the three keep their earlier text
    // and visibility; the caller has to act on false.
    if (!TemplateLookup::find(TemplateLookup::Talent, talentId, talent)) return false;
    setEquipeTalentShown(true, label, badge, plate);
    if (label) {
        label->setString(talent.description.c_str());
        label->setColor(getGeniusColor(talent.quality));
        // The grade colours run from pale green to deep purple: a dark
        // outline lets each of them read on the talent's paper plate.
        label->enableStroke(marmot::mmc3(40, 33, 3), 2);
    }
    showFrame(badge, getGeniusSprite(talent.quality));
    if (plate) {
        // Measured after setString, so that the plate fits the new text: a label 100 wide gives a
        // plate 149 wide, and no label gives 49.
        const float labelWidth = label ? label->getContentSize().width : 0;
        // High enough that the outlined text keeps clear of the plate's border.
        plate->setPreferredSize(marmot::MMSize(labelWidth + 34 + 15, kTalentPlateHeight));
        plate->setAnchorPoint(marmot::MMPoint(0, 0));
    }
    return true;
}

void UIHelper::setEquipeTalentShown(bool shown, marmot::MMLabelTTF* label, marmot::MMSprite* badge,
                                    marmot::extension::MMScale9Sprite* plate)
{
    if (label) label->setVisible(shown);
    if (badge) badge->setVisible(shown);
    if (plate) plate->setVisible(shown);
}
