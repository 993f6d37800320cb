#pragma once
// The base of every retained-mode object: a name, one word of application data, and a
// place in the registry that answers RetainedMode::GetNamedObject. Objects are created by
// RetainedMode's factory and held through Ref<T>; one that goes away leaves the registry.
#include <cstdint>
#include <map>
#include <optional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ref.h"
#include "platform/rm/math.h"

namespace corvina::rm {

class Object;

// The live named objects of one RetainedMode. Every object made by that RetainedMode holds
// a reference, so the registry outlives all of them. Only objects with a non-empty name
// are entered.
class ObjectRegistry : public RefCountedBase {
public:
    // The live object that took that name last (names are compared exactly), or null. A
    // scene that recreates an object under the same name means the new one, even while
    // something still holds the old.
    Ref<Object> Find(std::string_view name) const;

private:
    friend class Object;
    void Enter(Object* object);
    void Leave(Object* object);

    mutable std::mutex m_mutex;
    // Per name, in the order the objects took the name.
    std::map<std::string, std::vector<Object*>, std::less<>> m_byName;
};

class Object : public RefCountedBase {
public:
    // `registry` may be null: such an object cannot be found by name.
    explicit Object(Ref<ObjectRegistry> registry) : m_registry(std::move(registry)) {}

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name);

    // Uninterpreted; wide enough for a pointer.
    uintptr_t GetAppData() const { return m_appData; }
    void SetAppData(uintptr_t data) { m_appData = data; }

    const Ref<ObjectRegistry>& Registry() const { return m_registry; }

protected:
    ~Object() override;

private:
    Ref<ObjectRegistry> m_registry;
    std::string m_name;
    uintptr_t m_appData = 0;
};

// What a frame can show. Mesh builders are the only visuals; the renderer asks for them by
// RefCast<MeshBuilder>.
class Visual : public Object {
public:
    using Object::Object;
    // Bounds in the visual's own coordinates; nullopt when it has nothing to bound.
    virtual std::optional<Box> GetBox() const = 0;
};

// The object as a T when it is one (a visual that is a mesh builder, a named object that is
// a frame), else null.
template <typename T, typename U>
Ref<T> RefCast(const Ref<U>& object) {
    return Ref<T>(dynamic_cast<T*>(object.Get()));
}

}  // namespace corvina::rm
