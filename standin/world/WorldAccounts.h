#pragma once
// Who may sign in to the world: the forms of its three kinds of account
// names, its passwords and the hold after wrong ones.
//
// - A game account: a name and a password of 6 to 16 ASCII letters or
//   digits (the registration screen's own rule), signed in with the password.
// - A guest: "guest-" and ten random letters or digits, with a random
//   password the client keeps; signed in with it.
// - A channel user: the channel type, "_" and the channel service's user id,
//   as the client's channel glue sends them ("12_abc"); the check carries no
//   proof, so the id is trusted as such and nothing else is.
// The three forms cannot meet: a game account's name has no "-" nor "_", a
// channel id starts with a digit and has a "_".
//
// Passwords are kept as salted scrypt hashes ("scrypt:<log2 N>:<r>:<p>:
// <salt>:<key>", hexadecimal), never in the clear, and compared in constant
// time. Neither a password nor a hash is ever logged.

#include <string>

namespace standin {

struct WorldAccount;

// scrypt's cost as log2 of N, with r = 8 and p = 1: 16 MB and some tens of
// milliseconds a hash, the interactive level.
constexpr int kWorldPasswordCost = 14;
// Wrong passwords in a row that hold an account's sign-ins, and for how long
// (seconds on the world's clock).
constexpr int kWorldWrongPasswords = 5;
constexpr long long kWorldPasswordHold = 60;

// The cost new hashes are made at (kWorldPasswordCost). The fuzz targets
// lower it: each of their runs makes worlds and accounts by the hundred.
// A hash keeps its own cost, so one made at any cost is checked at it.
void setWorldPasswordCost(int log2N);
int worldPasswordCost();

// A name or password of a game account: 6 to 16 ASCII letters or digits.
bool worldAccountWord(const std::string& text);
// A channel user's id as the client sends it: the channel type (1 to 10
// digits), "_", and the service's id of 1 to 32 letters, digits, CJK
// ideographs or "_", "-", ".", "@".
bool worldChannelId(const std::string& text);
// A new guest's name and password: random, from the system's randomness.
std::string newWorldGuestName();
std::string newWorldGuestPassword();

// The salted hash of `password` at the cost set.
std::string worldPasswordHash(const std::string& password);
// Whether `password` is the one `kept` is the hash of; false for anything
// `kept` that is not a hash this world makes (empty, damaged, too costly).
bool worldPasswordMatches(const std::string& kept, const std::string& password);

// A sign-in or registration password as the client sends it: rotated on the
// service's ring by the shift of the request's timestamp (its seconds modulo
// 30, plus 10). A character the ring does not hold (the client sends one
// symbol for any character that is not a letter or digit) comes back as a
// space, which no kept password holds.
std::string worldUnrotatedPassword(const std::string& rotated, const std::string& timestamp);

// Whether the account's sign-ins are held at `now` (seconds on the world's
// clock): kWorldWrongPasswords wrong passwords in a row hold them for
// kWorldPasswordHold.
bool worldSignInHeld(const WorldAccount& account, long long now);
// Counts a password tried on the account: a right one clears the count; the
// last wrong one of a row holds the account's sign-ins from `now`, and the
// count starts again.
void worldPasswordTried(WorldAccount& account, bool right, long long now);

// An account as a store of an older world kept it, moved in: a guest's
// password kept in the clear is hashed; an account without a password whose
// name is a channel id (made by the channel check before it kept kinds
// apart) is a channel user's. A game account such a world registered kept
// no password of its owner's: it took any at the sign-in, kept none at the
// registration, and one kept in the clear was that of the guest bound to
// it. Such an account keeps no password (a clear one is dropped), and its
// first sign-in with a password by the registration's rule sets it
// (AccountReplies.cpp). Called wherever an account is read from a store.
void worldMoveInAccount(WorldAccount& account);

}  // namespace standin
