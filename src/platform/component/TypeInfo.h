#pragma once
#include <cstdint>
#include <span>

#include "platform/component/Guid.h"

namespace tolvane::platform::component {

using DispId = std::int32_t;

// What a type library says of its interfaces and members: names, dispatch identifiers,
// kinds and help strings. A library keeps this as static data and hands out pointers to it.
enum class MemberKind : std::uint8_t { Property, Method, Event };

struct MemberInfo {
    const char* name;
    DispId id;
    MemberKind kind;
    const char* type;  // "OLE_COLOR", "Boolean", "Integer", "" for a method without result
    const char* help;  // empty when the member has none
};

struct InterfaceInfo {
    const char* name;
    Guid iid;
    bool events;  // the outgoing (event) interface of a class
    std::span<const MemberInfo> members;
};

struct ClassDescription {
    const char* name;
    Guid clsid;
    const char* progId;
    Guid defaultInterface;
    Guid defaultSource;
};

struct TypeLibraryInfo {
    const char* name;
    Guid libid;
    std::uint16_t majorVersion;
    std::uint16_t minorVersion;
    std::uint32_t locale;
    const char* help;
    bool control;  // a library of controls
    std::span<const InterfaceInfo> interfaces;
    std::span<const ClassDescription> classes;

    const InterfaceInfo* findInterface(const Guid& iid) const {
        for (const auto& i : interfaces)
            if (i.iid == iid) return &i;
        return nullptr;
    }
};

}  // namespace tolvane::platform::component
