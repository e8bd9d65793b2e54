#include "tests/support/game/StandInSects.h"

#include <utility>

#include "Classes/main/protocol/Morvane.pb.h"

namespace marmot {
namespace test {

namespace {

// The order here is the order names() returns. The ids have a gap (1211 is followed by 1213), so
// an id cannot be worked out from a row's position.
const std::pair<const char*, int> kSects[] = {
    {"DataSelectSect", 1200},         {"DataChangeSect", 1201},
    {"DataChangeTempleMap", 1202},    {"DataClearChangeTempleMapTime", 1203},
    {"DataGetTempleListOfMap", 1204}, {"DataGetSectItemList", 1205},
    {"DataBuySectItem", 1206},        {"DataTakeSectTitleAward", 1207},
    {"DataTakeSectCreditAward", 1208}, {"DataGetSectRankInfo", 1209},
    {"DataGetSectAllJobInfo", 1210},  {"DataAttackTemple", 1211},
    {"DataBuyTaoFaLing", 1213},       {"DataGetMapTempleCount", 1214},
    {"DataSectAttackReportList", 1215}, {"DataSectStrikeback", 1216},
    {"DataSectViewTeam", 1217},       {"DataAttackTempleNeedRefresh", 1218},
    {"DataSectStrikebackResult", 1219}, {"DataSectTempleReturnToBase", 1220},
};

}  // namespace

const std::vector<std::string>& StandInSects::names()
{
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        for (const auto& row : kSects) out.push_back(row.first);
        return out;
    }();
    return all;
}

int StandInSects::typeOf(const std::string& name)
{
    for (const auto& row : kSects)
        if (name == row.first) return row.second;
    // No row uses 0, so it can stand for an unknown name, and push() relies on that.
    return 0;
}

bool StandInSects::push(standin::StandInGameServer& server, const std::string& name, const google::protobuf::MessageLite& body)
{
    // The partial form does not insist on required fields, so a test can send an incomplete
    // message.
    return push(server, name, body.SerializePartialAsString());
}

bool StandInSects::push(standin::StandInGameServer& server, const std::string& name, std::string body)
{
    const int type = typeOf(name);
    if (type == 0) return false;
    server.push(type, std::move(body));
    return true;
}

// Only the id, name, map and feats vary; the rest are fixed sample values, so tests that compare
// them depend on these literals.
Vx::Protocol::CharacterSectInfo StandInSects::temple(long long id, const std::string& name, int map, long long feats)
{
    Vx::Protocol::CharacterSectInfo info;
    info.set_id(id);
    info.set_name(name);
    info.set_lv(30);
    info.set_templelv(5);
    info.set_mapoftemple(map);
    info.set_secttype(1);
    info.set_sectfeats(feats);
    info.set_sectjob("长老");
    info.set_servername("一区");
    info.set_serverid(1);
    return info;
}

}  // namespace test
}  // namespace marmot
