/*
 * Draws one lineup member into layout nodes that are handed over by name. bind() has to run first
 * to fill the node members, then setUp() builds the experience bar, and only then do the draw
 * methods have something to fill. They take the figures from the NPC and look up its items through
 * the Source callbacks, so the same drawing serves different screens. Equipment and magic items go
 * through drawSlot(), while the mount follows the same pattern in its own method. Every draw
 * resets what an earlier one left in a slot, so a view can be redrawn for another member.
 */
#include "Classes/ui/panel/character/LineupView.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "marmot/actions/MMFadeIn.h"
#include "marmot/actions/MMFadeOut.h"
#include "marmot/actions/MMRepeatForever.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace {

const char* const kPortraitFolder = "image/element/character/renwu/";

// "<prefix><k><suffix>" with k in 1..count: k, else 0.
int indexOf(const std::string& n, const char* prefix, const char* suffix, int count)
{
    // The length must match exactly, so "wuqi1" is not taken for "wu" plus a digit and the order
    // of the tests in bind() does not matter. The check also comes first so that n[p] is in range.
    // Only one digit is read, so count must stay below 10. Example: "wuqi2Add" with "wuqi" and
    // "Add" has 4 + 1 + 3 characters and gives 2.
    const size_t p = std::strlen(prefix);
    const size_t s = std::strlen(suffix);
    if (n.size() != p + 1 + s || n.compare(0, p, prefix) != 0 || n.compare(p + 1, s, suffix) != 0) return 0;
    const int k = n[p] - '0';
    return k >= 1 && k <= count ? k : 0;
}

bool hasFrame(const std::string& frame)
{
    return marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()) != nullptr;
}

// An unknown frame name is logged and the sprite keeps the picture it had, so a wrong name shows
// up as a stale image and not as an empty one.
void showFrame(marmot::MMSprite* sprite, const std::string& frame)
{
    if (!sprite) return;
    if (marmot::MMSpriteFrame* f =
            marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()))
        sprite->setDisplayFrame(f);
    else
        marmot::MMLog("LineupView: no frame %s", frame.c_str());
}

void setButtonImage(marmot::MMMenuItemImage* button, const char* frame)
{
    if (!button) return;
    // With no sprite for the frame, the button keeps its present image.
    if (marmot::MMSprite* image = marmot::MMSprite::createWithSpriteFrameName(frame)) button->setNormalImage(image);
}

// An item's picture: its own frame, else the fallback code's.
std::string itemFrame(const std::string& code, const char* fallbackCode)
{
    std::string frame = UIHelper::getCodeByType(1, code, kPortraitFolder);
    // Only the item's own frame is tested. If the fallback is absent too, its name is still
    // returned and showFrame() logs it.
    if (!hasFrame(frame)) frame = UIHelper::getCodeByType(1, fallbackCode, kPortraitFolder);
    return frame;
}

// Decides whether a slot gets the running light: either the item's condition is satisfied or its
// quality is 5 or higher. Quality is text, and atoi turns empty or non-numeric text into 0, which
// does not light up.
bool lights(bool satisfied, const std::string& quality)
{
    return satisfied || std::atoi(quality.c_str()) >= 5;
}

}  // namespace

