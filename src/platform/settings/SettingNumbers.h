#pragma once
#include <string>

namespace tolvane::platform {

class IniStore;

// A stored value read as a whole number, the way every numeric reader of the settings reads
// it: the text's leading numeric part with "." as the decimal point, rounded to the nearest
// whole number (a half to the even neighbour) and held within the int range; an absent,
// empty or non-numeric value reads 0 (or def's reading when the value is absent).
int readNumber(const IniStore& store, const std::string& section, const std::string& key,
               const std::string& def = "0");

// The same reading of one text.
int wholeNumberOf(const std::string& text);

}  // namespace tolvane::platform
