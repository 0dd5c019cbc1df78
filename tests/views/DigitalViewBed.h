#pragma once
// The bench of the digital and receiver view tests: the form registry in virtual time, the
// control library as built registered for the test's own user, the zone under a TZ of the
// test's choosing, regional formats in a folder of the test's own, and a hub double: the
// fields the views read are whatever the test puts in `hub`.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>
#include <string>

#include "core/CivilTime.h"
#include "platform/component/ComponentRegistry.h"
#include "platform/regional/RegionalFormats.h"
#include "platform/timezone/TimeZoneService.h"
#include "segment/SevenSegmentApi.h"
#include "support/FormTestBed.h"
#include "support/ScopedTz.h"
#include "views/HubFields.h"
#include "views/SevenSegmentDigit.h"

namespace tolvane::viewstest {

inline std::string lumivexPath() {
    return std::string(TOLVANE_BINARY_DIR) + "/Lumivex.ocx";
}

inline void registerLumivex(bool unregister = false) {
    platform::component::ErrorInfo error;
    ASSERT_EQ(platform::component::RegisterLibrary(lumivexPath(), unregister, &error),
              platform::component::result::kOk)
        << error.description;
}

class DigitalViewBed {
  public:
    explicit DigitalViewBed(const char* tz = "CET-1CEST,M3.5.0,M10.5.0/3")
        : tz_(tz),
          regional(platform::RegionalFormats::defaultPath(),
                   platform::RegionalFormats::Formats{"dd/MM/yyyy", "dddd, d MMMM yyyy", "HH:mm:ss",
                                                      '.', "AM", "PM"}),
          zones(bed.clock) {
        bed.services.regional = &regional;
        bed.services.timeZones = &zones;
        bed.forms.state<views::HubFieldSource>().read = [this](ui::Forms&) { return hub; };
    }
    ~DigitalViewBed() {
        bed.forms.setQuitWhenLastUnloaded(false);
        for (ui::Form* f : bed.forms.loaded()) bed.forms.unload(*f, ui::vbFormCode);
    }

    // Puts the PC clock at a local time of 15 March 2024 (standard time in CET).
    void at(int hour, int minute, int second, int ms = 0) {
        bed.clock.setLocalNow(CivilTime{2024, 3, 15, hour, minute, second, ms});
    }

  private:
    test::ScopedTz tz_;

  public:
    platform::RegionalFormats regional;  // outlives the registry, which unsubscribes last
    test::FormTestBed bed;
    platform::LinuxTimeZones zones;
    views::HubFields hub;
};

// A property of a placed digit as the control itself reports it, late-bound (a colour or a
// 16-bit number, widened).
inline std::int32_t digitProperty(views::SevenSegmentDigit& d, platform::component::DispId id) {
    platform::component::Variant v;
    platform::component::ErrorInfo error;
    EXPECT_EQ(d.host().Get(id, &v, &error), platform::component::result::kOk) << error.description;
    std::int32_t out = -1;
    EXPECT_EQ(v.toInt32(&out), platform::component::result::kOk);
    return out;
}

// The number of pixels of one colour (0xRRGGBB) within r.
inline int countPixels(const QImage& img, const QRect& r, QRgb rgb) {
    int n = 0;
    const QRect in = r.intersected(img.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) ++n;
    return n;
}

}  // namespace tolvane::viewstest
