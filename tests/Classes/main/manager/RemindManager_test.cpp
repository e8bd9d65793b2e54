// Remind dots through a stand-in of the player's lists: free equipment slots,
// magic items never offered or already worn, mounts, room in the lineup,
// mails, the order of the combined lineup check, and the server's bit set.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/main/manager/RemindManager.h"

namespace {

// The player as a test writes it; the manager reads it through the seam.
struct Player {
    std::vector<RemindModel::Companion> lineup;
    std::vector<RemindModel::Companion> companions;
    std::vector<RemindModel::Equipment> equipment;
    std::vector<RemindModel::MagicItem> magic;
    std::vector<RemindModel::Mount> mounts;
    std::vector<RemindModel::Mail> mails;
    int level = 30;
};

class PlayerDouble : public RemindModel {
public:
    explicit PlayerDouble(Player& player) : m_player(player) {}
    std::vector<Companion> lineup() override { return m_player.lineup; }
    std::vector<Companion> companions() override { return m_player.companions; }
    std::vector<Equipment> equipment() override { return m_player.equipment; }
    std::vector<Equipment> equipmentOf(const std::string& id) override
    {
        std::vector<Equipment> out;
        for (const Equipment& e : m_player.equipment)
            if (e.owner == id) out.push_back(e);
        return out;
    }
    std::vector<MagicItem> magicItems() override { return m_player.magic; }
    std::vector<MagicItem> magicItemsOf(const std::string& id) override
    {
        std::vector<MagicItem> out;
        for (const MagicItem& m : m_player.magic)
            if (m.owner == id) out.push_back(m);
        return out;
    }
    std::vector<Mount> mounts() override { return m_player.mounts; }
    bool hasMount(const std::string& id) override
    {
        for (const Mount& m : m_player.mounts)
            if (m.owner == id) return true;
        return false;
    }
    int level() override { return m_player.level; }
    std::vector<Mail> mails() override { return m_player.mails; }

private:
    Player& m_player;
};

class RemindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemindManager::release();
        remind = RemindManager::getInstance();
        remind->setModel(std::unique_ptr<RemindModel>(new PlayerDouble(player)));
        // Two companions in the lineup (positions 1 and 2), one outside.
        player.lineup = {{"500000000001", "1"}, {"500000000002", "2"}};
        player.companions = {{"500000000001", "1"}, {"500000000002", "2"}, {"500000000003", "0"}};
    }
    void TearDown() override { RemindManager::release(); }

    Player player;
    RemindManager* remind = nullptr;
};

}  // namespace

TEST_F(RemindTest, AnUnwornPieceForAFreeSlotMarksTheFirstCompanionThatLacksIt)
{
    player.equipment = {{"500000000001", "1"}, {"500000000001", "3"}, {"500000000002", "2"}, {"0", "2"}};
    EXPECT_EQ(remind->isShowPointOfEquip(), 1);
    player.equipment.back().slotType = "3";  // only slot 3 in the bag: the first companion wears one
    EXPECT_EQ(remind->isShowPointOfEquip(), 2);
    player.equipment = {{"500000000001", "1"}, {"500000000001", "2"}, {"500000000001", "3"},
                        {"500000000002", "1"}, {"500000000002", "2"}, {"500000000002", "3"},
                        {"0", "1"}};
    EXPECT_EQ(remind->isShowPointOfEquip(), 0);  // three pieces each: whatever the bag holds
    player.equipment.pop_back();
    EXPECT_EQ(remind->isShowPointOfEquip(), 0);
}

TEST_F(RemindTest, MagicItemsNeverOfferedOrAlreadyWornMakeNoDot)
{
    player.magic = {{"0", "20001"}, {"0", "20002"}};
    EXPECT_EQ(remind->isShowPointOfMagicWeapon(), 0);
    player.magic.push_back({"500000000001", "20005"});
    player.magic.push_back({"0", "20005"});
    EXPECT_EQ(remind->isShowPointOfMagicWeapon(), 2);  // the first companion wears that item already
    player.magic.push_back({"0", "20006"});
    EXPECT_EQ(remind->isShowPointOfMagicWeapon(), 1);
}

TEST_F(RemindTest, MountsRoomAndTheCombinedCheck)
{
    player.mounts = {{"500000000002"}};
    EXPECT_EQ(remind->isShowPointOfHorse(), 0);
    player.mounts.push_back({"0"});
    EXPECT_EQ(remind->isShowPointOfHorse(), 1);  // the first without a mount, in stored order

    // Three in the lineup at a level that allows three: no room.
    player.lineup.push_back({"500000000004", "3"});
    player.level = 5;
    EXPECT_EQ(remind->isAddNPC(), 0);
    player.level = 60;
    EXPECT_EQ(remind->isAddNPC(), 3);

    // Equipment first, then magic items, mounts and room, in that order.
    player.equipment = {{"0", "1"}};
    EXPECT_EQ(remind->isShowPointOfRenwu(), 1);
    player.equipment.clear();
    player.mounts = {{"500000000001"}, {"0"}};
    EXPECT_EQ(remind->isShowPointOfRenwu(), 2);
    player.mounts = {{"500000000001"}, {"500000000002"}, {"500000000004"}};
    EXPECT_EQ(remind->isShowPointOfRenwu(), 3);
    player.companions.pop_back();
    EXPECT_EQ(remind->isShowPointOfRenwu(), 0);
}

TEST_F(RemindTest, MailsUnreadOrWithAttachmentsCountOnce)
{
    player.mails = {{"0", false}, {"1", true}, {"1", false}, {"0", true}};
    EXPECT_EQ(remind->isHaveMailAward(), 3);
    player.mails.clear();
    EXPECT_EQ(remind->isHaveMailAward(), 0);
}

TEST_F(RemindTest, WithoutTheModelEveryDotIsOffAndTheBitSetStartsAtZero)
{
    RemindManager::release();
    RemindManager* fresh = RemindManager::getInstance();
    EXPECT_EQ(fresh->getUnOpitionStatus(), 0);
    EXPECT_EQ(fresh->isShowPointOfRenwu(), 0);
    EXPECT_EQ(fresh->isHaveMailAward(), 0);
    fresh->setUnOpitionStatus(1 | 16);
    EXPECT_EQ(fresh->getUnOpitionStatus() & 16, 16);
}