// Gives back the references taken while binding. A node member added to the class needs a line
// here as well, or its node is never released.
LineupView::~LineupView()
{
    MM_SAFE_RELEASE_NULL(lv);
    MM_SAFE_RELEASE_NULL(name);
    MM_SAFE_RELEASE_NULL(grade);
    MM_SAFE_RELEASE_NULL(nClass);
    MM_SAFE_RELEASE_NULL(gongCount);
    MM_SAFE_RELEASE_NULL(fangCount);
    MM_SAFE_RELEASE_NULL(xueCount);
    MM_SAFE_RELEASE_NULL(neiCount);
    MM_SAFE_RELEASE_NULL(bp);
    MM_SAFE_RELEASE_NULL(exp);
    MM_SAFE_RELEASE_NULL(expPic);
    MM_SAFE_RELEASE_NULL(horseBtn);
    MM_SAFE_RELEASE_NULL(horseIcon);
    MM_SAFE_RELEASE_NULL(magicEffect);
    MM_SAFE_RELEASE_NULL(wuqiEffect);
    MM_SAFE_RELEASE_NULL(horseEffect);
    MM_SAFE_RELEASE_NULL(nodeSubHead);
    MM_SAFE_RELEASE_NULL(nodeSubMiddle);
    MM_SAFE_RELEASE_NULL(scrollNode);
    // The loop variable is a reference to the pointer, so the macro clears the array element
    // itself and not a copy.
    for (auto*& n : equipBtns) MM_SAFE_RELEASE_NULL(n);
    for (auto*& n : equipIcons) MM_SAFE_RELEASE_NULL(n);
    for (auto*& n : magicBtns) MM_SAFE_RELEASE_NULL(n);
    for (auto*& n : magicIcons) MM_SAFE_RELEASE_NULL(n);
    for (auto*& n : levelLabels) MM_SAFE_RELEASE_NULL(n);
    for (auto*& n : addIcons) MM_SAFE_RELEASE_NULL(n);
    for (auto*& n : iconFrames) MM_SAFE_RELEASE_NULL(n);
    for (auto*& n : yuanLabels) MM_SAFE_RELEASE_NULL(n);
    for (auto*& n : yuanSprites) MM_SAFE_RELEASE_NULL(n);
}

// Matches the name against the fixed names first, then against the numbered families. True means
// that the name belongs to this view; it says nothing about the node. On false the caller can try
// its own members.
bool LineupView::bind(const char* rawName, marmot::MMNode* node)
{
    if (!rawName) return false;
    const std::string n = rawName;
    struct Label {
        const char* name;
        marmot::MMLabelTTF** member;
    };
    const Label labels[] = {{"lv", &lv},           {"name", &name},         {"grade", &grade},
                            {"gongCount", &gongCount}, {"fangCount", &fangCount}, {"xueCount", &xueCount},
                            {"neiCount", &neiCount}, {"bp", &bp},           {"exp", &exp}};
    for (const Label& l : labels) {
        if (n == l.name) {
            bindLayoutMember(*l.member, node, l.name);
            return true;
        }
    }
    struct Node {
        const char* name;
        marmot::MMNode** member;
    };
    const Node nodes[] = {{"magicEffect", &magicEffect},     {"wuqiEffect", &wuqiEffect},
                          {"horseEffect", &horseEffect},     {"nodeSubHead", &nodeSubHead},
                          {"nodeSubMiddle", &nodeSubMiddle}, {"m_pScrollNode", &scrollNode}};
    for (const Node& d : nodes) {
        if (n == d.name) {
            bindLayoutMember(*d.member, node, d.name);
            return true;
        }
    }
    if (n == "nClass") return bindLayoutMember(nClass, node, "nClass"), true;
    if (n == "expPic") return bindLayoutMember(expPic, node, "expPic"), true;
    if (n == "m_pHorseBtn") return bindLayoutMember(horseBtn, node, "m_pHorseBtn"), true;
    if (n == "m_pHorseIcon") return bindLayoutMember(horseIcon, node, "m_pHorseIcon"), true;
    // The hint, level and frame arrays are shared by all slots, and the mount has the last index,
    // 6.
    if (n == "m_pHorseAdd") return bindLayoutMember(addIcons[6], node, "m_pHorseAdd"), true;
    if (int k = indexOf(n, "q", "", 3)) return bindLayoutMember(equipBtns[k - 1], node, rawName), true;
    if (int k = indexOf(n, "wu", "", 3)) return bindLayoutMember(magicBtns[k - 1], node, rawName), true;
    if (int k = indexOf(n, "wuqi", "", 3)) return bindLayoutMember(equipIcons[k - 1], node, rawName), true;
    // Equipment hints sit behind the three magic ones, hence k + 2: "wuqi1Add" goes to addIcons[3]
    // and "wuqi3Add" to addIcons[5]. The magic hints below use k - 1, so "magic1Add" goes to
    // addIcons[0].
    if (int k = indexOf(n, "wuqi", "Add", 3)) return bindLayoutMember(addIcons[k + 2], node, rawName), true;
    if (int k = indexOf(n, "magic", "", 3)) return bindLayoutMember(magicIcons[k - 1], node, rawName), true;
    if (int k = indexOf(n, "magic", "Add", 3)) return bindLayoutMember(addIcons[k - 1], node, rawName), true;
    // The digit here is already the group number plus one: "num1" to "num3" are magic items,
    // "num4" to "num6" equipment and "num7" the mount.
    if (int k = indexOf(n, "num", "", 7)) return bindLayoutMember(levelLabels[k - 1], node, rawName), true;
    if (int k = indexOf(n, "iconFrame", "", 7)) return bindLayoutMember(iconFrames[k - 1], node, rawName), true;
    if (int k = indexOf(n, "shuxing", "", 6)) return bindLayoutMember(yuanLabels[k - 1], node, rawName), true;
    if (int k = indexOf(n, "m_Spriteshuxing", "", 6))
        return bindLayoutMember(yuanSprites[k - 1], node, rawName), true;
    return false;
}

