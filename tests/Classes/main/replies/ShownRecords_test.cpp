// Records at the edges of what a row shows, through the client's own reply
// road and on the screens that list them: a name at the most characters a
// name holds stays inside its row, cut to its head and "…" before the
// row's buttons and figures (the record keeps it whole), and a sale good
// that costs nothing reads "0", not an empty price.

#include "ReplyRoadTest.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/main/object/SaleItemData.h"
#include "Classes/main/object/Speaks.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "tests/Classes/main/replies/NodeChildren.h"
#include "tests/support/game/ReplyCases.h"

namespace {

using marmot::MMNode;
using marmot::MMRect;

using replytest::childrenOf;

MMRect worldBox(MMNode* node)
{
    const marmot::MMSize size = node->getContentSize();
    return marmot::MMRectApplyAffineTransform(MMRect(0, 0, size.width, size.height), node->nodeToWorldTransform());
}

bool overlap(const MMRect& a, const MMRect& b)
{
    const float width = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width) - std::max(a.origin.x, b.origin.x);
    const float height =
        std::min(a.origin.y + a.size.height, b.origin.y + b.size.height) - std::max(a.origin.y, b.origin.y);
    return width > 1 && height > 1;
}

std::string shownOf(marmot::MMLabelTTF* label)
{
    return label->getShownString() ? label->getShownString() : "";
}

// What a name's label may run over in its row, each with a word of what it
// is: another text, a button (not the row's own invisible tap button), a
// picture number or medal (the sprites a label carries, the medals).
void obstaclesIn(MMNode* node, MMNode* name, std::vector<std::pair<std::string, MMRect>>& out, bool inLabel = false)
{
    if (node == nullptr || !node->isVisible() || node == name) return;
    if (dynamic_cast<marmot::extension::MMScale9Sprite*>(node)) return;  // a background
    marmot::MMSpriteFrameCache* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    auto shows = [frames](MMNode* sprite, const char* frame) {
        auto* s = dynamic_cast<marmot::MMSprite*>(sprite);
        marmot::MMSpriteFrame* f = frames->spriteFrameByName(frame);
        return s && f && s->isFrameDisplayed(f);
    };
    if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(node)) {
        const std::string text = shownOf(label);
        if (text.find_first_not_of(' ') != std::string::npos) out.emplace_back("the text \"" + text + "\"", worldBox(label));
        for (MMNode* child : childrenOf(node)) obstaclesIn(child, name, out, true);
        return;
    }
    if (auto* button = dynamic_cast<marmot::MMMenuItemSprite*>(node)) {
        if (!shows(button->getNormalImage(), "btn_transparent.png")) out.emplace_back("a button", worldBox(button));
    } else if (inLabel && dynamic_cast<marmot::MMSprite*>(node)) {
        out.emplace_back("a figure", worldBox(node));
    } else if (shows(node, "ft_019.png") || shows(node, "ft_020.png") || shows(node, "ft_021.png")) {
        out.emplace_back("a medal", worldBox(node));
    }
    for (MMNode* child : childrenOf(node)) obstaclesIn(child, name, out, inLabel);
}

void labelsHolding(MMNode* node, const std::string& part, std::vector<marmot::MMLabelTTF*>& out)
{
    if (node == nullptr || !node->isVisible()) return;
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(node);
    if (label && label->getString() && std::string(label->getString()).find(part) != std::string::npos) out.push_back(label);
    for (MMNode* child : childrenOf(node)) labelsHolding(child, part, out);
}

template <typename T>
T* ancestor(MMNode* node)
{
    for (MMNode* up = node ? node->getParent() : nullptr; up; up = up->getParent()) {
        if (auto* found = dynamic_cast<T*>(up)) return found;
    }
    return nullptr;
}

