#pragma once
#include <functional>
#include <map>
#include <string>

#include "core/FormatLocale.h"
#include "platform/settings/IniStore.h"

namespace tolvane::platform {

// The user's regional formats: short date, long date and time pictures (Windows-style:
// "dd/MM/yyyy", "dddd, d MMMM yyyy", "HH:mm:ss") and the decimal separator.
//
// They live in a per-user file of ours, $XDG_CONFIG_HOME/TOLVANEGPSTime/regional.ini,
// section [formats]: a value stored there wins; a value not stored comes from the C locale of
// the process (LC_TIME, LC_NUMERIC, read once when the object is made). So the file holds
// exactly the user's (or the program's) changes, and the rest follows the locale.
//
// A change of the short date or time format is persisted and then announced to every
// subscriber (the program's stand-in for the system-wide settings-change broadcast). When the
// file cannot be written, the change still holds for this run (and is reported on standard
// error by the store).
class RegionalFormats {
  public:
    // The four formats as the locale gives them.
    struct Formats {
        std::string shortDate;
        std::string longDate;
        std::string time;
        char decimalSeparator = '.';
        std::string am = "AM";
        std::string pm = "PM";
        friend bool operator==(const Formats&, const Formats&) = default;
    };

    // The file at path (regional.ini beside the settings by default).
    explicit RegionalFormats(std::string path = defaultPath());
    // The same with the locale's formats given (tests).
    RegionalFormats(std::string path, Formats localeFormats);

    static std::string defaultPath();  // IniStore::configDir()/regional.ini

    std::string shortDate() const;
    std::string longDate() const;
    std::string timeFormat() const;
    char decimalSeparator() const;
    // All of them, for the text conversions of core.
    FormatLocale formatLocale() const;

    // Persist the picture and tell every subscriber. False when it could not be persisted
    // (it is in force for this run all the same) or when the picture is empty (refused).
    bool setShortDate(const std::string& picture);
    bool setTimeFormat(const std::string& picture);

    // A subscriber is called after every change; ids are never reused.
    int subscribe(std::function<void()> onChange);
    void unsubscribe(int id);

    // The formats of the process's C locale (LC_TIME, LC_NUMERIC from the environment). The
    // "C"/"POSIX" locale (and C.UTF-8) gives "dd/MM/yyyy", "dddd, dd MMMM yyyy", "HH:mm:ss"
    // and ".", not its American "%m/%d/%y".
    static Formats fromCLocale();
    // A strftime format as a Windows-style picture ("%d/%m/%Y" -> "dd/MM/yyyy", "%r" ->
    // "hh:mm:ss tt"); letters that would be picture letters are quoted, conversions that have
    // no picture (%Z, %j ...) are dropped.
    static std::string pictureFromStrftime(const std::string& format);
    // The formats from the locale's strftime formats: the short date with a four-digit year,
    // a long date in the short date's order of day, month and year.
    static Formats fromLocaleData(const std::string& dateFormat, const std::string& timeFormat,
                                  const std::string& radix, const std::string& am,
                                  const std::string& pm);

  private:
    bool set(const char* key, const std::string& picture);
    std::string value(const char* key, const std::string& fallback) const;
    void notify();

    IniStore store_;
    Formats locale_;
    std::map<std::string, std::string> sessionOnly_;  // changes the file did not take
    std::map<int, std::function<void()>> subscribers_;
    int nextId_ = 1;
};

}  // namespace tolvane::platform
