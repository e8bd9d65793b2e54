/*
 * Draws one tutorial step over a layer: a dimmed window with holes cut in it, a tap button, a
 * bobbing pointer and a speech bubble. build() has to run first, because it makes the nodes and
 * the running bob that the rest only move. show() then applies a step's record and notes where
 * bubble and pointer rest. keepTalkClearOf() and pointAtHole() use those notes to fit the step to
 * what is on screen, asking GuidePointer for texts, obstacles and the best place. Holes are
 * sprites in a stencil, added and removed by tag.
 */
#include "Classes/ui/guide/GuideOverlay.h"

#include <cmath>
#include <vector>

#include "Classes/ui/guide/GuideData.h"
#include "Classes/ui/guide/GuidePointer.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMDirector.h"
#include "marmot/actions/MMFadeIn.h"
#include "marmot/actions/MMFadeOut.h"
#include "marmot/actions/MMMoveTo.h"
#include "marmot/actions/MMRepeatForever.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/misc_nodes/MMClippingNode.h"
#include "marmot/sprite_nodes/MMSprite.h"

using marmot::MMPoint;
using marmot::MMSize;

namespace {
// Room between the bubble's portrait and its words.
const float kTextGap = 16;
}  // namespace

// A picture that cannot be loaded is replaced by an empty node, so the layout below and the later
// methods can use the members without testing each one. Positions given here are provisional until
// a step is shown.
void GuideOverlay::build(marmot::MMLayer* owner, const Style& style, marmot::SEL_MenuHandler handler)
{
    m_pOwner = owner;
    // These targets are placeholders. The objects are kept as members so that show() can re-aim
    // them while the hand's action runs.
    m_pHandMoveUp = marmot::MMMoveTo::create(1.0f, MMPoint(0, 20));
    m_pHandMoveBack = marmot::MMMoveTo::create(1.0f, MMPoint(0, 0));

    // The dimming is drawn twice clipped: inside the window (its own shape),
    // and outside the hole sprites of the stencil.
    const MMSize window = marmot::MMDirector::sharedDirector()->getWinSize();
    marmot::MMLayerColor* dim =
        marmot::MMLayerColor::create(marmot::mmColor4B{0, 0, 0, style.dimAlpha}, window.width, window.height);
    dim->setTag(1);
    m_pOuterClipper = marmot::MMClippingNode::create();
    // The extra reference keeps the node alive even if the owner drops its children first;
    // release() gives it back.
    m_pOuterClipper->retain();
    m_pOuterClipper->setContentSize(
        MMSize(dim->getContentSize().width * dim->getScaleX(), dim->getContentSize().height * dim->getScaleY()));
    // The centred anchor at (0, 0) spreads the clipper evenly round the owner's origin: a 640 x
    // 960 window covers x -320 to 320 and y -480 to 480. Its children, the holes included, count
    // from its lower left corner, so a hole at (320, 480) lies on the owner's origin.
    m_pOuterClipper->setAnchorPoint(MMPoint(0.5f, 0.5f));
    m_pOuterClipper->setPosition(MMPoint(0, 0));
    m_pOuterClipper->setStencil(dim);

    marmot::MMClippingNode* inner = marmot::MMClippingNode::create();
    // Inverted, the stencil removes what it covers instead of keeping it. With threshold 0 the
    // fully transparent pixels of a hole sprite do not count, so the cut follows the picture's
    // shape and not its rectangle.
    inner->setInverted(true);
    inner->setAlphaThreshold(0);
    inner->addChild(dim);
    // Whatever is put under this node is cut by the holes just like the dimming, since both are
    // children of the same clipper.
    m_pContentNode = marmot::MMNode::create();
    m_pContentNode->retain();
    inner->addChild(m_pContentNode);
    m_pHoleStencil = marmot::MMNode::create();
    m_pHoleStencil->retain();
    inner->setStencil(m_pHoleStencil);
    m_pOuterClipper->addChild(inner);
    owner->addChild(m_pOuterClipper);

    m_pTalkLayer = marmot::MMLayer::create();
    // With this anchor the layer's position is the bubble's lower left corner, which
    // keepTalkClearOf() and lowestUncut() rely on when they build boxes from it.
    m_pTalkLayer->setAnchorPoint(MMPoint(0, 0));
    owner->addChild(m_pTalkLayer, style.talkZOrder);
    m_pTalkBg = marmot::extension::MMScale9Sprite::create("image/ui/guide/bg_xinshou_001.png");
    if (m_pTalkBg == nullptr) m_pTalkBg = marmot::extension::MMScale9Sprite::create();
    m_pTalkBg->setPreferredSize(MMSize(600, 162));
    m_pTalkLayer->addChild(m_pTalkBg, 0);
    const MMSize bubble = m_pTalkBg->getContentSize();
    m_pLabel = marmot::MMLabelTTF::create(style.firstText, "Helvetica", 24, MMSize(344, 0), marmot::kMMTextAlignmentLeft,
                                          marmot::kMMVerticalTextAlignmentCenter);
    // Height 0 lets the label grow with its text, and the middle-left anchor keeps it vertically
    // centred on the bubble however many lines it takes.
    m_pLabel->setAnchorPoint(MMPoint(0, 0.5f));
    m_pLabel->setColor(marmot::mmColor3B{131, 71, 0});
    m_pTalkLayer->addChild(m_pLabel, 2);
    m_pHeadSprite = marmot::MMSprite::createWithSpriteFrameName("rw_xingongneng_004.png");
    if (m_pHeadSprite == nullptr) m_pHeadSprite = marmot::MMSprite::create();
    m_pHeadSprite->setAnchorPoint(MMPoint(0.5f, 0.5f));
    m_pTalkLayer->addChild(m_pHeadSprite, 1);
    const MMSize head = m_pHeadSprite->getContentSize();
    // This sets the portrait's foot on the bubble's lower edge. With a portrait 200 high and a
    // bubble 162 high, the portrait's centre is at 100 + 19 = 119, so its foot is at 19; the
    // bubble's centre is at 100 and its lower edge at 100 - 81 = 19.
    m_pHeadSprite->setPosition(MMPoint(head.width / 2, head.height / 2 + (head.height - bubble.height) / 2));
    m_pTalkBg->setPosition(MMPoint(bubble.width / 2, head.height / 2));
    // A little room between the portrait and the words, not flush against it.
    m_pLabel->setPosition(MMPoint(head.width + kTextGap, head.height / 2));
    m_pTalkLayer->setContentSize(MMSize(bubble.width, head.height));
    m_pTalkLayer->setPosition(MMPoint(-bubble.width / 2, head.height / 2));

    m_pMenu = marmot::MMMenu::create();
    m_pMenu->setPosition(MMPoint(0, 0));
    // Lower numbers are offered a touch first, so this puts the guide's button ahead of menus with
    // ordinary priorities.
    m_pMenu->setTouchPriority(kMenuTouchPriority);
    owner->addChild(m_pMenu);
    marmot::MMSprite* face = marmot::MMSprite::createWithSpriteFrameName(style.buttonFrame);
    if (face == nullptr) face = marmot::MMSprite::create();
    m_pGuideButton = marmot::MMMenuItemSprite::create(face, nullptr, owner, handler);
    if (style.buttonSize.width > 0) m_pGuideButton->setContentSize(style.buttonSize);
    m_pGuideButton->setAnchorPoint(MMPoint(0.5f, 0.5f));
    m_pGuideButton->setPosition(MMPoint(-95.9f, -519.2f));
    m_pMenu->addChild(m_pGuideButton);
    if (style.blinkButton) {
        m_pGuideButton->runAction(marmot::MMRepeatForever::create(
            marmot::MMSequence::create(marmot::MMFadeIn::create(1.0f), marmot::MMFadeOut::create(1.0f), nullptr)));
    }

    m_pHandSprite = marmot::MMSprite::createWithSpriteFrameName("bg_xinshou_001.png");
    if (m_pHandSprite == nullptr) m_pHandSprite = marmot::MMSprite::create();
    m_pHandSprite->setPosition(MMPoint(-91, -404));
    owner->addChild(m_pHandSprite);
    // The repeating action keeps both moves alive; the two member pointers hold no reference of
    // their own and are good only while it runs.
    m_pHandSprite->runAction(
        marmot::MMRepeatForever::create(marmot::MMSequence::create(m_pHandMoveUp, m_pHandMoveBack, nullptr)));
}