// What is wrong with the rows of the running scene that show a name holding
// `part`, one line each; `rows` counts the names found in rows.
std::vector<std::string> nameFaults(const std::string& screen, const std::string& part, int& rows)
{
    std::vector<std::string> faults;
    std::vector<marmot::MMLabelTTF*> labels;
    marmot::MMDirector* director = marmot::MMDirector::sharedDirector();
    labelsHolding(director->getRunningScene(), part, labels);
    const float left = director->getVisibleOrigin().x;
    const float right = left + director->getVisibleSize().width;
    rows = 0;
    for (marmot::MMLabelTTF* label : labels) {
        auto* cell = ancestor<marmot::extension::MMTableViewCell>(label);
        if (cell == nullptr) continue;
        ++rows;
        const std::string line = screen + ": the name \"" + shownOf(label).substr(0, 24) + "…\" ";
        const MMRect box = worldBox(label);
        const std::string shown = shownOf(label);
        if (shown.find("…") == std::string::npos) faults.push_back(line + "is not cut");
        if (box.origin.x < left - 1 || box.origin.x + box.size.width > right + 1) faults.push_back(line + "runs past the window's side");
        std::vector<std::pair<std::string, MMRect>> obstacles;
        obstaclesIn(cell, label, obstacles);
        for (const auto& obstacle : obstacles) {
            if (overlap(box, obstacle.second)) faults.push_back(line + "runs over " + obstacle.first);
        }
    }
    return faults;
}

void collect(MMNode* node, std::vector<MMTableViewLayer*>& out)
{
    if (node == nullptr || !node->isVisible()) return;
    if (auto* table = dynamic_cast<MMTableViewLayer*>(node)) out.push_back(table);
    for (MMNode* child : childrenOf(node)) collect(child, out);
}

class ShownRecords : public ReplyRoadTest {
protected:
    // The hero at a level that opens every screen here (the arena opens at 30).
    static void raiseLevel()
    {
        Vx::Protocol::Login login;
        ASSERT_TRUE(login.ParseFromString(road->validBody(1)));
        Vx::Protocol::UpdateCharacterProperty update;
        *update.mutable_character() = login.character();
        update.mutable_character()->set_level(40);
        road->deliver(8, update.SerializeAsString());
        road->steps(2);
    }
    static void deliver(const char* name)
    {
        const marmot::test::ReplyCase c = marmot::test::replyCase(*road, name);
        ASSERT_FALSE(c.body.empty()) << name;
        road->deliver(c.typeId, c.body);
        road->steps(2);
    }
};

std::string longestName()
{
    std::string name;
    for (int i = 0; i < 255; ++i) name += "侠";
    return name;
}

}  // namespace

