#pragma once
// The stand-in world's shop records that a test builds replies from.

namespace Vx {
namespace Protocol {
class SaleList;
}  // namespace Protocol
}  // namespace Vx

namespace standin {

struct WorldCharacter;
struct WorldState;

// The timed sale as a hero sees it ("DataSaleList", type 341): the seconds
// left, and while it runs the world's entries with the pieces left and his
// quota (ShopReplies.cpp).
Vx::Protocol::SaleList worldSaleList(const WorldState& state, const WorldCharacter& hero);

}  // namespace standin
