// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <type_traits>
#include <vector>

#include "runtime/ui/canvas.h"

// An array of overlay items addressed by index; loading a new element makes a hidden copy of
// element 0.
template <class T>
class ControlArray {
public:
    void add(T* item) { items_.push_back(item); }
    T* operator[](int i) const { return items_[static_cast<size_t>(i)]; }
    // By a position that has a name (an enumerator).
    template <class E>
    requires std::is_enum_v<E> T* operator[](E i) const { return (*this)[static_cast<int>(i)]; }
    int size() const { return int(items_.size()); }
    T* load(rt::Canvas& canvas)
    {
        T* item = canvas.loadCopy(*items_.front(), size());
        items_.push_back(item);
        return item;
    }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<T*> items_;
};
