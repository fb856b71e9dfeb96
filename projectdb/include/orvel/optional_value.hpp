#pragma once
// Model properties are optional values held through shared pointers to cells: an empty
// pointer means "not set". Copies of a model object share their cells, so a value assigned
// in place through one of them is seen by all.

#include <memory>
#include <type_traits>
#include <utility>

namespace Marvane::Orvel {

// Assigns into the present cell (every sharer sees it) or makes a new cell. For model
// objects the assignment is the class's whole-object assignment: the held object takes
// over the given object's cells.
template <class T> void setValue(std::shared_ptr<T> &cell, const std::type_identity_t<T> &value) {
    if (cell)
        *cell = value;
    else
        cell = std::make_shared<T>(value);
}

// The same for a value that is not kept: it is moved into the cell.
template <class T> void setValue(std::shared_ptr<T> &cell, std::type_identity_t<T> &&value) {
    if (cell)
        *cell = std::move(value);
    else
        cell = std::make_shared<T>(std::move(value));
}

// The destination takes the source's cell; the source becomes absent.
template <class T> void moveValue(std::shared_ptr<T> &destination, std::shared_ptr<T> &source) {
    destination = std::move(source);
    source.reset();
}

// Both absent: equal; one absent: unequal; both present: the values compare exactly, model
// objects through their own isEqual.
template <class T>
bool optionalEqual(const std::shared_ptr<T> &left, const std::shared_ptr<T> &right) {
    if (!left || !right)
        return !left && !right;
    if constexpr (requires { left->isEqual(*right); })
        return left->isEqual(*right);
    else
        return *left == *right;
}

} // namespace Marvane::Orvel