void LineupView::setUp()
{
    if (bp) bp->setString(" ");
    if (exp) exp->setString(" ");
    // Both nodes are needed: expPic as the model for the bar and nodeSubHead as its parent.
    // Without either there is no bar, expBar() returns null and setExpPercent() leaves the drawing
    // out.
    if (expPic && nodeSubHead) {
        if (marmot::MMProgressTimer* bar = UIHelper::createProgressTimerFor(expPic)) {
            expPic->setVisible(false);
            // The extra reference keeps the bar alive between leaving its old parent and joining
            // nodeSubHead, since the old parent's reference may be the last one. It is released
            // once the new parent holds the bar.
            bar->retain();
            bar->removeFromParentAndCleanup(false);
            nodeSubHead->addChild(bar, 100, kExpBarTag);
            bar->release();
        }
    }
    for (marmot::MMLabelTTF* label : yuanLabels)
        if (label) label->setVisible(false);
}

// Looks the bar up by tag on each call, so no pointer to it has to be kept or released. Another
// child of nodeSubHead must not use the same tag.
marmot::MMProgressTimer* LineupView::expBar()
{
    return nodeSubHead ? dynamic_cast<marmot::MMProgressTimer*>(nodeSubHead->getChildByTag(kExpBarTag)) : nullptr;
}

// Example: "50" of "200" gives 25, and "300" of "200" gives 150, where the bar stops at full. With
// "30" of "0" the divisor becomes 1 and the figure is 3000.
std::string LineupView::expText(const std::string& e, const std::string& n)
{
    const float current = static_cast<float>(std::atof(e.c_str()));
    float needed = static_cast<float>(std::atof(n.c_str()));
    if (needed < 1) needed = 1;
    // Not capped at 100, but never negative and never more digits than the
    // label has room for.
    const double percent = std::min(std::max(static_cast<double>(current / needed * 100), 0.0), 1e15);
    return UIHelper::shownFigure(std::to_string(static_cast<long long>(percent))) + "%";
}

// Works on whole numbers, as atoi drops any decimals. The fraction is held between 0 and 1 before
// scaling: "50" of "200" sets 25, and "300" of "200" sets 100 and not 150.
void LineupView::setExpPercent(marmot::MMProgressTimer* bar, const std::string& current, const std::string& needed)
{
    int n = std::atoi(needed.c_str());
    if (n < 1) n = 1;
    float fraction = static_cast<float>(std::atoi(current.c_str())) / static_cast<float>(n);
    if (fraction < 0) fraction = 0;
    if (fraction > 1) fraction = 1;
    marmot::MMLog("经验条百分比＝＝%f", fraction);
    if (bar) bar->setPercentage(fraction * 100);
}

// Each call adds another endless action, so callers stop the sprite's actions first. Otherwise
// several fades would run on the same sprite at once.
void LineupView::runAddIconAction(marmot::MMSprite* sprite)
{
    if (!sprite) return;
    sprite->runAction(marmot::MMRepeatForever::create(marmot::MMSequence::create(
        marmot::MMFadeIn::create(1.0f), marmot::MMFadeOut::create(1.0f), nullptr)));
}

