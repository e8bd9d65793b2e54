/*
 * Builds one fighter's picture from its actor record and then keeps it in step with the damage
 * dealt. setData clears the cell and rebuilds everything inside one container, whose child tags
 * let the later methods find the portrait, life label and secret-art frame again. The life label's
 * text is the store of the current life: optInfoNode reads the number back, subtracts the damage
 * and writes the rest, while m_maxHp serves only as the measure for the bar. Until setData has run
 * with an actor there is no container, and the updating methods then return without doing
 * anything.
 */
#include "Classes/ui/battle/FightCell.h"

#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/object/Character.h"
#include "Classes/ui/battle/Transform.h"
#include "Classes/ui/battle/data/DT_BattleActor.h"

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/mmUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using marmot::extension::MMScale9Sprite;

const char* const FightCell::kSheet = "image/ui/fight/fightRes.plist";

namespace {

const int kContainerTag = 250;
const int kMifaFrameTag = 251;
const int kLifeLabelTag = 252;
const float kLifeY = -48;
// The name's room when there is no portrait to measure.
const float kNameRoom = 88;

std::string decimal(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// Cuts the label's text a character at a time until it fits the room with
// "…" after it.
void cutToRoom(marmot::MMLabelTTF* label, float room)
{
    if (label->getContentSize().width <= room) return;
    std::string text = label->getString();
    while (!text.empty()) {
        // Steps back over UTF-8 continuation bytes (10xxxxxx) to the byte that starts the last
        // character, so a character is never split. With three characters of three bytes each, end
        // goes from 8 to 6 and six bytes stay. If even one character is too wide, the loop ends on
        // an empty text and the label keeps just the "…".
        size_t end = text.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text.erase(end);
        label->setString((text + "…").c_str());
        if (label->getContentSize().width <= room) return;
    }
}

marmot::MMSpriteFrame* frameNamed(const char* name)
{
    return marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

}  // namespace

FightCell* FightCell::create()
{
    auto* cell = new FightCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

FightCell::FightCell()
    : m_gender(0), m_hpBar(nullptr), m_hpBarWidth(0), m_maxHp(0), m_actor(nullptr), m_container(nullptr)
{
}

// The actor is the only reference the cell holds itself; the container and the bar belong to the
// node tree and go with it.
FightCell::~FightCell()
{
    MM_SAFE_RELEASE(m_actor);
}

bool FightCell::init()
{
    m_hpBar = nullptr;
    return marmot::MMSprite::init();
}

int FightCell::getGender()
{
    return m_gender;
}

int64_t FightCell::getActorId() const
{
    return m_actor ? m_actor->getId() : 0;
}

std::string FightCell::getQualityBg(int quality)
{
    // Clamping before adding 4 keeps the number to one digit: quality 3 gives 7 and so
    // "bg_zhandou_017.png", and quality 9 is cut to 5 and gives 9.
    char name[32];
    std::snprintf(name, sizeof name, "bg_zhandou_01%d.png", std::min(5, std::max(1, quality)) + 4);
    return name;
}

std::string FightCell::getMifaQualityBg(int quality)
{
    char name[32];
    // Here the quality counts from 0, so it is moved up by one before the clamp: quality 3 gives
    // "bg_zhandou_mifa04.png".
    std::snprintf(name, sizeof name, "bg_zhandou_mifa0%d.png", std::min(6, std::max(1, quality + 1)));
    return name;
}

void FightCell::setData(marmot::MMObject* object, bool flip)
{
    auto* actor = dynamic_cast<DT_BattleActor*>(object);
    // The new actor is retained before the old one is released. Passing the actor already held
    // leaves the references alone and just rebuilds the picture, which optBuquInfo relies on.
    if (actor != m_actor) {
        MM_SAFE_RETAIN(actor);
        MM_SAFE_RELEASE(m_actor);
        m_actor = actor;
    }
    // The bar and the container hang in the tree that is removed here, so both pointers are
    // cleared at once. A null object, or one of another type, leaves an empty cell.
    removeAllChildren();
    m_container = nullptr;
    m_hpBar = nullptr;
    m_hpBarWidth = 0;
    if (!m_actor) return;

    marmot::MMNode* container = marmot::MMNode::create();
    if (marmot::MMSprite* frame = marmot::MMSprite::createWithSpriteFrameName(getQualityBg(m_actor->getQuality()).c_str())) {
        container->addChild(frame, 0, 1);
    }

    TemplateRecord character;
    if (!TemplateLookup::find(TemplateLookup::Companion, BattleController::itoa(m_actor->getTypeId()), character)) {
        TemplateLookup::find(TemplateLookup::Companion, "10001", character);
    }
    m_gender = Character::sexOf(character.gender);
    const std::string portraitFile = UIHelper::getCodeByType(2, character.code, "image/element/character/renwu/");
    marmot::MMSprite* portrait = marmot::MMSprite::create(portraitFile.c_str());
    if (portrait) {
        portrait->setFlipX(flip);
        // Tag 0 is how optBuquInfo finds the portrait again to learn whether it was mirrored.
        container->addChild(portrait, 0, 0);
    }
    // The name is a label over the portrait's top edge, never part of the
    // picture: the right-hand side mirrors the portrait. The battle record
    // names the fighter (the leader's name for a side's hero, a monster's
    // row for a monster); the template's name stands in when it has none.
    const std::string shownName = m_actor->getName().empty() ? character.name : m_actor->getName();
    marmot::MMLabelTTF* name = marmot::MMLabelTTF::create(shownName.c_str(), "Helvetica-Bold", 18);
    name->enableStroke(marmot::mmc3(0, 0, 0), 2);
    const marmot::MMSize picture = portrait ? portrait->getContentSize() : marmot::MMSize(kNameRoom, kNameRoom);
    // The text has to be cut before the position and the band are worked out, since both use the
    // label's final size.
    cutToRoom(name, picture.width - 4);
    // Puts the label's top 2 units under the picture's top edge: with a picture 100 high and a
    // label 22 high, y is 50 - 11 - 2 = 37 and the label reaches up to 48.
    name->setPositionY(picture.height / 2 - name->getContentSize().height / 2 - 2);
    // A dark band under the name: the portraits' own colours (a grey or a
    // green card, an effect playing over the fighter) leave the thin
    // outlined letters too faint on their own.
    const marmot::MMSize band(picture.width - 8, name->getContentSize().height + 2);
    if (marmot::MMLayerColor* shade = marmot::MMLayerColor::create(marmot::mmc4(0, 0, 0, 150), band.width, band.height)) {
        shade->setPosition(marmot::MMPoint(-band.width / 2, name->getPositionY() - band.height / 2));
        container->addChild(shade);
    }
    container->addChild(name, 0, kNameTag);

    marmot::MMSprite* base = marmot::MMSprite::createWithSpriteFrameName("bg_zhandou_progress_base.png");
    MMScale9Sprite* bar = MMScale9Sprite::createWithSpriteFrameName("bg_zhandou_progress_green.png");
    if (base) {
        base->setPositionY(kLifeY);
        container->addChild(base);
    }
    if (base && bar) {
        const marmot::MMSize baseSize = base->getContentSize();
        const marmot::MMSize barSize = bar->getContentSize();
        // Inset in the base by half the difference of the heights at each end.
        const marmot::MMSize preferred(baseSize.width + barSize.height - baseSize.height, barSize.height);
        bar->setPreferredSize(preferred);
        bar->setPositionY(kLifeY);
        // Anchored at its left end, the bar keeps that end in place when optInfoNode narrows it,
        // so life drains from the right. The shift by half the width below centres the full bar on
        // the base.
        bar->setAnchorPoint(marmot::MMPoint(0, 0.5f));
        m_hpBar = bar;
        m_hpBarWidth = preferred.width;
        bar->setPositionX(bar->getPositionX() - m_hpBarWidth / 2);
        container->addChild(bar);
    }
    m_maxHp = m_actor->getMaxHp();

    // The fighter starts at full life, and this text is the figure that the first optInfoNode
    // subtracts from.
    marmot::MMLabelTTF* life = marmot::MMLabelTTF::create(decimal(m_actor->getMaxHp()).c_str(), "Helvetica-Bold", 20);
    life->enableStroke(marmot::mmc3(0, 0, 0), 2);
    life->setPositionY(kLifeY);
    container->addChild(life, 0, kLifeLabelTag);

    addChild(container, 0, kContainerTag);
    m_container = container;

    if (marmot::MMSprite* mifa = marmot::MMSprite::createWithSpriteFrameName(getMifaQualityBg(m_actor->getQuality()).c_str())) {
        mifa->setPositionY(-75);
        // Under the life bar it hangs from: the bar and the life figure on
        // it draw whole over the badge's upper edge.
        container->addChild(mifa, -1, kMifaFrameTag);
        optMifaNode(mifa, m_actor->getBuffType());
    }
    setTag(static_cast<int>(m_actor->getId()));
}

// Can be called again on the same frame, because the old icon is removed first. Only the first
// entry of buffTypes is looked up; a missing array, an empty one or an entry that is not a string
// counts as not found and hides the frame.
void FightCell::optMifaNode(marmot::MMNode* frame, marmot::MMArray* buffTypes)
{
    if (!frame) return;
    TemplateRecord mifa;
    bool found = false;
    if (buffTypes && buffTypes->count() > 0) {
        if (auto* id = dynamic_cast<marmot::MMString*>(buffTypes->objectAtIndex(0))) {
            found = TemplateLookup::find(TemplateLookup::SecretArt, id->getCString(), mifa);
        }
    }
    frame->removeAllChildren();
    const std::string iconName = (found ? mifa.code : std::string("ic_zhandou_001")) + ".png";
    marmot::MMSprite* icon = marmot::MMSprite::createWithSpriteFrameName(iconName.c_str());
    // The default icon is tried a second time only for a secret art that was found, since
    // otherwise its name was already the one asked for.
    if (!icon && found) {
        marmot::MMLog("FightCell: no icon %s for a secret art", iconName.c_str());
        icon = marmot::MMSprite::createWithSpriteFrameName("ic_zhandou_001.png");
    }
    if (icon) {
        const marmot::MMSize size = frame->getContentSize();
        icon->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
        frame->addChild(icon, 0, 0);
    }
    frame->setVisible(found);
}

marmot::MMLabelTTF* FightCell::lifeLabel()
{
    return m_container ? dynamic_cast<marmot::MMLabelTTF*>(m_container->getChildByTag(kLifeLabelTag)) : nullptr;
}

int FightCell::getShownHp()
{
    marmot::MMLabelTTF* label = lifeLabel();
    if (!label) return 0;
    const char* text = label->getString();
    // A label may carry a prefix ending in a colon; the number is then read from behind it,
    // otherwise from the start of the text.
    const char* colon = std::strchr(text, ':');
    return marmot::mmTextToInt(colon ? colon + 1 : text);
}

void FightCell::optInfoNode(marmot::MMInteger* damage)
{
    marmot::MMLabelTTF* label = lifeLabel();
    if (!label || !damage) return;
    const long long current = getShownHp();
    // Worked out in 64 bits so that the subtraction cannot overflow an int. Negative damage raises
    // the life, and the result is held between 0 and the largest int.
    long long left = current - damage->getValue();
    if (left < 0) left = 0;
    if (left > 2147483647LL) left = 2147483647LL;
    const int remaining = static_cast<int>(left);

    if (m_hpBar && m_hpBarWidth > 0) {
        const float height = m_hpBar->getContentSize().height;
        if (remaining > 0) {
            const char* frame = "bg_zhandou_progress_green.png";
            float width = m_hpBarWidth;
            // At or above the maximum the bar stays green and full. Being inside this branch also
            // means m_maxHp is above 0, so the division is defined. With a maximum of 100, 30 left
            // gives 0.30 and red, 50 gives yellow and 70 stays green.
            if (remaining < m_maxHp) {
                const float ratio = static_cast<float>(remaining) / static_cast<float>(m_maxHp);
                if (ratio < 0.33f) {
                    frame = "bg_zhandou_progress_red.png";
                } else if (ratio < 0.66f) {
                    frame = "bg_zhandou_progress_yellow.png";
                }
                // Keeps a sliver visible while any life is left: at a full width of 94 and a ratio
                // of 0.05 the share would be 4.7, and 7 is used.
                width = std::max(7.0f, ratio * m_hpBarWidth);
            }
            if (marmot::MMSpriteFrame* f = frameNamed(frame)) m_hpBar->setSpriteFrame(f);
            m_hpBar->setPreferredSize(marmot::MMSize(width, height));
            m_hpBar->setVisible(true);
        } else {
            m_hpBar->setVisible(false);
        }
    }
    label->setString(UIHelper::shownFigure(decimal(remaining)).c_str());

    if (remaining < 1) {
        marmot::MMArray* children = m_container->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            if (auto* sprite = dynamic_cast<marmot::MMSprite*>(children->objectAtIndex(i))) {
                Transform::TransformCCSpriteToGray(sprite);
            }
        }
        // The loop above reaches only direct children of the container; the icon sits one level
        // deeper, inside the secret-art frame, and is greyed separately.
        if (marmot::MMNode* frame = m_container->getChildByTag(kMifaFrameTag)) {
            if (auto* icon = dynamic_cast<marmot::MMSprite*>(frame->getChildByTag(0))) {
                Transform::TransformCCSpriteToGray(icon);
            }
        }
    }
}

void FightCell::optBuquInfo()
{
    if (!m_actor || !m_container) return;
    DT_BattleActor* actor = m_actor;
    actor->retain();
    const int maxHp = actor->getMaxHp();
    // setData reads the maximum from the actor, so it is lowered to 1 just for the rebuild and put
    // back afterwards. The cell's own m_maxHp and label stay at 1, while the actor record ends
    // unchanged.
    actor->setMaxHp(1);
    auto* portrait = dynamic_cast<marmot::MMSprite*>(m_container->getChildByTag(0));
    const bool flip = portrait && portrait->isFlipX();
    setData(actor, flip);
    actor->setMaxHp(maxHp);
    actor->release();
}

marmot::MMNode* FightCell::getMifaNode()
{
    return m_container ? m_container->getChildByTag(kMifaFrameTag) : nullptr;
}
