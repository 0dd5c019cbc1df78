/*
 * Finds the date and time separators: a field that is set wins, otherwise the picture is scanned
 * afresh on each call.
 */
#include "core/FormatLocale.h"

#include <cctype>

namespace tolvane {
namespace {

// The first character of a picture that is neither a picture letter nor inside quotes.
char firstSeparator(const std::string& picture, const char* letters, char fallback) {
    bool quoted = false;
    for (char c : picture) {
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
        bool pictureLetter = false;
        for (const char* l = letters; *l; ++l) pictureLetter |= (c == *l);
        // Letters, blanks and quoted text are passed over: "dd-MMM-yyyy" gives '-', "d MMMM yyyy"
        // the fallback.
        if (!pictureLetter && !letter && c != ' ') return c;
    }
    return fallback;
}

}  // namespace

char FormatLocale::effectiveDateSeparator() const {
    return dateSeparator != 0 ? dateSeparator : firstSeparator(shortDate, "dMyg", '/');
}

char FormatLocale::effectiveTimeSeparator() const {
    return timeSeparator != 0 ? timeSeparator : firstSeparator(time, "hHmst", ':');
}

}  // namespace tolvane