// A name of the most characters a name holds, on the arena's, the friends'
// and the chat's rows: one line, cut to its head and "…" before the row's
// buttons (阵容, 留言), its rank figure or medal, inside the window; the
// chat keeps the speaker's VIP level after the cut name. The record keeps
// the whole name.
TEST_F(ShownRecords, ANameAtTheLimitIsCutToItsRowsRoom)
{
    const std::string name = longestName();
    const std::string head = name.substr(0, 3 * 12);
    const struct {
        const char* screen;
        int panel;
        const char* reply;
        std::function<bool()> kept;
    } cases[] = {
        {"arena", 5, "arena-opponent-name-255-characters",
         [&name] {
             marmot::MMObject* o = nullptr;
             bool found = false;
             MMARRAY_FOREACH(ArenaManager::shareManager()->getArenaList(), o)
             found = found || static_cast<ArenaData*>(o)->m_name == name;
             return found;
         }},
        {"friends", 9, "friends-name-255-characters",
         [&name] {
             marmot::MMObject* o = nullptr;
             bool found = false;
             MMARRAY_FOREACH(me()->getFriendsList(), o)
             found = found || static_cast<FriendArena*>(o)->m_name == name;
             return found;
         }},
        {"chat", 10, "chat-speaker-name-255-characters",
         [&name] {
             marmot::MMObject* o = nullptr;
             bool found = false;
             MMARRAY_FOREACH(me()->getSpeakMsgList(), o)
             found = found || static_cast<Speaks*>(o)->speakerName == name;
             return found;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        road->restore();
        raiseLevel();
        ASSERT_EQ(road->openPanel(c.panel), c.panel);
        // The screen's own request answered first, then the name.
        road->steps(4);
        deliver(c.reply);
        road->frames(2);
        EXPECT_TRUE(c.kept()) << "the record lost its whole name";
        // Every row of the screen's lists brought into view in turn.
        std::vector<MMTableViewLayer*> tables;
        collect(road->shownPanel(), tables);
        ASSERT_FALSE(tables.empty());
        std::set<std::string> faults;
        int rows = 0;
        for (MMTableViewLayer* table : tables) {
            const unsigned int count =
                table->getTableView() ? table->numberOfCellsInTableView(table->getTableView()) : 0u;
            for (unsigned int i = 0; i < count; ++i) {
                table->setContainOffSetByIndex(static_cast<int>(i));
                road->frames(1);
                int found = 0;
                for (const std::string& fault : nameFaults(c.screen, head, found)) faults.insert(fault);
                rows = std::max(rows, found);
            }
        }
        for (const std::string& fault : faults) ADD_FAILURE() << fault;
        EXPECT_GE(rows, 1) << "no row shows the name";
        road->screenshot(std::string("screenshots/records/name-at-the-limit-") + c.screen + ".png");
        std::printf("state: %s: %d row(s) with the name at the limit\n", c.screen, rows);
        if (std::string(c.screen) == "chat") {
            std::vector<marmot::MMLabelTTF*> labels;
            labelsHolding(marmot::MMDirector::sharedDirector()->getRunningScene(), head, labels);
            for (marmot::MMLabelTTF* label : labels) {
                const std::string shown = shownOf(label);
                EXPECT_EQ(shown.substr(shown.size() - 6), "(VIP2)") << shown;
            }
        }
    }
    road->restore();
}

// A sale good that costs nothing reads "0" in ingots: the price buying it
// takes, not an empty price box.
TEST_F(ShownRecords, AFreeSaleGoodReadsZero)
{
    deliver("sale-entry-price-0");
    marmot::MMArray* sale = ItemManager::shareManager()->getSaleItemList();
    ASSERT_NE(sale, nullptr);
    ASSERT_GE(sale->count(), 1u);
    auto* first = static_cast<sClient::SaleItemData*>(sale->objectAtIndex(0));
    EXPECT_EQ(first->saleDollar, "0");
    EXPECT_EQ(first->saleCoin, "0");
    // The sale's rows as its list builds them.
    MMTableViewLayer* table = MMTableViewLayer::create();
    ASSERT_NE(table, nullptr);
    table->setTablePar(marmot::MMSize(640, 600), marmot::MMPoint(0, 100), marmot::MMSize(640, 150), CellType_SaleItemCell,
                       false);
    marmot::MMDirector::sharedDirector()->getRunningScene()->addChild(table, 100);
    table->reload(sale, CellType_SaleItemCell, false);
    road->frames(2);
    std::vector<std::string> prices;
    // The price is the label beside the ingot; the first row is the free good.
    marmot::MMSpriteFrame* ingot = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("bg_016.png");
    ASSERT_NE(ingot, nullptr);
    std::function<void(MMNode*)> walk = [&](MMNode* node) {
        for (MMNode* child : childrenOf(node)) {
            auto* sprite = dynamic_cast<marmot::MMSprite*>(child);
            if (sprite && sprite->isVisible() && sprite->isFrameDisplayed(ingot) && !dynamic_cast<marmot::MMLabelTTF*>(child)) {
                // The price label sits just left of the coin.
                for (MMNode* sibling : childrenOf(node)) {
                    auto* label = dynamic_cast<marmot::MMLabelTTF*>(sibling);
                    if (label && label->isVisible() && label->getPositionX() < sprite->getPositionX() &&
                        sprite->getPositionX() - label->getPositionX() - label->getContentSize().width < 12)
                        prices.push_back(shownOf(label));
                }
            }
            walk(child);
        }
    };
    marmot::extension::MMTableViewCell* cell =
        table->getTableView() ? table->getTableView()->cellAtIndex(0) : nullptr;
    ASSERT_NE(cell, nullptr);
    walk(cell);
    table->removeFromParentAndCleanup(true);
    ASSERT_FALSE(prices.empty()) << "no price beside an ingot in the free good's row";
    EXPECT_EQ(prices.front(), "0");
    road->restore();
}
