#pragma once
// A device family as the number the tables and the listing show. The family is a plain number
// in the catalogue's rows today and a named enumeration tomorrow; this is the one place quarn
// turns it into a number, so either form prints the same.

namespace cli {

template <typename Family>
constexpr int FamilyNumber(Family family) {
    return static_cast<int>(family);
}

}  // namespace cli
