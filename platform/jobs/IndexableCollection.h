// The indexable-collection interface of job data: a length that can be read and set and a
// reference to an element.
#pragma once

#include <concepts>
#include <cstdint>

namespace engine {

template <class C>
concept IndexableCollection = requires(C c, const C cc, int32_t i) {
    { cc.Length() } -> std::convertible_to<int32_t>;
    c.set_Length(i);
    c.ElementAt(i);
};

}  // namespace engine
