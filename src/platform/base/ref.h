#pragma once
// Intrusive reference counting for scene objects and surfaces. Objects are made by
// factories and held through Ref<T>; "release" is a Ref going out of scope. A parent
// link is kept raw, or it would cycle.
#include <cstddef>
#include <cstdint>
#include <utility>

namespace corvina {

class RefCountedBase {
public:
    RefCountedBase() = default;
    RefCountedBase(const RefCountedBase&) = delete;
    RefCountedBase& operator=(const RefCountedBase&) = delete;

    void AddRef() const noexcept { ++m_refCount; }
    void Release() const noexcept {
        if (--m_refCount == 0) delete this;
    }
    uint32_t RefCount() const noexcept { return m_refCount; }

protected:
    virtual ~RefCountedBase() = default;

private:
    mutable uint32_t m_refCount = 0;
};

template <typename T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    explicit Ref(T* p) noexcept : m_ptr(p) { if (m_ptr) m_ptr->AddRef(); }
    Ref(const Ref& o) noexcept : m_ptr(o.m_ptr) { if (m_ptr) m_ptr->AddRef(); }
    Ref(Ref&& o) noexcept : m_ptr(std::exchange(o.m_ptr, nullptr)) {}
    template <typename U>
    Ref(const Ref<U>& o) noexcept : m_ptr(o.Get()) { if (m_ptr) m_ptr->AddRef(); }
    ~Ref() { if (m_ptr) m_ptr->Release(); }

    Ref& operator=(Ref o) noexcept { std::swap(m_ptr, o.m_ptr); return *this; }

    T* Get() const noexcept { return m_ptr; }
    T* operator->() const noexcept { return m_ptr; }
    T& operator*() const noexcept { return *m_ptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }
    void Reset() noexcept { Ref().Swap(*this); }
    void Swap(Ref& o) noexcept { std::swap(m_ptr, o.m_ptr); }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.m_ptr == b.m_ptr; }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.m_ptr == nullptr; }

private:
    T* m_ptr = nullptr;
};

template <typename T, typename... Args>
Ref<T> MakeRef(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

}  // namespace corvina