void GuideOverlay::show(const GuideData& record)
{
    // Without a build() there is nothing to move.
    if (m_pGuideButton == nullptr) return;
    m_pGuideButton->setPosition(record.m_buttonPos);
    m_pGuideButton->setScale(record.m_fScale);
    m_pTalkLayer->setPosition(record.m_talkPos);
    // The step's own place is kept apart from the layer's position, so that repeated calls of
    // keepTalkClearOf() start from it and not from their last result.
    m_talkRest = record.m_talkPos;
    m_pHandSprite->setPosition(record.m_handPos);
    m_pHandSprite->setRotation(record.m_fHandRotation);
    const MMPoint hand = m_pHandSprite->getPosition();
    m_pointerRest = hand;
    // The moves are re-aimed in place, inside the action already running. Their targets are
    // absolute, so both must be set anew whenever the hand's resting place changes. The durations
    // stay at one second, as the sequence was built with.
    m_pHandMoveUp->initWithDuration(1.0f, MMPoint(hand.x, hand.y + 20));
    m_pHandMoveBack->initWithDuration(1.0f, hand);
    // A hidden bubble keeps its former text.
    const bool talk = record.m_strText != "0";
    m_pTalkLayer->setVisible(talk);
    if (talk) m_pLabel->setString(record.m_strText.c_str());
}

