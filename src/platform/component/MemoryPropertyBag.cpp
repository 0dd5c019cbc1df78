/*
 * Keeps name and value pairs in one vector and finds them by linear search, so a lookup costs more
 * as the bag grows. Read and Write serve callers of the interface, with C strings and Result
 * codes; set, find and remove serve C++ callers directly. The constructor, Write and set all store
 * through set, which replaces the value of a name already present, so each name has one entry.
 */
#include "platform/component/MemoryPropertyBag.h"

#include <algorithm>

namespace tolvane::platform::component {

namespace {

// Folds A to Z by hand, so the locale has no say; bytes outside ASCII must match exactly.
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

MemoryPropertyBag::MemoryPropertyBag(
    std::initializer_list<std::pair<std::string, Variant>> values) {
    for (const auto& [name, value] : values) set(name, value);
}

Result MemoryPropertyBag::QueryInterface(const Guid& iid, void** out) {
    if (!out) return result::kPointer;
    if (iid == Unknown::kIid || iid == PropertyBag::kIid) {
        *out = static_cast<PropertyBag*>(this);
        // This reference is the caller's to release. Release only counts down and never deletes,
        // so holding one does not keep the bag alive.
        AddRef();
        return result::kOk;
    }
    *out = nullptr;
    return result::kNoInterface;
}

std::vector<std::pair<std::string, Variant>>::iterator MemoryPropertyBag::lookup(
    const std::string& name) {
    return std::find_if(values_.begin(), values_.end(),
                        [&](const auto& v) { return sameName(v.first, name); });
}

Result MemoryPropertyBag::Read(const char* name, Variant* value, ErrorInfo* error) {
    if (!name || !value) return fail(error, result::kPointer, "PropertyBag", "No name or value");
    auto it = lookup(name);
    // An absent name is no error: kFalse passes Succeeded(), and *value stays untouched. Compare
    // with kOk to know that a value was read.
    if (it == values_.end()) return result::kFalse;
    *value = it->second;
    return result::kOk;
}

Result MemoryPropertyBag::Write(const char* name, const Variant& value, ErrorInfo* error) {
    if (!name || !*name) return fail(error, result::kInvalidArg, "PropertyBag", "No name");
    // A reference is stored as the value it points at: the bag outlives the call.
    set(name, value.deref());
    return result::kOk;
}

bool MemoryPropertyBag::contains(const std::string& name) const {
    return find(name) != nullptr;
}

// The pointer leads into the vector: adding, removing or clearing entries can leave it dangling.
const Variant* MemoryPropertyBag::find(const std::string& name) const {
    auto it = std::find_if(values_.begin(), values_.end(),
                           [&](const auto& v) { return sameName(v.first, name); });
    return it == values_.end() ? nullptr : &it->second;
}

void MemoryPropertyBag::set(const std::string& name, Variant value) {
    auto it = lookup(name);
    if (it == values_.end()) {
        values_.emplace_back(name, std::move(value));
    } else {
        it->second = std::move(value);
    }
}

bool MemoryPropertyBag::remove(const std::string& name) {
    auto it = lookup(name);
    if (it == values_.end()) return false;
    // Later entries move up and keep their order. A name set again afterwards goes to the end.
    values_.erase(it);
    return true;
}

std::vector<std::string> MemoryPropertyBag::names() const {
    std::vector<std::string> out;
    for (const auto& v : values_) out.push_back(v.first);
    return out;
}

}  // namespace tolvane::platform::component
