/*
 * Shows one row of a ranking list from a protocol record and lets its button ask for friendship
 * with that player. The loader creates the row for the layout reader, which binds the child nodes
 * by name and resolves the button's selector on it. setData comes after that binding, since most
 * nodes that are still null are just skipped and are not filled in later. It also stores the
 * player's id, the one piece of state that onClick needs afterwards.
 */
#include "Classes/ui/panel/shenmiao/TempleRun_rankContent.h"

#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

TempleRun_rankContent::~TempleRun_rankContent()
{
    marmot::MMLog("TempleRun_rankContent进入析构");
    // MM_SAFE_RELEASE skips null members, so a row destroyed before the layout has bound anything
    // passes through here as well.
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pBtn);
    MM_SAFE_RELEASE(m_sNameSprite);
    MM_SAFE_RELEASE(rank);
    MM_SAFE_RELEASE(name);
    MM_SAFE_RELEASE(btnFont);
    MM_SAFE_RELEASE(xinTuNum);
    MM_SAFE_RELEASE(awardNum);
    MM_SAFE_RELEASE(levelLabel);
}

TempleRun_rankContent* TempleRun_rankContent::create()
{
    auto* row = new TempleRun_rankContent();
    // A row that fails init has not been autoreleased yet, so a plain delete is the right way to
    // drop it. After autorelease the pool holds the reference, and a caller who wants to keep the
    // row must retain it or add it to a parent.
    if (!row->init()) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

bool TempleRun_rankContent::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

bool TempleRun_rankContent::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member,
                                                      marmot::MMNode* node)
{
    // False tells the reader that the name was not taken here. The null test has to precede the
    // std::string, which must not be built from a null pointer.
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "m_pMenu") bindLayoutMember(m_pMenu, node, member);
    else if (key == "m_pBtn") bindLayoutMember(m_pBtn, node, member);
    else if (key == "m_sNameSprite") bindLayoutMember(m_sNameSprite, node, member);
    else if (key == "rank") bindLayoutMember(rank, node, member);
    else if (key == "name") bindLayoutMember(name, node, member);
    else if (key == "btnFont") bindLayoutMember(btnFont, node, member);
    else if (key == "xinTuNum") bindLayoutMember(xinTuNum, node, member);
    else if (key == "awardNum") bindLayoutMember(awardNum, node, member);
    else if (key == "levelLabel") bindLayoutMember(levelLabel, node, member);
    else return false;
    return true;
}

bool TempleRun_rankContent::onAssignCCBCustomProperty(marmot::MMObject*, const char*, marmot::extension::MMBValue*)
{
    return false;
}

marmot::SEL_MenuHandler TempleRun_rankContent::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                             const char* selector)
{
    if (target == this && selector && std::string(selector) == "onClick")
        return menu_selector(TempleRun_rankContent::onClick);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TempleRun_rankContent::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                          const char*)
{
    return nullptr;
}

void TempleRun_rankContent::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Clears any text the layout gave this label, because setData uses it only as the parent of
    // the picture number and the text would show next to it.
    if (rank) rank->setString(" ");
}

void TempleRun_rankContent::setData(const void* rankData)
{
    // The cast from void* cannot check the type, so the caller must pass exactly a TempleRankData.
    if (rankData == nullptr) return;
    const auto& entry = *static_cast<const Vx::Protocol::TempleRankData*>(rankData);
    marmot::MMLog("trd->name()==%s", entry.name().c_str());
    // The name ends before the believers' figure.
    UIHelper::showName(name, entry.name(), 160);
    if (xinTuNum) xinTuNum->setString(UIHelper::shownFigure(std::to_string(entry.believer())).c_str());
    // The award amount shows the factor's whole part, cut toward zero.
    if (awardNum) awardNum->setString(UIHelper::shownFigure(std::to_string(static_cast<long long>(entry.factor()))).c_str());
    // Copied because the record is not held after this call; onClick builds its message from it,
    // so setData has to run before the button is of use.
    m_playerId = entry.id();
    const int place = entry.rank();
    if (m_sNameSprite) {
        static const char* const medals[] = {"ft_019.png", "ft_020.png", "ft_021.png"};
        // The range test keeps the index within the three names: place 1 reads medals[0], place 3
        // reads medals[2]. If the frame is not in the cache, the sprite keeps the picture it had.
        if (place >= 1 && place <= 3) {
            if (marmot::MMSpriteFrame* frame =
                    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(medals[place - 1]))
                m_sNameSprite->initWithSpriteFrame(frame);
        }
        m_sNameSprite->setVisible(place < 4);
    }
    if (rank) {
        // The exact opposite of the medal's test, so the two never show together: place 3 shows
        // the medal, place 4 the number.
        rank->setVisible(place > 3);
        // The row may be filled more than once; without this, the new number would be drawn over
        // the earlier one.
        rank->removeAllChildrenWithCleanup(true);
        if (marmot::MMNode* number = UIHelper::getNewNum(std::to_string(place), 2, -3.0f, 0, false)) {
            rank->addChild(number);
            const marmot::MMPoint p = number->getPosition();
            // Moves the number left by half its width and then 5 to the right. A number 40 wide at
            // x = 0 ends up at 0 - 20 + 5 = -15.
            number->setPosition(marmot::MMPoint(p.x - number->getContentSize().width / 2 + 5, p.y));
        }
    }
    if (levelLabel) levelLabel->setString(UIHelper::levelText(std::to_string(entry.templelevel())).c_str());
}

void TempleRun_rankContent::setMenuTouchPriority(int priority)
{
    // Lower values are served first, so given -200 the menu listens at -201, one step ahead of
    // whatever uses the given priority.
    if (m_pMenu) m_pMenu->setTouchPriority(priority - 1);
}

void TempleRun_rankContent::onClick(marmot::MMObject*)
{
    GameManager::shareManager()->sendMessage("AddFriend " + std::to_string(m_playerId), false);
}

TempleRun_rankContentLoader* TempleRun_rankContentLoader::loader()
{
    auto* made = new TempleRun_rankContentLoader();
    made->autorelease();
    return made;
}

// Makes the reader build this class instead of a plain layer, so that the binding and selector
// methods above can be called on the new node. Null is passed on when create fails.
marmot::MMNode* TempleRun_rankContentLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TempleRun_rankContent::create();
}