void GuideOverlay::moveButton(MMPoint button)
{
    if (m_pGuideButton != nullptr) m_pGuideButton->setPosition(button);
}

// Only the height changes; the bubble keeps the x of its step. A hidden bubble is left where it
// is. When there is room neither under nor over the ring, the bubble stays at its step's place
// even though it overlaps.
void GuideOverlay::keepTalkClearOf(const marmot::MMRect& ring)
{
    // Room between the bubble's edge and the lit ring.
    const float kRingGap = 8;
    if (m_pTalkLayer == nullptr || m_pOwner == nullptr || !m_pTalkLayer->isVisible()) return;
    const MMSize size = m_pTalkLayer->getContentSize();
    // The ring grows by the gap on all four sides: one from y 0 to 100 becomes -8 to 108, so a
    // bubble 200 high would go to y -208 below it or 108 above it.
    const marmot::MMRect around(ring.origin.x - kRingGap, ring.origin.y - kRingGap, ring.size.width + 2 * kRingGap,
                                ring.size.height + 2 * kRingGap);
    auto clear = [&](const MMPoint& at) {
        return !marmot::MMRect(at.x, at.y, size.width, size.height).intersectsRect(around);
    };
    marmot::MMDirector* director = marmot::MMDirector::sharedDirector();
    // The screen's lower and upper edges are brought into the owner's space, because the bubble's
    // positions are compared with them there.
    const MMPoint low = m_pOwner->convertToNodeSpace(director->getVisibleOrigin());
    const MMPoint high = m_pOwner->convertToNodeSpace(
        MMPoint(director->getVisibleOrigin().x, director->getVisibleOrigin().y + director->getVisibleSize().height));
    const MMPoint under(m_talkRest.x, around.getMinY() - size.height);
    const MMPoint over(m_talkRest.x, around.getMaxY());
    MMPoint at = m_talkRest;
    if (!clear(m_talkRest)) {
        if (under.y >= low.y) at = lowestUncut(under, low.y);
        else if (over.y + size.height <= high.y) at = over;
    }
    m_pTalkLayer->setPosition(at);
}

