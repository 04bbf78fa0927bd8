// Sorting slots by packed integer keys gives what a plain stable sort on the keys gives (nulls
// first ascending, last descending, ties in the order they came), whatever the input's order,
// the keys' number and ranges, nulls and deleted slots; a null slot's number is never read.

#include "platform/data/PackedKeySort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

#include "platform/rtl/AddressSanitizer.h"
#if defined(STUMPWISE_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace {

enum class Arrangement { Random, Ordered, Reversed, Runs, Stretches };

struct Case {
    const char* name;
    int rows;
    std::vector<bool> descending; // one per key
    std::vector<qint64> range;    // per key: values drawn from -range/2 .. range/2 (clamped to 32 bits)
    int nullEvery;                // every so many values null (0: none)
    int deadEvery;                // every so many slots not a record (0: none)
    Arrangement arrangement;
    int stretches = 1;            // for Stretches: that many stretches, each in order of the first key
};

// A table of integer keys by slot, with null flags, and the slots of its records in the order
// they came.
class Table {
public:
    Table(const Case& c, unsigned seed)
        : FSeed(seed)
    {
        const size_t k = c.descending.size();
        const int slots = c.rows;
        FValues.assign(k, std::vector<qint32>(size_t(slots)));
        FNulls.assign(k, std::vector<quint64>(size_t(slots + 63) / 64, 0));
        FLive.assign(size_t(slots), 1);
        for (size_t j = 0; j < k; ++j)
            for (int s = 0; s < slots; ++s) {
                const qint64 half = c.range[j] / 2;
                const qint64 v = std::clamp<qint64>(qint64(Random(quint64(c.range[j]) + 1)) - half,
                                                    std::numeric_limits<qint32>::min(),
                                                    std::numeric_limits<qint32>::max());
                FValues[j][size_t(s)] = qint32(v);
                if (c.nullEvery > 0 && Random(quint64(c.nullEvery)) == 0) {
                    FNulls[j][size_t(s) >> 6] |= quint64(1) << (s & 63);
                    // What a slot's memory may hold when no number was ever put there.
                    FValues[j][size_t(s)] = s % 2 ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint32>::max();
                }
            }
        // Bits past the last slot are set, as a column's are.
        for (size_t j = 0; j < k; ++j)
            for (size_t b = size_t(slots); b < FNulls[j].size() * 64; ++b)
                FNulls[j][b >> 6] |= quint64(1) << (b & 63);
        // A deleted record's slot is null in every column.
        for (int s = 0; s < slots; ++s)
            if (c.deadEvery > 0 && s % c.deadEvery == c.deadEvery - 1) {
                FLive[size_t(s)] = 0;
                for (size_t j = 0; j < k; ++j)
                    FNulls[j][size_t(s) >> 6] |= quint64(1) << (s & 63);
            }
        for (int s = 0; s < slots; ++s)
            if (FLive[size_t(s)])
                FOrder.push_back(s);
        for (size_t j = 0; j < k; ++j)
            FColumns.push_back({FValues[j].data(), FNulls[j].data(), c.descending[j]});
        Arrange(c);
        PoisonUnreadable();
    }
    ~Table()
    {
#if defined(STUMPWISE_ADDRESS_SANITIZER)
        for (auto& v : FValues)
            ASAN_UNPOISON_MEMORY_REGION(v.data(), v.size() * sizeof(qint32));
#endif
    }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    std::deque<int> Order() const { return FOrder; }
    const std::vector<TPackedKeySort::Column>& Columns() const { return FColumns; }
    const std::vector<std::uint8_t>& Live() const { return FLive; }
    int LiveCount() const { return int(std::count(FLive.begin(), FLive.end(), 1)); }

