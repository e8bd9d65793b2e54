#pragma once
// The stand-in world's item replies: the server keeps the player's bag,
// equipment and magic items, answers every item command with the reply the
// client's item handlers read, and sends the state pushes that bring what
// changed into the model ("ItemGet" for item stacks gained, "UpdateEquip"
// and "DataUpdateMagic" for changed pieces and magic items).

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/StandInGameServer.h"

namespace standin {

class StandInItems {
public:
    struct Stack {
        int64_t typeId = 0;
        int count = 0;
    };
    struct Piece {
        int64_t typeId = 0;
        int slot = 1;  // equipment type 1..3 (the decompose tabs)
        int64_t wearer = 0;
        int level = 1;
        int attack = 0;   // main stat: the first positive of attack, defense
        int defense = 0;
        int battlePower = 0;
        int quality = 0;  // the kind's quality: what dismantling it gives
    };
    struct MagicItem {
        int64_t typeId = 0;
        int64_t wearer = 0;
        int part = 0;
        int level = 1;
        int exp = 0;
        int quality = 0;  // the kind's quality: what feeding it gives and the automatic bounds
    };
    // What opening one chest of a type gives: an item type and count.
    struct Loot {
        int64_t typeId = 0;
        int count = 0;
    };

    // Message type ids of the frames sent here.
    enum : int {
        kEquipEquip = 6,
        kMagicEquip = 7,
        kLvUpEquip = 10,
        kDataLevelUpMagic = 11,
        kItemGet = 18,
        kItemUse = 61,
        kUpdateEquip = 261,
        kDataUpdateMagic = 262,
        kDessembleEquip = 501,
        kDessembleMagic = 503,
        kTypeOneDessembleEquip = 1246,
    };

    // The world's state; set it up before install, or under lock() after.
    std::map<int64_t, Stack> items;
    std::map<int64_t, Piece> pieces;
    std::map<int64_t, MagicItem> magics;
    // Chest type → what one opening gives; chest type → key item type.
    std::map<int64_t, Loot> loot;
    std::map<int64_t, int64_t> keys;
    // Feeding: a level needs 100 × level experience in all; levels stop here.
    int magicLevelCap = 10;
    // What dismantling gives: this item type, two per piece, one per magic item.
    int64_t dismantleAward = 40019;
    // Item id given to a stack the player did not have yet.
    int64_t nextItemId = 90001;

    using Steps = std::vector<StandInGameServer::Step>;
    // The item commands: "UseItem", "UseItemInBatch", "Equip", "EquipMagic",
    // "LvUpEquip", "DessembleEquip" (its three forms), "DessembleMagic",
    // "LvUpMagic" and "LvUpMagicAll".
    static const char* const kVerbs[9];
    // Answers them from this state. This object must outlive the server's use of it.
    void install(StandInGameServer& server);
    // One command (its verb and the words after it) answered from the state,
    // changing it; the caller holds the lock when the state is shared. For a
    // world that keeps each player's state elsewhere.
    Steps answer(const std::string& verb, const std::vector<std::string>& words);

    // Wire records of the state, for the login lists.
    Vx::Protocol::Item itemRecord(int64_t id) const;
    Vx::Protocol::Equip pieceRecord(int64_t id) const;
    Vx::Protocol::Magic magicRecord(int64_t id) const;
    // "AllItem", "AllMagic" (the equipment) and "AllEquip" (the magic items)
    // of the whole state, pushed now.
    void pushAll(StandInGameServer& server);

    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(m_mutex); }

    // Appends an item award (kind 7) of `count` of a type.
    static void addItemAward(google::protobuf::RepeatedPtrField<Vx::Protocol::Award>* awards, int64_t typeId,
                             int count);

private:
    Steps useItem(int64_t id, int times);
    Steps equip(int64_t wearer, int64_t pieceId);
    Steps equipMagic(int64_t wearer, int64_t magicId, int part);
    Steps levelUpPiece(int64_t id, int times);
    Steps dismantlePieces(const std::vector<int64_t>& ids, bool batch);
    Steps dismantleMagic(int64_t id);
    // Feeds the materials (ids, or with `bound` every unworn item of that
    // quality or lower) into the target.
    Steps feedMagic(int64_t target, std::vector<int64_t> materials, int bound);
    // Adds `count` of a type to the bag; the "ItemGet" push of its stack.
    StandInGameServer::Step gain(int64_t typeId, int count);

    std::mutex m_mutex;
};

}  // namespace standin