// Fills the view from the member's fields; a null member leaves the previous drawing in place. e
// is the present experience and n the amount needed, both as text, and they feed the label and the
// bar alike.
void LineupView::drawMember(NPC* member, const Source& source, const std::string& e, const std::string& n)
{
    if (!member) return;
    if (lv) lv->setString(UIHelper::levelText(member->level).c_str());
    UIHelper::setNameAndGrade(name, grade, member->name, member->potential);
    showFrame(nClass, UIHelper::getQualityOfHexagonBg(member->quality));
    if (gongCount) gongCount->setString(UIHelper::shownFigure(member->attack).c_str());
    if (fangCount) fangCount->setString(UIHelper::shownFigure(member->defense).c_str());
    if (xueCount) xueCount->setString(UIHelper::shownFigure(member->maxhp).c_str());
    if (neiCount) neiCount->setString(UIHelper::shownFigure(member->magic).c_str());
    if (bp) {
        if (source.picturePower) {
            // The picture number is built on the label node, so children left by an earlier draw
            // have to go first or they would stay beside the new number.
            bp->removeAllChildrenWithCleanup(true);
            UIHelper::getNewNumForNode(bp, member->sortValue, 3, false);
        } else {
            bp->setString(UIHelper::shownFigure(member->sortValue).c_str());
        }
    }
    if (exp) exp->setString(expText(e, n).c_str());
    drawEquipment(member, source);
    drawMagic(member, source);
    setExpPercent(expBar(), e, n);
}

// Brings one slot into its filled or empty state, whatever it showed before. group selects the
// hint, level label and frame, while the button, icon and effect are passed in because each column
// keeps its own arrays.
void LineupView::drawSlot(int group, marmot::MMMenuItemImage* button, marmot::MMSprite* icon, marmot::MMNode* effect,
                          bool filled, const std::string& frame, const std::string& quality,
                          const std::string& level, bool lit, const char* emptyFrame, bool blink,
                          bool portraitBackground)
{
    marmot::MMSprite* add = addIcons[group];
    if (add) {
        showFrame(add, "bg_085.png");
        // The hint is reset in both states: a slot that has just been filled must lose its
        // blinking, and one that stays empty must not collect a second fade.
        add->stopAllActions();
        add->setVisible(false);
    }
    if (levelLabels[group]) levelLabels[group]->setVisible(filled);
    if (iconFrames[group]) iconFrames[group]->setVisible(filled);
    if (filled) {
        showFrame(icon, frame);
        if (levelLabels[group]) levelLabels[group]->setString(UIHelper::levelText(level).c_str());
        if (portraitBackground)
            UIHelper::setNpcQualityBgImage(quality, button, icon);
        else
            UIHelper::setQualityBgImage(quality, button, icon);
    } else {
        showFrame(icon, emptyFrame);
        setButtonImage(button, "bg_054.png");
        // The background set for an earlier item has to be taken off, or the empty slot would keep
        // that item's quality look.
        UIHelper::removeQualityBg(icon);
        if (blink && add) {
            add->setVisible(true);
            runAddIconAction(add);
        }
    }
    // Called for empty slots as well, with false, so that a light from the previous item does not
    // stay on.
    UIHelper::runLiuguangEffect(effect, filled && lit);
}

// One index drives several numberings. For i = 1 the source is asked for type 2, the slot is group
// 4, the effect is the child with tag 1 and the empty picture is the second in the list. The
// member must not be null.
void LineupView::drawEquipment(NPC* member, const Source& source)
{
    static const char* const empty[3] = {"ic_zhenrong_003.png", "ic_zhenrong_004.png", "ic_zhenrong_001.png"};
    for (int i = 0; i < 3; ++i) {
        Equipe* piece = source.equip ? source.equip(i + 1, member->instanceId) : nullptr;
        // The question whether something could fill the slot is asked only when the slot is empty
        // and the source has the callback; a source without it gets no hint.
        const bool blink = !piece && source.canFillEquip && source.canFillEquip(i + 1, member->instanceId);
        drawSlot(i + 3, equipBtns[i], equipIcons[i], wuqiEffect ? wuqiEffect->getChildByTag(i) : nullptr, piece,
                 piece ? itemFrame(piece->code, "equip001") : "", piece ? piece->quality : "",
                 piece ? piece->level : "", piece && lights(piece->satisfied, piece->quality), empty[i], blink,
                 source.portraitBackgrounds);
    }
}

