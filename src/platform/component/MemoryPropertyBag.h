#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/component/Interfaces.h"

namespace tolvane::platform::component {

// A property bag held in memory: the saved properties of one placed control. Names compare
// without regard to ASCII case; the first spelling written is kept, values keep their order
// of first writing. The bag belongs to whoever made it (references handed to a control are
// borrowed for the length of a Load or Save call).
class MemoryPropertyBag final : public PropertyBag {
  public:
    MemoryPropertyBag() = default;
    MemoryPropertyBag(std::initializer_list<std::pair<std::string, Variant>> values);

    Result QueryInterface(const Guid& iid, void** out) override;
    std::uint32_t AddRef() override { return ++refs_; }
    std::uint32_t Release() override { return refs_ > 0 ? --refs_ : 0; }

    Result Read(const char* name, Variant* value, ErrorInfo* error) override;
    Result Write(const char* name, const Variant& value, ErrorInfo* error) override;

    bool contains(const std::string& name) const;
    const Variant* find(const std::string& name) const;
    void set(const std::string& name, Variant value);
    bool remove(const std::string& name);
    void clear() { values_.clear(); }
    // The names in order of first writing.
    std::vector<std::string> names() const;
    const std::vector<std::pair<std::string, Variant>>& values() const { return values_; }
    std::size_t size() const { return values_.size(); }

  private:
    std::vector<std::pair<std::string, Variant>>::iterator lookup(const std::string& name);
    std::uint32_t refs_ = 0;
    std::vector<std::pair<std::string, Variant>> values_;
};

}  // namespace tolvane::platform::component
