#include "views/SymbolCodes.h"

#include <array>

namespace tolvane::views {

namespace {

constexpr int kFirst = 33;
constexpr int kLast = 126;

// Codes 33 to 126 in order. Digits and most punctuation are themselves; the letters are
// Greek, capitals and small in the order of the Latin letters they replace; the rest are
// mathematical signs. Code 96 is the bar that extends a radical sign; it has no character of
// its own and takes the private-use point that symbol faces give it.
constexpr std::array<char16_t, kLast - kFirst + 1> kCharacters = {
    u'!',      u'\u2200', u'#',      u'\u2203', u'%',      u'&',      u'\u220B',  // 33-39
    u'(',      u')',      u'\u2217', u'+',      u',',      u'\u2212', u'.',       // 40-46
    u'/',      u'0',      u'1',      u'2',      u'3',      u'4',      u'5',       // 47-53
    u'6',      u'7',      u'8',      u'9',      u':',      u';',      u'<',       // 54-60
    u'=',      u'>',      u'?',      u'\u2245', u'\u0391', u'\u0392', u'\u03A7',  // 61-67
    u'\u0394', u'\u0395', u'\u03A6', u'\u0393', u'\u0397', u'\u0399', u'\u03D1',  // 68-74
    u'\u039A', u'\u039B', u'\u039C', u'\u039D', u'\u039F', u'\u03A0', u'\u0398',  // 75-81
    u'\u03A1', u'\u03A3', u'\u03A4', u'\u03A5', u'\u03C2', u'\u03A9', u'\u039E',  // 82-88
    u'\u03A8', u'\u0396', u'[',      u'\u2234', u']',      u'\u22A5', u'_',       // 89-95
    u'\uF8E5', u'\u03B1', u'\u03B2', u'\u03C7', u'\u03B4', u'\u03B5', u'\u03C6',  // 96-102
    u'\u03B3', u'\u03B7', u'\u03B9', u'\u03D5', u'\u03BA', u'\u03BB', u'\u03BC',  // 103-109
    u'\u03BD', u'\u03BF', u'\u03C0', u'\u03B8', u'\u03C1', u'\u03C3', u'\u03C4',  // 110-116
    u'\u03C5', u'\u03D6', u'\u03C9', u'\u03BE', u'\u03C8', u'\u03B6', u'{',       // 117-123
    u'|',      u'}',      u'\u223C',                                              // 124-126
};

}  // namespace

QChar symbolCharacter(int code) {
    if (code < kFirst || code > kLast) return QChar();
    return QChar(kCharacters[static_cast<std::size_t>(code - kFirst)]);
}

}  // namespace tolvane::views