// Moves nothing itself; it tries places from `at` downwards and returns the first that cuts no
// text, leaving the caller to apply it.
MMPoint GuideOverlay::lowestUncut(MMPoint at, float floor) const
{
    // How far down the bubble may go to cover a text whole rather than
    // half of it.
    const float kFurthest = 60;
    marmot::MMNode* scene = marmot::MMDirector::sharedDirector()->getRunningScene();
    if (scene == nullptr || m_pOwner == nullptr) return at;
    // Skipping the owner leaves out the bubble's own words, which would otherwise always count as
    // covered.
    const std::vector<marmot::MMRect> others = GuidePointer::texts(scene, {m_pOwner});
    // What the bubble draws (its frame and portrait), in its own space; a
    // text's letters may stand a point or two past its box.
    const float kLetters = 2;
    const marmot::MMRect frame = m_pTalkBg->boundingBox(), head = m_pHeadSprite->boundingBox();
    // The union of frame and portrait is used because the portrait may stand out above the frame.
    const float x0 = std::min(frame.getMinX(), head.getMinX()), y0 = std::min(frame.getMinY(), head.getMinY());
    const marmot::MMRect drawn(x0, y0, std::max(frame.getMaxX(), head.getMaxX()) - x0,
                               std::max(frame.getMaxY(), head.getMaxY()) - y0);
    auto cuts = [&](const MMPoint& place) {
        // The texts' boxes are in world space, so the candidate is carried there before they are
        // compared.
        const marmot::MMRect box = marmot::MMRectApplyAffineTransform(
            marmot::MMRect(place.x + drawn.origin.x, place.y + drawn.origin.y, drawn.size.width, drawn.size.height),
            m_pOwner->nodeToWorldTransform());
        for (const marmot::MMRect& other : others) {
            // A text is fine when it is wholly covered with the letter margin to spare, or not
            // touched at all; anything between would leave half-readable words.
            const bool inside = box.getMinX() <= other.getMinX() - kLetters &&
                                box.getMaxX() >= other.getMaxX() + kLetters &&
                                box.getMinY() <= other.getMinY() - kLetters &&
                                box.getMaxY() >= other.getMaxY() + kLetters;
            if (box.intersectsRect(other) && !inside) return true;
        }
        return false;
    };
    // At most 31 places are tried, from 0 to 60 points down in steps of 2, ending early at the
    // floor.
    for (float down = 0; down <= kFurthest && at.y - down >= floor; down += 2) {
        const MMPoint place(at.x, at.y - down);
        if (!cuts(place)) return place;
    }
    return at;
}

