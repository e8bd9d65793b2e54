#pragma once
// Replies a server may send half-made or out of range, made from the reply
// road's valid bodies: whole lists with one bad record (one that lacks what
// names it, or carries a field in another wire type), campaign records
// without a field of theirs or of a record, a hero-creation error newer
// than the client's table, award tiers whose kinds the client does not all
// know, figures past the ends of their range, list replies without the
// player's own figures, and records no screen can show as it shows them (a
// chat line's text in another wire type or without its speaker, ranks below
// 1, prices below 0, names past a name's limit). The reply road's tests
// check what the player keeps and sees of each; the replies fuzz target
// starts from them too.

#include <string>
#include <vector>

namespace marmot {
namespace test {

class ReplyRoad;

struct ReplyCase {
    std::string name;  // unique, also the fuzz seed's file name
    int typeId = 0;
    std::string body;
};

// The cases, in a fixed order; `road` gives the valid bodies they start from.
std::vector<ReplyCase> replyCases(const ReplyRoad& road);
// The one of that name; an empty body when there is none.
ReplyCase replyCase(const ReplyRoad& road, const std::string& name);

}  // namespace test
}  // namespace marmot
