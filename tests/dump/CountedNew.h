#pragma once

// Replaces the global operator new and delete of the program that includes this header with ones
// that count every allocation in Qor::testing::allocations; deletes forward to free. Include it in
// exactly one translation unit of a program (a benchmark or a measuring tool), never in a test
// executable.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace Qor::testing {
inline std::size_t allocations = 0;

inline void* countedAllocation(std::size_t size) {
    allocations++;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
} // namespace Qor::testing

void* operator new(std::size_t size) {
    return Qor::testing::countedAllocation(size);
}
void* operator new[](std::size_t size) {
    return Qor::testing::countedAllocation(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Qor::testing::allocations++;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Qor::testing::allocations++;
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
