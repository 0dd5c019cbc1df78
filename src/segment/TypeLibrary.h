#pragma once
#include "platform/component/Registration.h"
#include "platform/component/TypeInfo.h"

namespace lumivex {

// The type library of Lumivex: its identity, the class SevenSegment, the interface
// _SevenSegment with its members and help strings, and the event interface __SevenSegment.
const tolvane::platform::component::TypeLibraryInfo& LumivexTypeLibrary();

// What the library enters in the component registry for SevenSegment.
const tolvane::platform::component::ControlRegistration& SevenSegmentRegistration();

// The library's title and version, as the About dialog shows them.
const char* LibraryTitle();
int VersionMajor();
int VersionMinor();
int VersionRevision();

}  // namespace lumivex
