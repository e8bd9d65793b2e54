// The companion detail's destiny and talent sections and the stacking of the
// scroll content: wrapped text rows measured after they are filled, heights
// kept as whole points, the content opening at its top.

#include <cstdlib>
#include <string>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/TalentManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/Mifa.h"
#include "Classes/main/object/Talent.h"
#include "Classes/ui/panel/character/NPCInfo.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace {

// Between the boxes of two sections.
const int kSectionGap = 8;

// Width given to the layer of both sections. Half of it, 298, centres the headings, and
// updateInfoPosition writes that same 298 out for the boxes, so the two have to change together.
constexpr float kSectionWidth = 596;
constexpr float kRowX = 46;
// Unlock ids above this are secret arts; the others are talents.
constexpr long long kSecretArtFloor = 80000;

const marmot::mmColor3B kLit = {252, 255, 0};
const marmot::mmColor3B kPlain = {255, 255, 255};

marmot::MMLabelTTF* title(const char* text)
{
    marmot::MMLabelTTF* label = marmot::MMLabelTTF::create(text, "Helvetica-Bold", 22);
    label->setColor(marmot::mmColor3B{236, 204, 163});
    label->enableStroke(marmot::mmColor3B{68, 42, 19}, 2);
    return label;
}

// Makes an empty row whose y is its top edge, through the anchor (0, 1). The height of 0 in the
// dimensions leaves the label as tall as its wrapped text, so its content size means something
// only once the string is set.
marmot::MMLabelTTF* row(float width, int tag)
{
    marmot::MMLabelTTF* label = marmot::MMLabelTTF::create("", "Helvetica", 22);
    label->setAnchorPoint(marmot::MMPoint(0, 1));
    label->setDimensions(marmot::MMSize(width, 0));
    label->setHorizontalAlignment(marmot::kMMTextAlignmentLeft);
    label->setVerticalAlignment(marmot::kMMVerticalTextAlignmentTop);
    label->setTag(tag);
    return label;
}

// Drops the fraction towards zero, as 26.5 becomes 26. It is applied after each step of a sum, so
// fractions never add up from row to row.
int trunc(float value)
{
    return static_cast<int>(value);
}

}  // namespace

// Works in three passes: make and fill the six rows, add up the visible ones, then place
// everything from the top down. The order matters because a row's height depends on its text and
// the starting y depends on the total. The height it stores is what updateInfoPosition later
// stacks by.
void NPCInfo::showTianming(const Character* c)
{
    marmot::MMNode* holder = container();
    if (holder == nullptr || c == nullptr) return;
    marmot::MMLayer* layer = marmot::MMLayer::create();
    layer->ignoreAnchorPointForPosition(true);
    layer->setAnchorPoint(marmot::MMPoint(0, 1));
    layer->setTag(kDestinyTag);
    int h = 0;
    marmot::MMLabelTTF* head = title("绝配");
    marmot::MMSprite* line = marmot::MMSprite::createWithSpriteFrameName("bg_062.png");
    layer->addChild(head);
    h = trunc(h + head->getContentSize().height - 10);
    if (line) {
        layer->addChild(line);
        h = trunc(h + line->getContentSize().height);
    }
    marmot::MMLabelTTF* rows[6];
    for (int i = 0; i < 6; ++i) {
        rows[i] = row(m_rowWidth, i);
        layer->addChild(rows[i]);
    }
    holder->addChild(layer, 1);
    for (int i = 0; i < 6; ++i)
        showTianmingInfo(rows[i], c->relationName[i], c->relationDescription[i], UIHelper::isTianmingActive(c->relation, i));
    // Hidden rows take no room here and are passed over again when placing; the two loops must
    // agree. With a heading 30 high, no line sprite and rows of 24 and 48, h goes 20, 49, 102, and
    // the 25 below makes it 127.
    for (marmot::MMLabelTTF* r : rows)
        if (r->isVisible()) h = trunc(h + r->getContentSize().height + 5);
    h += 25;
    setTianmingInfoHeight(h);
    layer->setContentSize(marmot::MMSize(kSectionWidth, getTianmingInfoHeight()));
    // Continuing that example, the heading's centre is at 127 - 15 - 10 = 102, the first row's top
    // at 77 and the second's at 48, which ends exactly at 0.
    int y = trunc(getTianmingInfoHeight() - head->getContentSize().height / 2 - 10);
    head->setPosition(marmot::MMPoint(kSectionWidth / 2, y));
    if (line) line->setPosition(marmot::MMPoint(kSectionWidth / 2, y));
    y = trunc(y - head->getContentSize().height / 2 - 10);
    for (marmot::MMLabelTTF* r : rows) {
        if (!r->isVisible()) continue;
        r->setPosition(marmot::MMPoint(kRowX, y));
        y = trunc(y - r->getContentSize().height - 5);
    }
}

