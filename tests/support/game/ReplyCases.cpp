#include "tests/support/game/ReplyCases.h"

#include <functional>

#include "Classes/main/protocol/Morvane.pb.h"
#include "tests/support/game/ReplyRoad.h"
#include "tests/support/game/ReplySchema.h"

namespace marmot {
namespace test {

namespace P = Vx::Protocol;

namespace {

// Wire form by hand, for values the generated setters refuse (a kind outside
// its enumeration): a field of a number and wire type.
std::string wireField(int number, int wireType, const std::string& value)
{
    std::string out = wireVarint(static_cast<uint64_t>(number) << 3 | static_cast<uint64_t>(wireType));
    if (wireType == 2) out += wireVarint(value.size());
    return out + value;
}

// The valid body of `typeId` as `Message`, with at least `least` records in
// the list `count` reads (the schema's filled body, which holds two, when
// the valid one has fewer), changed by `change`. A list with one damaged
// record asks for two, so that one good record is left.
template <typename Message>
std::string changed(const ReplyRoad& road, int typeId, const std::function<int(const Message&)>& count,
                    const std::function<void(Message&)>& change, int least = 1)
{
    Message message;
    message.ParsePartialFromString(road.validBody(typeId));
    if (count(message) < least) {
        message.Clear();
        message.ParsePartialFromString(ReplySchema::shared().filled(ReplySchema::messageOfType(typeId)));
    }
    change(message);
    return message.SerializePartialAsString();
}

// The valid body of `typeId` as `Message` changed by `change`: a reply
// without some of its own fields, or with one out of its range.
template <typename Message>
std::string without(const ReplyRoad& road, int typeId, const std::function<void(Message&)>& change)
{
    return changed<Message>(road, typeId, [](const Message&) { return 1; }, change);
}

// A name one character past the most a name holds (255).
std::string pastANamesLimit()
{
    std::string name;
    for (int i = 0; i < 256; ++i) name += "侠";
    return name;
}

// A name of the most characters a name holds (255), and one of emoji (no
// font of the client's has them).
std::string atANamesLimit()
{
    std::string name;
    for (int i = 0; i < 255; ++i) name += "侠";
    return name;
}
std::string ofEmoji()
{
    return "\U0001F600\U0001F525\U0001F468\u200D\U0001F469\u200D\U0001F467";
}

// A chat line of another player, as the server sends one.
P::Speak chatLine()
{
    P::Speak line;
    line.set_speakerid(7001);
    line.set_speakername("江临风");
    line.set_content("有人组队吗");
    line.set_time(1700000000);
    line.set_channel(P::SpeakChannel(1));
    line.set_speakertypeid(10001);
    line.set_viplevel(2);
    line.set_vipexp(0);
    return line;
}

// One tier's entries: (kind, id, count) each, the kinds written as raw
// numbers, so a kind outside the enumeration goes out as a newer server
// writes it.
struct Entry {
    int kind;
    int64_t id;
    int count;
};
std::string tier(const std::vector<Entry>& entries)
{
    std::string out;
    for (const Entry& e : entries) out += wireField(1, 0, wireVarint(static_cast<uint64_t>(e.id)));
    for (const Entry& e : entries) out += wireField(2, 0, wireVarint(static_cast<uint64_t>(e.count)));
    for (const Entry& e : entries) out += wireField(3, 0, wireVarint(static_cast<uint64_t>(e.kind)));
    return out;
}

// Two tiers: the first with an entry of kind 99 (no kind of the client's)
// before equipment 30001, the second an item.
std::string tiersWithANewKind(int listField, int dollarField, int takenField)
{
    std::string out;
    for (int dollar : {100, 500}) out += wireField(dollarField, 0, wireVarint(static_cast<uint64_t>(dollar)));
    for (int i = 0; i < 2; ++i) out += wireField(takenField, 0, wireVarint(0));
    out += wireField(listField, 2, tier({{99, 40001, 100}, {5, 30001, 1}}));
    out += wireField(listField, 2, tier({{7, 40002, 5}}));
    return out;
}

}  // namespace

std::vector<ReplyCase> replyCases(const ReplyRoad& road)
{
    std::vector<ReplyCase> cases;
    auto add = [&cases](const char* name, int typeId, const std::string& body) {
        cases.push_back({name, typeId, body});
    };

    // Campaign records: the scene alone (no current level, no sweep time, no
    // records), a record without its stars, the reply without its current
    // level, and a record without its level.
    {
        P::GetLevelRecords records;
        records.set_currentsceneid(1);
        add("level-records-scene-only", 51, records.SerializePartialAsString());
        records.set_currentlevelid(50002);
        records.set_nextsweeptime(0);
        P::LevelRecord* won = records.add_recordlist();
        won->set_levelid(50001);
        won->set_star(3);
        won->set_attackcounttoday(1);
        P::LevelRecord* starless = records.add_recordlist();
        starless->set_levelid(50002);
        starless->set_attackcounttoday(0);
        add("level-records-record-without-stars", 51, records.SerializePartialAsString());

        P::GetLevelRecords twoWon;
        twoWon.set_currentsceneid(1);
        twoWon.set_nextsweeptime(0);
        for (const auto& r : {std::make_pair(50001, 3), std::make_pair(50002, 2)}) {
            P::LevelRecord* record = twoWon.add_recordlist();
            record->set_levelid(r.first);
            record->set_star(r.second);
            record->set_attackcounttoday(1);
        }
        add("level-records-without-current-level", 51, twoWon.SerializePartialAsString());
        twoWon.set_currentlevelid(50003);
        twoWon.mutable_recordlist(1)->clear_levelid();
        add("level-records-record-without-level", 51, twoWon.SerializePartialAsString());
    }
    // Hero creation: an error code past the client's table (0 to 3).
    add("create-character-error-4", 16, wireField(101, 0, wireVarint(4)));
    // Award tiers whose first entry is of a kind the client does not know.
    add("top-up-tiers-new-kind", 347,
        wireField(1, 0, wireVarint(3600)) + wireField(2, 0, wireVarint(300)) + tiersWithANewKind(6, 4, 5));
    add("spending-tiers-new-kind", 354,
        wireField(1, 0, wireVarint(3600)) + wireField(2, 0, wireVarint(300)) + tiersWithANewKind(5, 3, 4));

    // Whole lists with a record that lacks what names it.
    add("mails-one-without-id", 23,
        changed<P::GetMails>(road, 23, [](const P::GetMails& m) { return m.maillist_size(); },
                             [](P::GetMails& m) { m.mutable_maillist(0)->clear_id(); }, 2));
    add("friends-one-without-id", 26,
        changed<P::GetFriends>(road, 26, [](const P::GetFriends& m) { return m.friendlist_size(); },
                               [](P::GetFriends& m) { m.mutable_friendlist(0)->clear_id(); }, 2));
    add("announcements-one-without-subject", 31,
        changed<P::AllAnnouncements>(road, 31,
                                     [](const P::AllAnnouncements& m) { return m.announcementlist_size(); },
                                     [](P::AllAnnouncements& m) { m.mutable_announcementlist(0)->clear_subject(); }, 2));
    add("arena-opponent-without-id", 20,
        changed<P::MyArenaData>(road, 20, [](const P::MyArenaData& m) { return m.canchallenge_size(); },
                                [](P::MyArenaData& m) { m.mutable_canchallenge(0)->clear_id(); }, 2));
    add("sale-entry-without-id", 341,
        changed<P::SaleList>(road, 341, [](const P::SaleList& m) { return m.items_size(); },
                             [](P::SaleList& m) { m.mutable_items(0)->clear_id(); }, 2));
    add("gem-offer-without-id", 1170,
        changed<P::GemSaleList>(road, 1170, [](const P::GemSaleList& m) { return m.shopitems_size(); },
                                [](P::GemSaleList& m) { m.mutable_shopitems(0)->clear_id(); }, 2));
    add("vip-offer-without-level", 1120,
        changed<P::GetVIPShopItems>(road, 1120, [](const P::GetVIPShopItems& m) { return m.itemlist_size(); },
                                    [](P::GetVIPShopItems& m) { m.mutable_itemlist(0)->clear_viplv(); }, 2));
    add("treasure-rule-without-index", 1161,
        changed<P::GetTreasureAwardsList>(road, 1161,
                                          [](const P::GetTreasureAwardsList& m) { return m.rules_size(); },
                                          [](P::GetTreasureAwardsList& m) { m.mutable_rules(0)->clear_index(); }, 2));
    add("sect-shop-item-without-index", 1205,
        changed<P::GetSectShopItemList>(road, 1205,
                                        [](const P::GetSectShopItemList& m) { return m.shopitems_size(); },
                                        [](P::GetSectShopItemList& m) { m.mutable_shopitems(0)->clear_index(); }, 2));
    add("lord-without-id", 311,
        changed<P::GetGhostLordList>(road, 311, [](const P::GetGhostLordList& m) { return m.mylordlist_size(); },
                                     [](P::GetGhostLordList& m) { m.mutable_mylordlist(0)->clear_lordid(); }, 2));
    add("temple-believer-without-id", 221,
        changed<P::GhostStatus>(road, 221, [](const P::GhostStatus& m) { return m.friendlist_size(); },
                                [](P::GhostStatus& m) { m.mutable_friendlist(0)->clear_id(); }, 2));

    // The login's whole lists with one bad record each: a companion (not the
    // hero) without its id, an item without its type, a mail whose send time
    // comes as text (another message's bytes).
    add("companions-one-without-id", 401,
        changed<P::AllNpc>(road, 401, [](const P::AllNpc& m) { return m.npclist_size(); },
                           [](P::AllNpc& m) {
                               for (P::Npc& npc : *m.mutable_npclist()) {
                                   if (npc.ismain()) continue;
                                   npc.clear_id();
                                   break;
                               }
                           }, 2));
    add("items-one-without-type", 406,
        changed<P::AllItem>(road, 406, [](const P::AllItem& m) { return m.itemlist_size(); },
                            [](P::AllItem& m) { m.mutable_itemlist(0)->clear_typeid_(); }, 2));
    add("mails-one-in-another-form", 23,
        changed<P::GetMails>(road, 23, [](const P::GetMails& m) { return m.maillist_size(); },
                             [](P::GetMails& m) {
                                 P::Mail* mail = m.mutable_maillist(0);
                                 mail->clear_sendtime();
                                 mail->mutable_unknown_fields()->append(
                                     wireField(P::Mail::kSendtimeFieldNumber, 2, "yesterday"));
                             }, 2));

    // Replies with records that lack the player's own figures: the records
    // are taken, the figures he holds kept.
    add("arena-without-own-figures", 20, without<P::MyArenaData>(road, 20, [](P::MyArenaData& m) {
            m.clear_myrank();
            m.clear_lefttimes();
            m.clear_buytimes();
            m.clear_arenapoints();
            m.clear_arenaawardactivated();
            m.clear_arenaawardtookstatus();
            m.clear_yesterdayarenarank();
        }));
    add("arena-exchange-without-points", 102,
        without<P::ConvertPoints>(road, 102, [](P::ConvertPoints& m) { m.clear_remainingpoints(); }));
    add("ten-challenges-without-points", 1245,
        without<P::AreaWeakList>(road, 1245, [](P::AreaWeakList& m) { m.clear_areapoint(); }));
    add("lords-without-own-figures", 311, without<P::GetGhostLordList>(road, 311, [](P::GetGhostLordList& m) {
            m.clear_todaysummonlordremainingcount();
            m.clear_cooldowntime();
        }));
    add("gem-shop-without-own-figures", 1170, without<P::GemSaleList>(road, 1170, [](P::GemSaleList& m) {
            m.clear_gemcount();
            m.clear_remainingseconds();
        }));
    add("sect-shop-without-feats", 1205,
        without<P::GetSectShopItemList>(road, 1205, [](P::GetSectShopItemList& m) { m.clear_nowfeats(); }));
    add("top-up-tiers-without-own-figures", 347, without<P::TopUpAwardList>(road, 347, [](P::TopUpAwardList& m) {
            m.clear_remainingseconds();
            m.clear_toppedup();
        }));
    add("spending-tiers-without-own-figures", 354,
        without<P::ConsumptionAwardList>(road, 354, [](P::ConsumptionAwardList& m) {
            m.clear_remainingseconds();
            m.clear_consumeddollar();
        }));
    add("top-spenders-without-own-figures", 355,
        without<P::TopConsumptionList>(road, 355, [](P::TopConsumptionList& m) {
            m.clear_remainingseconds();
            m.clear_consumeddollar();
        }));
    add("sale-list-without-its-time", 341,
        without<P::SaleList>(road, 341, [](P::SaleList& m) { m.clear_saleremainingseconds(); }));
    add("treasure-rules-without-their-time", 1161,
        without<P::GetTreasureAwardsList>(road, 1161, [](P::GetTreasureAwardsList& m) { m.clear_remainingseconds(); }));
    add("once-top-ups-without-their-time", 1102,
        without<P::GetAllOnceTopUpAwards>(road, 1102, [](P::GetAllOnceTopUpAwards& m) { m.clear_remainingseconds(); }));
    add("collection-goals-without-their-time", 343,
        without<P::CollectionAchievementStatus>(road, 343,
                                                [](P::CollectionAchievementStatus& m) { m.clear_remainingseconds(); }));
    add("tower-status-without-own-figures", 112, without<P::LiudaoStatus>(road, 112, [](P::LiudaoStatus& m) {
            m.clear_allstars();
            m.clear_remainingstars();
            m.clear_buffattack();
            m.clear_buffdefense();
            m.clear_buffhp();
            m.clear_buffmagic();
            m.clear_revivetime();
        }));
    add("tower-attack-without-own-figures", 113, without<P::AttackLiudao>(road, 113, [](P::AttackLiudao& m) {
            m.clear_remainingrevivetime();
            m.clear_currentstars();
            m.clear_remainingstars();
        }));
    add("newcomer-awards-without-login-days", 1110,
        without<P::GetNewcomerAwardList>(road, 1110, [](P::GetNewcomerAwardList& m) { m.clear_logindaycount(); }));
    add("worship-without-own-figures", 271, without<P::FenbaoStatus>(road, 271, [](P::FenbaoStatus& m) {
            m.clear_totaldays();
            m.clear_accdays();
            m.clear_canfenbao();
        }));
    add("sect-ranks-without-refresh-date", 1209,
        without<P::GetSectRankInfo>(road, 1209, [](P::GetSectRankInfo& m) { m.clear_nextrefreshdate(); }));
    add("sect-jobs-without-refresh-date", 1210,
        without<P::GetSectAllJobInfo>(road, 1210, [](P::GetSectAllJobInfo& m) { m.clear_nextrefreshdate(); }));
    add("debate-without-own-figures", 461, without<P::LundaoStatus>(road, 461, [](P::LundaoStatus& m) {
            m.mutable_fightstatus()->clear_ganwutoday();
            m.mutable_fightstatus()->clear_jinxianlingcount();
        }));
    add("temple-ranks-without-own-figures", 217, without<P::TempleRanks>(road, 217, [](P::TempleRanks& m) {
            m.clear_remainingseconds();
            m.clear_addbeliever();
            m.clear_hastakenaward();
            m.clear_awardbelievernum();
        }));

    // Records that cannot be shown as the screens show them: a chat line
    // whose text comes in another wire type; one without its speaker's id
    // (kept, the id read as 0);
    // the player's own name past a name's limit; arena ranks below 1, an
    // opponent's name past the limit; a sale price and a top-up good's price
    // below 0. And chat lines the chat keeps under a stand-in name: one
    // whose speaker's name is one character past the limit, one without it.
    {
        P::Speak line = chatLine();
        line.clear_content();
        line.mutable_unknown_fields()->append(wireField(P::Speak::kContentFieldNumber, 0, wireVarint(7)));
        add("chat-text-in-another-form", 30, line.SerializePartialAsString());
        line = chatLine();
        line.clear_speakerid();
        add("chat-without-speaker", 30, line.SerializePartialAsString());
        line = chatLine();
        line.set_speakername(pastANamesLimit());
        add("chat-speaker-name-256-characters", 30, line.SerializePartialAsString());
        line = chatLine();
        line.clear_speakername();
        add("chat-without-speaker-name", 30, line.SerializePartialAsString());
        line = chatLine();
        line.set_speakername(atANamesLimit());
        add("chat-speaker-name-255-characters", 30, line.SerializePartialAsString());
        line = chatLine();
        line.set_speakername(ofEmoji());
        add("chat-speaker-name-of-emoji", 30, line.SerializePartialAsString());
    }
    add("arena-ranks-minus-3", 20,
        changed<P::MyArenaData>(road, 20, [](const P::MyArenaData& m) { return m.canchallenge_size(); },
                                [](P::MyArenaData& m) {
                                    m.set_myrank(-3);
                                    m.mutable_canchallenge(0)->set_rank(-3);
                                }, 2));
    add("character-name-256-characters", 8,
        without<P::UpdateCharacterProperty>(road, 8, [](P::UpdateCharacterProperty& m) {
            m.mutable_character()->set_name(pastANamesLimit());
        }));
    add("arena-opponent-name-256-characters", 20,
        changed<P::MyArenaData>(road, 20, [](const P::MyArenaData& m) { return m.canchallenge_size(); },
                                [](P::MyArenaData& m) { m.mutable_canchallenge(0)->set_name(pastANamesLimit()); }, 2));
    add("sale-entry-price-minus-5", 341,
        changed<P::SaleList>(road, 341, [](const P::SaleList& m) { return m.items_size(); },
                             [](P::SaleList& m) { m.mutable_items(0)->set_dollar(-5); }, 2));
    add("top-up-good-price-minus-5", 1225,
        changed<P::TopUpGoodList>(road, 1225, [](const P::TopUpGoodList& m) { return m.goods_size(); },
                                  [](P::TopUpGoodList& m) { m.mutable_goods(0)->set_price(-5); }, 2));
    add("top-up-good-ingots-minus-5", 1225,
        changed<P::TopUpGoodList>(road, 1225, [](const P::TopUpGoodList& m) { return m.goods_size(); },
                                  [](P::TopUpGoodList& m) { m.mutable_goods(0)->set_dollar(-5); }, 2));
    // Records at the edges a row shows whole: a free sale entry, names at
    // the limit and of emoji.
    add("sale-entry-price-0", 341,
        changed<P::SaleList>(road, 341, [](const P::SaleList& m) { return m.items_size(); },
                             [](P::SaleList& m) {
                                 m.mutable_items(0)->set_dollar(0);
                                 m.mutable_items(0)->set_coin(0);
                             }));
    add("arena-opponent-name-255-characters", 20,
        changed<P::MyArenaData>(road, 20, [](const P::MyArenaData& m) { return m.canchallenge_size(); },
                                [](P::MyArenaData& m) { m.mutable_canchallenge(0)->set_name(atANamesLimit()); }));
    add("friends-name-255-characters", 26,
        changed<P::GetFriends>(road, 26, [](const P::GetFriends& m) { return m.friendlist_size(); },
                               [](P::GetFriends& m) { m.mutable_friendlist(0)->set_name(atANamesLimit()); }));
    add("arena-opponent-name-of-emoji", 20,
        changed<P::MyArenaData>(road, 20, [](const P::MyArenaData& m) { return m.canchallenge_size(); },
                                [](P::MyArenaData& m) { m.mutable_canchallenge(0)->set_name(ofEmoji()); }));

    // Figures past the ends of their range.
    add("arena-rank-123456", 20,
        changed<P::MyArenaData>(road, 20, [](const P::MyArenaData&) { return 1; },
                                [](P::MyArenaData& m) { m.set_myrank(123456); }));
    {
        P::JubaopenStatus bowl;
        bowl.set_level(9);
        bowl.set_coin(-5);
        bowl.set_remainingseconds(60);
        bowl.set_maxlevel(7);
        add("treasure-bowl-past-its-max", 331, bowl.SerializePartialAsString());
    }
    add("sweep-negative-coin-and-experience", 154,
        changed<P::SweepLevel>(road, 154, [](const P::SweepLevel& m) { return m.resultlist_size(); },
                               [](P::SweepLevel& m) {
                                   P::BattleAward* award = m.mutable_resultlist(0)->mutable_battleaward();
                                   award->set_coin(-5);
                                   if (award->npcawards_size() == 0) award->add_npcawards()->set_id(1);
                                   award->mutable_npcawards(0)->set_exp(-3);
                               }));
    add("mounts-magic-minus-5", 404,
        changed<P::AllHorse>(road, 404, [](const P::AllHorse& m) { return m.horselist_size(); },
                             [](P::AllHorse& m) {
                                 for (P::Horse& horse : *m.mutable_horselist()) horse.set_magic(-5);
                             }));
    {
        P::LundaoStatus status;
        status.set_canfight(true);
        status.set_endtime(0);
        status.set_canadmire(true);
        P::OtherPlayer* admired = status.mutable_admiretarget();
        admired->set_actortypeid(10001);
        admired->set_name("丙");
        admired->set_battlepower(100);
        admired->set_level(-3);
        admired->set_actorid(1003);
        P::LundaoFightStatus* fight = status.mutable_fightstatus();
        fight->set_ganwutoday(0);
        fight->set_jinxianlingcount(0);
        for (int position = 1; position <= 4; ++position) {
            P::LundaoPositionStatus* place = fight->add_positions();
            place->set_position(position);
            if (position > 2) continue;
            P::OtherPlayer* player = place->mutable_player();
            player->set_actortypeid(10001);
            player->set_name(position == 1 ? "甲" : "乙");
            player->set_battlepower(100);
            player->set_level(position == 1 ? 0 : -3);
            player->set_actorid(1000 + position);
        }
        add("debate-levels-0-and-minus-3", 461, status.SerializePartialAsString());
    }
    return cases;
}

ReplyCase replyCase(const ReplyRoad& road, const std::string& name)
{
    for (const ReplyCase& c : replyCases(road))
        if (c.name == name) return c;
    return ReplyCase();
}

}  // namespace test
}  // namespace marmot
