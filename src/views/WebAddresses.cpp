/*
 * Builds the map addresses by plain joining, so service must come without a trailing slash.
 */
#include "views/WebAddresses.h"

namespace tolvane::views {

std::string MapQueryAddress(const std::string& service, const std::string& latitude,
                            const std::string& longitude) {
    return service + "/maps?q=" + latitude + "," + longitude;
}

std::string LocatePageAddress(const std::string& service) {
    return service + "/maps?source=tldso";
}

}  // namespace tolvane::views