// An empty name or the text "0" stands for no relation and hides the row, which is how
// showTianming knows to leave it out of the height and the layout. An active relation is lit,
// another stays plain.
void NPCInfo::showTianmingInfo(marmot::MMLabelTTF* label, std::string name, std::string description, bool active)
{
    if (label == nullptr) return;
    if (name == "0" || name.empty()) {
        label->setVisible(false);
        return;
    }
    // The whole text, however long: the row wraps it.
    label->setString(("[" + name + "]" + description).c_str());
    label->setColor(active ? kLit : kPlain);
}

// Unlike the destiny section, a row is made only for an id that resolves to a talent or an art,
// and it is measured as soon as showTalentInfo has filled it. Nothing is hidden, so every row made
// is also placed.
void NPCInfo::showTalent(Character* c)
{
    marmot::MMNode* holder = container();
    if (holder == nullptr || c == nullptr) return;
    marmot::MMLayer* layer = marmot::MMLayer::create();
    layer->ignoreAnchorPointForPosition(true);
    layer->setAnchorPoint(marmot::MMPoint(0, 1));
    layer->setTag(kTalentTag);
    int h = 0;
    const int g = strtoi(c->potential);
    marmot::MMLabelTTF* head = title("天赋");
    marmot::MMSprite* line = marmot::MMSprite::createWithSpriteFrameName("bg_062.png");
    layer->addChild(head);
    h = trunc(h + head->getContentSize().height - 10);
    if (line) {
        layer->addChild(line);
        h = trunc(h + line->getContentSize().height);
    }
    marmot::MMArray* ids = c->getArcaneTalentIdList();
    int placed = 0;
    for (unsigned int i = 0; ids && i < ids->count(); ++i) {
        auto* text = dynamic_cast<marmot::MMString*>(ids->objectAtIndex(i));
        if (text == nullptr) continue;
        const std::string id = text->getString();
        std::string name;
        std::string description;
        bool known = false;
        // The limit itself belongs to the talents: 80001 is looked up as an art, 80000 as a
        // talent. An id that does not start with a number reads as 0 and so goes to the talents
        // too.
        if (std::strtoll(id.c_str(), nullptr, 10) > kSecretArtFloor) {
            if (Mifa* art = ItemManager::shareManager()->getMifaByType(id)) {
                name = art->name;
                description = art->description;
                known = true;
            }
        } else if (Talent* talent = Singleton<TalentManager>::getInstance()->getTalentByTypeID(id)) {
            name = talent->inbornName;
            description = talent->description;
            known = true;
        }
        if (!known) {
            marmot::MMLog("NPCInfo: no talent or secret art %s; its row is left out", id.c_str());
            continue;
        }
        // Tags count the rows made, not the ids read, so they run without holes from 0 to placed -
        // 1. The placing loop below relies on this and uses each child it finds without a null
        // check.
        marmot::MMLabelTTF* r = row(m_rowWidth, placed++);
        layer->addChild(r);
        // The grade comes from the place in the id list, so an entry left out does not shift the
        // grades after it. With a potential of 2, the entry at i = 1 is lit, and the one at i = 2
        // needs grade 3 and gets the locked text.
        showTalentInfo(r, name, description, g >= static_cast<int>(i) + 1, static_cast<int>(i) + 1);
        h = trunc(h + r->getContentSize().height + 5);
    }
    h += 10;
    holder->addChild(layer, 1);
    setTalentInfoHeight(h);
    layer->setContentSize(marmot::MMSize(kSectionWidth, getTalentInfoHeight()));
    int y = trunc(getTalentInfoHeight() - head->getContentSize().height / 2 - 10);
    head->setPosition(marmot::MMPoint(kSectionWidth / 2, y));
    if (line) line->setPosition(marmot::MMPoint(kSectionWidth / 2, y));
    if (layer->getChildByTag(0)) {
        y = trunc(y - head->getContentSize().height / 2 - 10);
        for (int tag = 0; tag < placed; ++tag) {
            marmot::MMNode* r = layer->getChildByTag(tag);
            r->setPosition(marmot::MMPoint(kRowX, y));
            y = trunc(y - r->getContentSize().height - 5);
        }
    }
}

