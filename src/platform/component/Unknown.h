#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/component/Guid.h"
#include "platform/component/Result.h"

namespace tolvane::platform::component {

// The root of every component interface: reference counting and queries for other
// interfaces of the same object by identifier. Interfaces are abstract classes shared
// through these headers by the program and the libraries it loads (both built by the same
// compiler), so an object made in a library is used through its virtual table alone.
// Objects are never deleted by their users: the last Release frees them.
class Unknown {
  public:
    static constexpr Guid kIid = Guid::fromText("{51965749-D463-46AF-B7D1-C27C9D794945}");

    // On success *out holds an added reference to the interface iid; else null and
    // result::kNoInterface.
    virtual Result QueryInterface(const Guid& iid, void** out) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

  protected:
    ~Unknown() = default;
};

// An owning reference to an interface: releases it when it goes.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Takes a new reference of its own to p.
    explicit Ref(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    // Takes over a reference that the caller already holds (an out parameter's).
    static Ref adopt(T* p) {
        Ref r;
        r.p_ = p;
        return r;
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Ref& operator=(const Ref& o) {
        Ref(o).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref(std::move(o)).swap(*this);
        return *this;
    }
    ~Ref() { reset(); }

    void reset() {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    void swap(Ref& o) noexcept { std::swap(p_, o.p_); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // For an out parameter `void** out`: releases what is held and hands out the slot.
    void** put() {
        reset();
        return reinterpret_cast<void**>(&p_);
    }

    // The interface U of the same object, or null.
    template <class U>
    Ref<U> query() const {
        Ref<U> r;
        if (p_) p_->QueryInterface(U::kIid, r.put());
        return r;
    }

  private:
    T* p_ = nullptr;
};

}  // namespace tolvane::platform::component