// Like drawEquipment(), but the group equals i, since magic slots come first, and all three share
// one empty picture. canFillMagic gets no slot number, so it answers for the member as a whole.
void LineupView::drawMagic(NPC* member, const Source& source)
{
    marmot::MMLog("拥有法宝伙伴的id是 = %s", member->instanceId.c_str());
    for (int i = 0; i < 3; ++i) {
        MagicWeapon* item = source.magic ? source.magic(i + 1, member->instanceId) : nullptr;
        const bool blink = !item && source.canFillMagic && source.canFillMagic(member->instanceId);
        drawSlot(i, magicBtns[i], magicIcons[i], magicEffect ? magicEffect->getChildByTag(i) : nullptr, item,
                 item ? itemFrame(item->code, "magic001") : "", item ? item->quality : "", item ? item->level : "",
                 item && lights(item->satisfied, item->quality), "ic_zhenrong_002.png", blink,
                 source.portraitBackgrounds);
    }
}

// Follows drawSlot() for group 6 with differences: the fallback picture is a fixed frame name, the
// background is the item one whatever portraitBackgrounds says, and canFillMount is asked without
// a member.
void LineupView::drawMount(NPC* member, const Source& source)
{
    HorseOne* mount = source.mount ? source.mount(member->instanceId) : nullptr;
    marmot::MMSprite* add = addIcons[6];
    if (levelLabels[6]) levelLabels[6]->setVisible(mount != nullptr);
    if (add) {
        showFrame(add, "bg_085.png");
        add->stopAllActions();
        add->setVisible(false);
    }
    if (iconFrames[6]) iconFrames[6]->setVisible(false);
    // Stays false without a mount, so the call at the end also switches off the light of a mount
    // shown earlier.
    bool lit = false;
    if (mount) {
        std::string frame = UIHelper::getCodeByType(1, mount->code, kPortraitFolder);
        if (!hasFrame(frame)) frame = "pet005_b.png";
        showFrame(horseIcon, frame);
        UIHelper::setQualityBgImage(mount->quality, horseBtn, horseIcon);
        if (levelLabels[6]) levelLabels[6]->setString(UIHelper::levelText(mount->level).c_str());
        lit = lights(mount->satisfied, mount->quality);
        if (iconFrames[6]) iconFrames[6]->setVisible(true);
    } else {
        showFrame(horseIcon, "ic_zhenrong_005.png");
        UIHelper::removeQualityBg(horseIcon);
        setButtonImage(horseBtn, "bg_054.png");
        if (add && source.canFillMount && source.canFillMount()) {
            add->setVisible(true);
            runAddIconAction(add);
        }
    }
    UIHelper::runLiuguangEffect(horseEffect, lit);
}

// Entry i goes to label i and sprite i, so an unused entry leaves a gap and later ones do not move
// up. Both empty text and "0" count as unused. A hidden label keeps its old text, which is
// harmless because the text is set again before it is shown.
void LineupView::drawRelations(NPC* member, const Source& source)
{
    for (int i = 0; i < 6; ++i) {
        const std::string& relation = member->relationName[i];
        const bool shown = !relation.empty() && relation != "0";
        if (yuanLabels[i]) {
            yuanLabels[i]->setVisible(shown);
            if (shown) {
                yuanLabels[i]->setString(relation.c_str());
                // The colour depends on the member's relation value and the entry's index, not on
                // the name shown.
                yuanLabels[i]->setColor(UIHelper::isTianmingActive(member->relation, i) ? source.activeRelation
                                                                                         : source.idleRelation);
            }
        }
        if (yuanSprites[i]) yuanSprites[i]->setVisible(shown);
    }
}