void NPCInfo::showTalentInfo(marmot::MMLabelTTF* label, std::string name, std::string description, bool unlocked,
                             int grade)
{
    if (label == nullptr) return;
    std::string text = "[" + name + "]" + description;
    if (!unlocked) text += lockedTalentText(grade);
    label->setString(text.c_str());
    label->setColor(unlocked ? kLit : kPlain);
}

std::string NPCInfo::lockedTalentText(int grade)
{
    return "(伙伴" + std::to_string(grade) + "阶激活)";
}

// Needs the three section heights to be set first, since it stacks by them and measures nothing
// itself. It works down from the top of the content: base, destiny, talent.
void NPCInfo::updateInfoPosition()
{
    marmot::MMNode* holder = container();
    if (holder == nullptr) return;
    marmot::MMNode* base = holder->getChildByTag(kBaseTag);
    marmot::MMNode* destiny = holder->getChildByTag(kDestinyTag);
    marmot::MMNode* talent = holder->getChildByTag(kTalentTag);
    // Each section stands in a box of its own: one box round both would be
    // cut at the foot of the first screen while the list scrolls, the
    // sections being each whole or just begun there.
    auto box = [holder](int height) {
        // Hangs from its top centre and is kSectionGap shorter than its section, which leaves the
        // gap at the foot: a section of 127 gets a box of 119. A section without height gets null,
        // which the callers check.
        auto* frame = marmot::extension::MMScale9Sprite::create("image/ui/common/disable/bg_001b.png");
        if (frame == nullptr || height <= 0) return static_cast<marmot::extension::MMScale9Sprite*>(nullptr);
        frame->setAnchorPoint(marmot::MMPoint(0.5f, 1));
        frame->setPreferredSize(marmot::MMSize(556, static_cast<float>(height - kSectionGap)));
        holder->addChild(frame, 0);
        return frame;
    };
    marmot::extension::MMScale9Sprite* destinyBox = box(getTianmingInfoHeight());
    marmot::extension::MMScale9Sprite* talentBox = talent != nullptr ? box(getTalentInfoHeight()) : nullptr;
    const int total = getBaseInfoHeight() + getTianmingInfoHeight() + getTalentInfoHeight();
    // With heights of 300, 127 and 150 the total is 577. The base stands at 277, the destiny layer
    // at 150 and the talent layer at 0.
    holder->setContentSize(marmot::MMSize(600, total));
    int y = total - getBaseInfoHeight();
    if (base) base->setPosition(marmot::MMPoint(0, y));
    // A box is placed by its top edge and a layer by its foot, so the box takes y before the
    // section's height is subtracted and the layer takes it after.
    if (destinyBox) destinyBox->setPosition(marmot::MMPoint(298, y));
    y -= getTianmingInfoHeight();
    if (destiny) destiny->setPosition(marmot::MMPoint(0, y));
    if (talentBox) talentBox->setPosition(marmot::MMPoint(298, y));
    if (talent) {
        y -= getTalentInfoHeight();
        talent->setPosition(marmot::MMPoint(0, y));
    }
    // Puts the top of the content at the top of the view: a view of 400 and a total of 577 give
    // -177. Content shorter than the view gets a positive offset and still starts at the top.
    if (marmot::extension::MMScrollView* scroll = getScrollView())
        scroll->setContentOffset(marmot::MMPoint(0, m_viewHeight - total), false);
}
