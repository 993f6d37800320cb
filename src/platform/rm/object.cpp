/*
 * Keeps the registry's name index in step with object names, all under one mutex. An object enters
 * under a non-empty name and leaves before its name changes or when it is destroyed. Find returns
 * the newest holder of a name.
 */
#include "platform/rm/object.h"

#include <algorithm>

namespace corvina::rm {

Ref<Object> ObjectRegistry::Find(std::string_view name) const {
    if (name.empty()) return nullptr;
    std::lock_guard lock(m_mutex);
    auto it = m_byName.find(name);
    if (it == m_byName.end() || it->second.empty()) return nullptr;
    return Ref<Object>(it->second.back());
}

void ObjectRegistry::Enter(Object* object) {
    std::lock_guard lock(m_mutex);
    m_byName[object->GetName()].push_back(object);
}

void ObjectRegistry::Leave(Object* object) {
    std::lock_guard lock(m_mutex);
    auto it = m_byName.find(object->GetName());
    if (it == m_byName.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
    if (list.empty()) m_byName.erase(it);
}

void Object::SetName(std::string name) {
    if (name == m_name) return;
    // Leave looks the object up by its current name, so it must run before the new name is
    // assigned.
    if (m_registry && !m_name.empty()) m_registry->Leave(this);
    m_name = std::move(name);
    if (m_registry && !m_name.empty()) m_registry->Enter(this);
}

Object::~Object() {
    if (m_registry && !m_name.empty()) m_registry->Leave(this);
}

}  // namespace corvina::rm