// Gathers the request in world space, lets GuidePointer choose, and brings the answer back into
// the owner's space. It may be called again and again: an unchanged answer leaves the running bob
// alone.
void GuideOverlay::pointAtHole(MMPoint hole, float radius, marmot::MMNode* target, float preferredAngle)
{
    if (m_pHandSprite == nullptr || m_pOwner == nullptr) return;
    marmot::MMDirector* director = marmot::MMDirector::sharedDirector();
    marmot::MMNode* scene = director->getRunningScene();
    GuidePointer::Request request;
    request.hole = m_pOwner->convertToWorldSpace(hole);
    request.holeRadius = radius;
    if (target != nullptr) {
        const MMSize& size = target->getContentSize();
        request.target = marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, size.width, size.height),
                                                            target->nodeToWorldTransform());
    }
    request.pointer = m_pHandSprite->getContentSize();
    request.bob = kPointerBob;
    request.preferredAngle = preferredAngle;
    const MMPoint origin = director->getVisibleOrigin();
    const MMSize visible = director->getVisibleSize();
    request.visible = marmot::MMRect(origin.x, origin.y, visible.width, visible.height);
    // The rest of the screen, and the guide's own bubble: its words are to be read.
    std::vector<marmot::MMNode*> skip{m_pOwner};
    // The target is left out so that lying over it costs the pointer nothing.
    if (target != nullptr) skip.push_back(target);
    // Skipping the owner drops its whole subtree, which is why the bubble's parts are added by
    // hand below. With no running scene the walk starts at the skipped owner and finds nothing.
    request.avoid = GuidePointer::obstacles(scene != nullptr ? scene : m_pOwner, skip);
    if (m_pTalkLayer != nullptr && m_pTalkLayer->isVisible()) {
        for (marmot::MMNode* part : {static_cast<marmot::MMNode*>(m_pTalkBg), static_cast<marmot::MMNode*>(m_pHeadSprite)}) {
            if (part == nullptr) continue;
            const MMSize& size = part->getContentSize();
            request.avoid.push_back(marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, size.width, size.height),
                                                                       part->nodeToWorldTransform()));
        }
    }
    const GuidePointer::Placement place = GuidePointer::place(request);
    const MMPoint at = m_pOwner->convertToNodeSpace(place.position);
    const MMPoint lift = GuidePointer::bobOffset(place, kPointerBob);
    // The comparison uses the noted resting place, since the sprite's own position changes all the
    // time with the bob. A pointer with no running action is always set going again.
    if (m_pHandSprite->numberOfRunningActions() > 0 && std::fabs(m_pointerRest.x - at.x) < 0.5f &&
        std::fabs(m_pointerRest.y - at.y) < 0.5f && std::fabs(m_pHandSprite->getRotation() - place.rotation) < 0.5f)
        return;
    // The bob starts again from the new place: a move under way would carry
    // the pointer back towards the old one first.
    m_pointerRest = at;
    // Stopping lets go of the old moves, so both members must be given new ones before show() can
    // use them again.
    m_pHandSprite->stopAllActions();
    m_pHandSprite->setPosition(at);
    m_pHandSprite->setRotation(place.rotation);
    m_pHandMoveUp = marmot::MMMoveTo::create(1.0f, MMPoint(at.x + lift.x, at.y + lift.y));
    m_pHandMoveBack = marmot::MMMoveTo::create(1.0f, at);
    m_pHandSprite->runAction(
        marmot::MMRepeatForever::create(marmot::MMSequence::create(m_pHandMoveUp, m_pHandMoveBack, nullptr)));
}

// `point` counts from the clipper's lower left corner, not from the owner's origin. A picture that
// cannot be loaded adds no hole.
void GuideOverlay::addHole(const char* file, MMPoint point, float scale, int tag)
{
    if (m_pHoleStencil == nullptr) return;
    marmot::MMSprite* hole = marmot::MMSprite::create(file);
    if (hole == nullptr) return;
    hole->setAnchorPoint(MMPoint(0.5f, 0.5f));
    hole->setPosition(point);
    hole->setScale(scale);
    hole->setTag(tag);
    m_pHoleStencil->addChild(hole);
}

void GuideOverlay::removeHole(int tag)
{
    if (m_pHoleStencil != nullptr) m_pHoleStencil->removeChildByTag(tag, true);
}

// Clearing the pointers makes a second call do nothing and turns later addHole() and removeHole()
// calls into no-ops. The other nodes are not retained here and live as long as their parents hold
// them.
void GuideOverlay::release()
{
    if (m_pOuterClipper != nullptr) m_pOuterClipper->release();
    if (m_pHoleStencil != nullptr) m_pHoleStencil->release();
    if (m_pContentNode != nullptr) m_pContentNode->release();
    m_pOuterClipper = nullptr;
    m_pHoleStencil = nullptr;
    m_pContentNode = nullptr;
}
