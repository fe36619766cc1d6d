// Room for the largest scan or measurement, of which most sheets use a fraction.
#pragma once

#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

/// A fixed array that starts as zeros. Unlike a vector it takes memory only for the pages that have been written.
template <typename Element, size_t kSize>
class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<Element>);

public:
    ZeroedArray() {
        if (!m_elements) throw std::bad_alloc();
    }

    std::span<Element, kSize> All() { return std::span<Element, kSize>(m_elements.get(), kSize); }
    std::span<const Element, kSize> All() const { return std::span<const Element, kSize>(m_elements.get(), kSize); }

    Element& operator[](size_t index) { return All()[index]; }
    const Element& operator[](size_t index) const { return All()[index]; }

private:
    std::unique_ptr<Element, decltype(&std::free)> m_elements{
        static_cast<Element*>(std::calloc(kSize, sizeof(Element))), &std::free};
};