    // The order a plain stable sort on the keys gives.
    std::deque<int> Expected() const
    {
        std::vector<int> v(FOrder.begin(), FOrder.end());
        std::stable_sort(v.begin(), v.end(), [this](int x, int y) { return Less(x, y, FColumns.size()); });
        return {v.begin(), v.end()};
    }

private:
    quint64 Random(quint64 n)
    {
        FSeed = FSeed * 6364136223846793005ull + 1442695040888963407ull;
        return n ? (FSeed >> 11) % n : 0;
    }
    bool IsNull(size_t j, int s) const { return (FNulls[j][size_t(s) >> 6] >> (s & 63)) & 1; }
    std::optional<qint32> Value(size_t j, int s) const
    {
        if (IsNull(j, s))
            return std::nullopt;
        return FValues[j][size_t(s)];
    }
    // Under the sanitizer, numbers of null slots are poisoned (as far as it can tell apart the
    // numbers of the 8 bytes it tracks at a time), so that reading one fails the test.
    void PoisonUnreadable()
    {
#if defined(STUMPWISE_ADDRESS_SANITIZER)
        for (size_t j = 0; j < FValues.size(); ++j)
            for (int s = 0; s < int(FValues[j].size()); ++s)
                if (IsNull(j, s))
                    ASAN_POISON_MEMORY_REGION(&FValues[j][size_t(s)], sizeof(qint32));
#endif
    }
    // Whether slot a goes before slot b on the first `keys` keys.
    bool Less(int a, int b, size_t keys) const
    {
        for (size_t j = 0; j < keys; ++j) {
            const std::optional<qint32> x = Value(j, a), y = Value(j, b);
            if (x == y)
                continue;
            const bool less = !x || (y && *x < *y); // null first
            return FColumns[j].Descending ? !less : less;
        }
        return false;
    }
    void Arrange(const Case& c)
    {
        std::vector<int> v(FOrder.begin(), FOrder.end());
        const auto sortOn = [this, &v](size_t keys, size_t from, size_t to) {
            std::stable_sort(v.begin() + qsizetype(from), v.begin() + qsizetype(to),
                             [this, keys](int x, int y) { return Less(x, y, keys); });
        };
        switch (c.arrangement) {
        case Arrangement::Random:
            for (size_t i = v.size(); i > 1; --i)
                std::swap(v[i - 1], v[size_t(Random(i))]);
            break;
        case Arrangement::Ordered: sortOn(FColumns.size(), 0, v.size()); break;
        case Arrangement::Reversed:
            sortOn(FColumns.size(), 0, v.size());
            std::reverse(v.begin(), v.end());
            break;
        case Arrangement::Runs: sortOn(1, 0, v.size()); break;
        case Arrangement::Stretches: {
            const size_t per = (v.size() + size_t(c.stretches) - 1) / size_t(c.stretches);
            for (size_t from = 0; from < v.size(); from += per)
                sortOn(1, from, std::min(v.size(), from + per));
            break;
        }
        }
        FOrder.assign(v.begin(), v.end());
    }

    quint64 FSeed;
    std::vector<std::vector<qint32>> FValues;
    std::vector<std::vector<quint64>> FNulls;
    std::vector<std::uint8_t> FLive;
    std::deque<int> FOrder;
    std::vector<TPackedKeySort::Column> FColumns;
};

TEST(PackedKeySort, GivesTheOrderOfAStableSortOnTheKeys)
{
    using A = Arrangement;
    constexpr qint64 kFull = qint64(1) << 32; // every 32-bit value
    const Case cases[] = {
        {"no rows", 0, {false}, {10}, 0, 0, A::Random},
        {"one row", 1, {true}, {10}, 0, 0, A::Random},
        {"one row, null", 1, {false}, {10}, 1, 0, A::Random},
        {"two rows reversed", 2, {false}, {10}, 0, 0, A::Reversed},
        {"ascending, random", 500, {false}, {1000}, 0, 0, A::Random},
        {"descending, random", 500, {true}, {1000}, 0, 0, A::Random},
        {"ties keep their order", 400, {false, true}, {3, 2}, 0, 0, A::Random},
        {"nulls, ascending and descending", 600, {false, true, false}, {20, 20, 5}, 4, 0, A::Random},
        {"every value null", 70, {true, false}, {20, 20}, 1, 0, A::Random},
        {"already ordered", 300, {false, false}, {50, 10}, 0, 0, A::Ordered},
        {"already ordered, descending, nulls", 300, {true, false}, {50, 10}, 6, 0, A::Ordered},
        {"reversed", 300, {false, false}, {50, 10}, 0, 0, A::Reversed},
        {"runs of the first key in order, long runs", 1000, {false, false, true}, {8, 1000, 7}, 9, 0, A::Runs},
        {"a few stretches", 800, {false, true}, {60, 9}, 10, 0, A::Stretches, 5},
        {"eight stretches", 800, {false, false}, {60, 9}, 0, 0, A::Stretches, 8},
        {"more stretches than are merged", 800, {true, false}, {60, 9}, 7, 0, A::Stretches, 12},
        {"deleted slots among the records", 700, {false, true}, {100, 4}, 5, 3, A::Random},
        {"deleted slots, nearly ordered", 700, {false, true}, {100, 4}, 5, 4, A::Runs},
        {"four keys", 500, {false, true, false, true}, {5, 5, 5, 5}, 8, 0, A::Random},
        {"six keys", 500, {true, false, true, false, true, false}, {3, 4, 3, 4, 3, 4}, 8, 0, A::Runs},
        {"whole 32-bit range, one key", 500, {false}, {kFull}, 6, 0, A::Random},
        {"keys just fitting 64 bits with the position apart", 600, {false, true}, {kFull / 2 - 1, kFull / 2 - 1}, 5, 0, A::Random},
        {"keys too wide for 64 bits", 600, {false, true, false}, {kFull, kFull, 100}, 5, 0, A::Random},
        {"keys too wide for 64 bits, ordered", 600, {true, false}, {kFull, kFull}, 5, 2, A::Ordered},
    };
    for (const Case& c : cases) {
        for (unsigned seed : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            const Table t(c, seed);
            std::deque<int> order = t.Order();
            TPackedKeySort::Sort(order, t.Columns(), t.Live(), t.LiveCount());
            EXPECT_EQ(order, t.Expected());
        }
    }
}

} // namespace
