/*
 * Describes the control library as compile-time constants. The member and event tables feed the
 * interface table, the interface and class tables feed the library record, and the registration
 * record points at the library and its class, so each table has to be declared before the one that
 * uses it. The accessors at the end return references to these constants, which last as long as
 * the library is loaded; callers neither free nor change them. Title and version come from build
 * macros with fallbacks.
 */
#include "segment/TypeLibrary.h"

#include <array>

#include "segment/SevenSegmentApi.h"

#ifndef LUMIVEX_TITLE
// Fallback for a build that defines no title. It feeds LibraryTitle; the names in kLibrary are
// separate literals and stay the same whatever the build sets.
#define LUMIVEX_TITLE "Lumivex"
#endif
#ifndef LUMIVEX_VERSION_MAJOR
// Only the major number is tested, so a build that defines it must define minor and revision as
// well, or VersionMinor and VersionRevision do not compile.
#define LUMIVEX_VERSION_MAJOR 1
#define LUMIVEX_VERSION_MINOR 0
#define LUMIVEX_VERSION_REVISION 0
#endif

namespace lumivex {

namespace {

using tolvane::platform::component::ClassDescription;
using tolvane::platform::component::ControlRegistration;
using tolvane::platform::component::InterfaceInfo;
using tolvane::platform::component::MemberInfo;
using tolvane::platform::component::MemberKind;
using tolvane::platform::component::TypeLibraryInfo;

constexpr MemberKind P = MemberKind::Property;
constexpr MemberKind M = MemberKind::Method;
constexpr MemberKind E = MemberKind::Event;

// In slot order.
constexpr std::array<MemberInfo, 14> kMembers = {{
    {"BackColor", dispid::kBackColor, P, "OLE_COLOR",
     "Devuelve o establece el color de fondo usado para mostrar texto y gráficos en un objeto."},
    {"Enabled", dispid::kEnabled, P, "Boolean",
     "Devuelve o establece un valor que determina si un objeto puede responder a eventos "
     "generados por el usuario."},
    {"BackStyle", dispid::kBackStyle, P, "Integer",
     "Indica si un control Label o el color de fondo de un control Shape es transparente u "
     "opaco."},
    {"Refresh", dispid::kRefresh, M, "", "Obliga a volver a dibujar un objeto."},
    {"SegmentOnColor", dispid::kSegmentOnColor, P, "OLE_COLOR", ""},
    {"SegmentOffColor", dispid::kSegmentOffColor, P, "OLE_COLOR", ""},
    {"SegmentWidth", dispid::kSegmentWidth, P, "Integer", ""},
    {"DisplayNumber", dispid::kDisplayNumber, P, "Integer", ""},
    {"ShowAbout", dispid::kShowAbout, M, "", ""},
    {"BorderWidth", dispid::kBorderWidth, P, "Integer",
     "Devuelve o establece el ancho del borde de un control."},
    {"AvoidCrossX", dispid::kAvoidCrossX, P, "Boolean",
     "this option can be used if you like to cross segments no separation between them, and "
     "segment on zorder will be allways 0 (up) this option may decrease response"},
    {"SegmentSeparation", dispid::kSegmentSeparation, P, "Integer", ""},
    {"Inclination", dispid::kInclination, P, "Integer", ""},
    {"SetSegmentOnOff", dispid::kSetSegmentOnOff, M, "Boolean",
     "Lights (SegmentOn True) or darkens one segment, 1 top to 7 lower right, until the digit "
     "is coloured again."},
}};

// The rows carry no argument lists; those are noted beside the identifiers in eventid, and the two
// have to agree on the identifiers 1 to 8.
constexpr std::array<MemberInfo, 8> kEvents = {{
    {"Click", eventid::kClick, E, "",
     "Ocurre cuando el usuario presiona y libera un botón del mouse encima de un objeto."},
    {"DblClick", eventid::kDblClick, E, "",
     "Ocurre cuando el usuario presiona y libera un botón del mouse y después lo vuelve a "
     "presionar y liberar sobre un objeto."},
    {"KeyDown", eventid::kKeyDown, E, "",
     "Ocurre cuando el usuario presiona una tecla mientras un objeto tiene el enfoque."},
    {"KeyPress", eventid::kKeyPress, E, "",
     "Ocurre cuando el usuario presiona y libera una tecla ANSI."},
    {"KeyUp", eventid::kKeyUp, E, "",
     "Ocurre cuando el usuario libera una tecla mientras un objeto tiene el enfoque."},
    {"MouseDown", eventid::kMouseDown, E, "",
     "Ocurre cuando el usuario presiona el botón del mouse mientras un objeto tiene el "
     "enfoque."},
    {"MouseMove", eventid::kMouseMove, E, "", "Ocurre cuando el usuario mueve el mouse."},
    {"MouseUp", eventid::kMouseUp, E, "",
     "Ocurre cuando el usuario libera el botón del mouse mientras un objeto tiene el "
     "enfoque."},
}};

// The flag is false for the interface a host calls and true for the one whose events go out to the
// host's sinks.
constexpr std::array<InterfaceInfo, 2> kInterfaces = {{
    {"_SevenSegment", kIidSevenSegment, false, kMembers},
    {"__SevenSegment", kIidSevenSegmentEvents, true, kEvents},
}};

constexpr std::array<ClassDescription, 1> kClasses = {{
    {kClassName, kClsidSevenSegment, kProgId, kIidSevenSegment, kIidSevenSegmentEvents},
}};

// The 1 and 0 are written out and do not follow the version macros: a build that sets 2 and 3
// changes the About dialog but not this record.
constexpr TypeLibraryInfo kLibrary = {
    "Lumivex", kLibId, 1, 0, 0x409, "Lumivex", true, kInterfaces, kClasses,
};

// Recompose on resize, cannot link inside, inside-out, activate when visible, set client
// site first.
constexpr std::uint32_t kMiscStatus = 0x20191;
constexpr int kToolboxBitmap = 30000;

// Takes the class by position, so an entry inserted ahead of SevenSegment in kClasses would be
// registered in its place.
constexpr ControlRegistration kRegistration = {&kLibrary,   &kClasses[0],   "Apartment",
                                               kMiscStatus, kToolboxBitmap, 0};

// The same flags in decimal: 131072 + 256 + 128 + 16 + 1. A change to kMiscStatus stops the build
// until this number is changed with it.
static_assert(kMiscStatus == 131473);

}  // namespace

const TypeLibraryInfo& LumivexTypeLibrary() {
    return kLibrary;
}
const ControlRegistration& SevenSegmentRegistration() {
    return kRegistration;
}
const char* LibraryTitle() {
    return LUMIVEX_TITLE;
}
int VersionMajor() {
    return LUMIVEX_VERSION_MAJOR;
}
int VersionMinor() {
    return LUMIVEX_VERSION_MINOR;
}
int VersionRevision() {
    return LUMIVEX_VERSION_REVISION;
}

}  // namespace lumivex
