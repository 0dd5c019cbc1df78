#pragma once
// Shared helpers of the control library's tests: the library as built, registered into the
// test's private configuration folder, and recording doubles of a host's site and sink.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "platform/component/ComponentRegistry.h"
#include "platform/component/Interfaces.h"
#include "platform/settings/IniStore.h"
#include "segment/SevenSegmentApi.h"

namespace lumivex_test {

using namespace tolvane::platform::component;
namespace dispid = lumivex::dispid;

inline std::string LibraryPath() {
    return std::string(TOLVANE_BINARY_DIR) + "/Lumivex.ocx";
}

// The library's own export, from the copy this process has loaded (or loads now).
template <class Fn>
Fn Export(const char* name) {
    void* h = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!h) return nullptr;
    auto fn = reinterpret_cast<Fn>(dlsym(h, name));
    dlclose(h);
    return fn;
}

// A host's site that records the change notifications.
class RecordingSite final : public ControlSite {
  public:
    Result QueryInterface(const Guid& iid, void** out) override {
        if (iid == Unknown::kIid || iid == ControlSite::kIid) {
            *out = static_cast<ControlSite*>(this);
            AddRef();
            return result::kOk;
        }
        *out = nullptr;
        return result::kNoInterface;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    void OnPropertyChanged(DispId id) override { changes.push_back(id); }
    bool ModelessAllowed() override { return modeless; }

    std::uint32_t refs = 0;
    bool modeless = true;
    std::vector<DispId> changes;
};

// A host's event sink that records the events and may change by-reference arguments.
class RecordingSink final : public Dispatch {
  public:
    struct Event {
        DispId id;
        std::vector<Variant> args;  // the values as received
    };
    Result QueryInterface(const Guid& iid, void** out) override {
        if (iid == Unknown::kIid || iid == Dispatch::kIid) {
            *out = static_cast<Dispatch*>(this);
            AddRef();
            return result::kOk;
        }
        *out = nullptr;
        return result::kNoInterface;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    RecordingSink() = default;
    RecordingSink(const RecordingSink&) = delete;
    RecordingSink& operator=(const RecordingSink&) = delete;
    ~RecordingSink() { EXPECT_EQ(refs, 0u) << "a control still holds the sink"; }
    Result GetIdOfName(const char*, DispId*) override { return result::kUnknownName; }
    Result Invoke(DispId id, InvokeKind, Variant* args, int count, Variant*, ErrorInfo*) override {
        Event e{id, {}};
        for (int i = 0; i < count; ++i) {
            e.args.push_back(args[i].deref());
            EXPECT_TRUE(args[i].isByRef()) << "event argument " << i << " passed by value";
        }
        events.push_back(e);
        if (onEvent) onEvent(id, args, count);
        return result::kOk;
    }
    std::vector<DispId> ids() const {
        std::vector<DispId> out;
        for (const auto& e : events) out.push_back(e.id);
        return out;
    }

    std::uint32_t refs = 0;
    std::vector<Event> events;
    std::function<void(DispId, Variant*, int)> onEvent;
};

// Registers the library as built into this test's registry, and creates controls from it.
class LumivexTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ErrorInfo error;
        ASSERT_EQ(RegisterLibrary(LibraryPath(), false, &error), result::kOk) << error.description;
    }

    // A new control (InitNew) with the recording site, sized as a host sizes it.
    Ref<lumivex::SevenSegmentInterface> NewControl(int width = 870, int height = 1485) {
        ErrorInfo error;
        Ref<lumivex::SevenSegmentInterface> c =
            registry.Create<lumivex::SevenSegmentInterface>(lumivex::kClsidSevenSegment, &error);
        EXPECT_TRUE(c) << error.description;
        if (!c) return c;
        auto obj = c.query<ControlObject>();
        obj->SetSite(&site);
        obj->InitNew();
        obj->SetRect(0, 0, width, height);
        site.changes.clear();
        return c;
    }

    static lumivex::SurfaceState State(const Ref<lumivex::SevenSegmentInterface>& c) {
        lumivex::SurfaceState s{};
        auto inspect = c.query<lumivex::SegmentInspection>();
        EXPECT_TRUE(inspect);
        if (inspect) inspect->GetSurfaceState(&s);
        return s;
    }

    static std::array<OleColor, 7> Colors(const Ref<lumivex::SevenSegmentInterface>& c) {
        std::array<OleColor, 7> out{};
        const auto s = State(c);
        for (int k = 0; k < 7; ++k) out[k] = s.segments[k].color;
        return out;
    }

    // Late-bound put and get, as a host calls them.
    static Result Put(const Ref<lumivex::SevenSegmentInterface>& c, DispId id, Variant v,
                      ErrorInfo* error = nullptr) {
        return c->Invoke(id, invoke::kPropertyPut, &v, 1, nullptr, error);
    }
    static Variant Get(const Ref<lumivex::SevenSegmentInterface>& c, DispId id) {
        Variant v;
        EXPECT_EQ(c->Invoke(id, invoke::kPropertyGet, nullptr, 0, &v, nullptr), result::kOk);
        return v;
    }

    ComponentRegistry registry;
    RecordingSite site;
};

}  // namespace lumivex_test
