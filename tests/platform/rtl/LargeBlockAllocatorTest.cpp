// Large blocks come from mappings of their own, aligned for huge pages; small ones from the
// heap; a table keeps its rows when it grows from one kind of block into the other.

#include "platform/rtl/LargeBlockAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Defined only where the AddressSanitizer runtime is linked in, whichever compiler built the test.
extern "C" int __asan_address_is_poisoned(const volatile void* address) __attribute__((weak));

namespace {

// AddressSanitizer checks only blocks from the heap: under it no block may be mapped, with either
// compiler.
TEST(LargeBlockAllocator, NoBlockIsMappedUnderAddressSanitizer)
{
    const bool addressSanitizer = &__asan_address_is_poisoned != nullptr;
    EXPECT_EQ(LargeBlocks::kThreshold, addressSanitizer ? std::size_t(-1) : std::size_t(32) << 20);
}

TEST(LargeBlockAllocator, MappedBlocksAreAlignedAndWholly)
{
    for (std::size_t bytes : {LargeBlocks::kAlignment * 2, LargeBlocks::kAlignment * 2 + 1, std::size_t(5'000'001)}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<unsigned char*>(LargeBlocks::Map(bytes));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % LargeBlocks::kAlignment, 0u);
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[0], 0xA5);
        EXPECT_EQ(block[bytes - 1], 0xA5);
        LargeBlocks::Unmap(block, bytes);
    }
}

// Fills a table to half as much again as Threshold (32 MB where there is none), checking that
// each block from the threshold on is a mapping of its own and that the rows survive every move.
template <std::size_t Threshold>
void FillPastThreshold()
{
    struct Row {
        std::int32_t A;
        char B[19];
    };
    std::vector<Row, TLargeBlockAllocator<Row, Threshold>> rows;
    const std::size_t n = std::min(Threshold, std::size_t(32) << 20) / sizeof(Row) * 3 / 2;
    int mapped = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t capacity = rows.capacity();
        rows.push_back({std::int32_t(i), {char(i)}});
        if (rows.capacity() != capacity && rows.capacity() * sizeof(Row) >= Threshold) {
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(rows.data()) % LargeBlocks::kAlignment, 0u) << i;
            ++mapped;
        }
    }
    EXPECT_EQ(mapped > 0, Threshold != std::size_t(-1));
    for (std::size_t i = 0; i < n; i += 9973)
        ASSERT_EQ(rows[i].A, std::int32_t(i));
    EXPECT_EQ(rows.back().B[0], char(n - 1));
    decltype(rows)().swap(rows);
    EXPECT_EQ(rows.capacity(), 0u);
}

// The program's threshold maps nothing under AddressSanitizer: a lowered one runs the mapped path
// in every build, the rows checked here since the sanitizer does not check them.
TEST(LargeBlockAllocator, TableKeepsItsRowsAcrossEveryGrowth)
{
    {
        SCOPED_TRACE("the program's threshold");
        FillPastThreshold<LargeBlocks::kThreshold>();
    }
    {
        SCOPED_TRACE("a lowered threshold");
        FillPastThreshold<LargeBlocks::kAlignment / 2>();
    }
}

} // namespace
