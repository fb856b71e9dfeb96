#pragma once
// An entity as one kind of the kit, or null: what dynamic_cast gives, without its walk over
// the class tree (name compares) for each of a drawing's entities, which are of a few kinds.

#include "drawing/entity.hpp"

#include <typeinfo>

namespace drawing::dwg {

template <class Kind> const Kind *entityAs(const Entity &e) {
    // Per thread, as the writer and its workers ask at once; the same dynamic type always
    // gives the same answer.
    thread_local const std::type_info *lastType = nullptr;
    thread_local bool lastIsKind = false;
    const std::type_info &type = typeid(e);
    if (&type != lastType) {
        lastIsKind = dynamic_cast<const Kind *>(&e) != nullptr;
        lastType = &type;
    }
    return lastIsKind ? static_cast<const Kind *>(&e) : nullptr;
}

} // namespace drawing::dwg
