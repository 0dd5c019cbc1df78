#pragma once
// The characters that the Symbol face draws for the printable codes 33 to 126. The face is
// a symbol set: its letters are Greek and several of its signs are mathematical ("a" is
// alpha, "\"" is "for all"), so a text written in it is turned into the Unicode characters
// it shows before any other font draws it.
#include <QChar>

namespace tolvane::views {

// The character drawn for code (33 to 126); a null QChar for any other code, which draws
// nothing.
QChar symbolCharacter(int code);

}  // namespace tolvane::views
