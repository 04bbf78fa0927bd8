#include "platform/data/PackedKeySort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <type_traits>
#include <utility>

namespace {

// Orders `order` by the packed keys `keyOf` gives its slots, ties kept in their present order,
// when it is nearly in that order already, as a reader's rows are: in order of the first key
// (its code is the key's bits from `firstShift` on), each run of equal first keys a stem's few
// rows. Each run out of order is sorted on its own, in a small buffer; rows added afterwards to
// records already written (a second series of a stem's rows, say) come as a few stretches, each
// in order of the first key, which are merged at the end. False, when there are more stretches
// than that, leaving the whole sort to the caller: the runs sorted so far are each in their
// final order, ties still in their first order, so a stable sort of all comes out the same.
template <class KeyOf>
bool SortNearlyOrdered(std::deque<int>& order, const KeyOf& keyOf, int firstShift)
{
    constexpr size_t kInsertionRun = 64; // a stable insertion sort is quickest below that
    constexpr size_t kMaxStretches = 8;
    using Entry = std::pair<quint64, int>; // a key and its slot
    const auto less = [](const Entry& x, const Entry& y) { return x.first < y.first; };
    std::vector<Entry> run;
    const auto sortRun = [&run, &less](std::deque<int>::iterator out) {
        if (run.size() <= kInsertionRun) {
            for (size_t i = 1; i < run.size(); ++i) {
                const Entry r = run[i];
                size_t j = i;
                for (; j > 0 && less(r, run[j - 1]); --j)
                    run[j] = run[j - 1];
                run[j] = r;
            }
        } else {
            std::stable_sort(run.begin(), run.end(), less);
        }
        for (const Entry& r : run)
            *out++ = r.second;
    };
    std::vector<size_t> stretches; // where each stretch but the first begins
    const auto begin = order.begin();
    const auto end = order.end();
    auto runBegin = begin;
    bool runInOrder = true;
    quint64 prev = 0;
    for (auto it = begin; it != end; ++it) {
        const quint64 key = keyOf(*it);
        if (it != begin && (key >> firstShift) != (prev >> firstShift)) {
            if (!runInOrder)
                sortRun(runBegin);
            if (key < prev) {
                if (stretches.size() + 1 == kMaxStretches)
                    return false;
                stretches.push_back(size_t(it - begin));
            }
            runBegin = it;
            runInOrder = true;
            run.clear();
        } else if (key < prev) {
            runInOrder = false;
        }
        run.push_back({key, *it});
        prev = key;
    }
    if (!runInOrder)
        sortRun(runBegin);
    if (stretches.empty())
        return true;
    // Each stretch is merged into the ones before it from the back, the stretch set aside:
    // among equals the record of the earlier stretch stays first.
    stretches.push_back(order.size());
    std::vector<int> later;
    for (size_t i = 0; i + 1 < stretches.size(); ++i) {
        const auto mid = begin + qsizetype(stretches[i]);
        auto out = begin + qsizetype(stretches[i + 1]);
        later.assign(mid, out);
        auto a = mid;
        quint64 keyA = keyOf(*(a - 1));
        size_t b = later.size();
        quint64 keyB = keyOf(later[b - 1]);
        for (;;) {
            if (keyB < keyA) {
                *--out = *--a;
                if (a == begin)
                    break;
                keyA = keyOf(*(a - 1));
            } else {
                *--out = later[--b];
                if (b == 0)
                    break;
                keyB = keyOf(later[b - 1]);
            }
        }
        // What is left of the set-aside stretch goes before all of the earlier ones.
        std::copy(later.begin(), later.begin() + qsizetype(b), begin);
    }
    return true;
}

// Sorts `order` on the packed keys `keyOf` gives its slots (of `total` bits), ties kept in
// their present order.
template <class KeyOf>
void RadixSort(std::deque<int>& order, const KeyOf& keyOf, int total)
{
    const size_t n = order.size();
    // Least significant digit first: every pass is stable, so ties stay in rank order.
    constexpr int kDigit = 11;
    constexpr size_t kBuckets = size_t(1) << kDigit;
    const auto radix = [](auto& a, auto& b, auto digitOf, int from, int to) {
        std::vector<size_t> count(kBuckets);
        for (int shift = from; shift < to; shift += kDigit) {
            std::fill(count.begin(), count.end(), 0);
            for (const auto& e : a)
                ++count[digitOf(e, shift)];
            size_t sum = 0;
            for (size_t& c : count) {
                const size_t here = c;
                c = sum;
                sum += here;
            }
            for (const auto& e : a)
                b[count[digitOf(e, shift)]++] = e;
            a.swap(b);
        }
    };
    const int posBits = int(std::bit_width(n - 1));
    if (total + posBits <= 64) {
        // Key and rank position packed in one number: half the memory of key and slot apart.
        std::vector<quint64> a(n), b(n);
        for (size_t i = 0; i < n; ++i)
            a[i] = keyOf(order[i]) << posBits | quint64(i);
        radix(a, b, [](quint64 e, int shift) { return size_t(e >> shift) & (kBuckets - 1); }, posBits,
              posBits + total);
        const std::vector<int> before(order.begin(), order.end());
        const quint64 posMask = (quint64(1) << posBits) - 1;
        for (size_t i = 0; i < n; ++i)
            order[i] = before[size_t(a[i] & posMask)];
        return;
    }
    std::vector<std::pair<quint64, int>> a(n), b(n);
    for (size_t i = 0; i < n; ++i)
        a[i] = {keyOf(order[i]), order[i]};
    radix(a, b, [](const std::pair<quint64, int>& e, int shift) { return size_t(e.first >> shift) & (kBuckets - 1); },
          0, total);
    for (size_t i = 0; i < n; ++i)
        order[i] = a[i].second;
}

// A key with its range, over the live slots, and the code of a value in as few bits as that needs.
struct Key {
    const qint32* Values;
    const quint64* Nulls;
    bool Descending;
    bool MayBeNull = false;
    bool Any = false; // a value seen
    qint64 Lo = 0;
    qint64 Hi = 0;
    int Bits = 0;
    // Set with the range: a value's code is (value ^ Flip) + Add.
    qint64 Flip = 0;
    qint64 Add = 0;
    quint64 NullCode = 0;
    bool IsNull(size_t slot) const
    {
        return MayBeNull && ((Nulls[slot >> 6] >> (slot & 63)) & 1);
    }
    // Ascending null 0 and values from 1 (value - Lo + 1); descending the values from 0 down
    // (Hi - value, which is ~value + Hi + 1) and null last.
    void SetCodes()
    {
        Flip = Descending ? -1 : 0;
        Add = Descending ? Hi + 1 : 1 - Lo;
        NullCode = Descending ? quint64(Hi - Lo + 1) : 0;
    }
    quint64 Code(int slot) const
    {
        // A null slot's number is unset: never read.
        if (IsNull(size_t(slot)))
            return NullCode;
        return quint64((qint64(Values[size_t(slot)]) ^ Flip) + Add);
    }
};

} // namespace

void TPackedKeySort::Sort(std::deque<int>& order, const std::vector<Column>& columns,
                          const std::vector<std::uint8_t>& live, int liveCount)
{
    const size_t k = columns.size();
    const size_t n = order.size();
    if (n < 2 || k == 0)
        return;

    // Each key's range, over the live slots straight from the columns' arrays (every live slot
    // is in the order), with no look at null flags in a column that holds no null: this runs
    // over every record of a large table.
    std::vector<Key> keys;
    keys.reserve(k);
    const size_t slotCount = live.size();
    const bool allLive = size_t(liveCount) == slotCount;
    for (const Column& column : columns) {
        Key key{column.Values, column.Nulls, column.Descending};
        for (size_t w = 0; w < (slotCount + 63) / 64 && !key.MayBeNull; ++w) {
            const quint64 used = w + 1 < (slotCount + 63) / 64 || slotCount % 64 == 0 ? ~quint64(0)
                                                                               : (quint64(1) << (slotCount % 64)) - 1;
            key.MayBeNull = (key.Nulls[w] & used) != 0;
        }
        qint32 lo = std::numeric_limits<qint32>::max();
        qint32 hi = std::numeric_limits<qint32>::min();
        if (allLive && !key.MayBeNull) {
            for (size_t s = 0; s < slotCount; ++s) {
                lo = std::min(lo, key.Values[s]);
                hi = std::max(hi, key.Values[s]);
            }
            key.Any = slotCount > 0;
        } else {
            for (size_t s = 0; s < slotCount; ++s) {
                if (!live[s] || key.IsNull(s))
                    continue;
                lo = std::min(lo, key.Values[s]);
                hi = std::max(hi, key.Values[s]);
                key.Any = true;
            }
        }
        if (key.Any) {
            key.Lo = lo;
            key.Hi = hi;
        }
        keys.push_back(key);
    }
    int total = 0;
    for (Key& key : keys) {
        key.Bits = int(std::bit_width(quint64(key.Hi - key.Lo + 1)));
        key.SetCodes();
        total += key.Bits;
    }
    if (total <= 64) {
        // The keys' codes packed into one number, most significant key first.
        const auto pack = [](const auto& someKeys, int slot) {
            quint64 packed = 0;
            for (const Key& key : someKeys)
                packed = (packed << key.Bits) | key.Code(slot);
            return packed;
        };
        // The same over a copy of fixed length, which the compiler unrolls for the usual few keys.
        const auto packWith = [&keys, &pack]<size_t K>(std::integral_constant<size_t, K>) {
            std::array<Key, K> fixed;
            std::copy_n(keys.begin(), K, fixed.begin());
            return [fixed, &pack](int slot) { return pack(fixed, slot); };
        };
        const auto sortWith = [&](const auto& keyOf) {
            // Records usually arrive in order of the first key already (a reader writes a stem's
            // rows together): then no array of the whole table's keys is made.
            if (!SortNearlyOrdered(order, keyOf, total - keys.front().Bits))
                RadixSort(order, keyOf, total);
        };
        switch (k) {
        case 1: return sortWith(packWith(std::integral_constant<size_t, 1>()));
        case 2: return sortWith(packWith(std::integral_constant<size_t, 2>()));
        case 3: return sortWith(packWith(std::integral_constant<size_t, 3>()));
        default: return sortWith([&keys, &pack](int slot) { return pack(keys, slot); });
        }
    }

    const size_t stride = k + 1; // the keys, then the slot
    std::vector<qint64> rows(n * stride);
    for (size_t i = 0; i < n; ++i) {
        const int slot = order[i];
        qint64* r = &rows[i * stride];
        for (size_t j = 0; j < k; ++j) {
            const Key& key = keys[j];
            const qint64 v = key.IsNull(size_t(slot)) ? std::numeric_limits<qint64>::min() + 1
                                                      : qint64(key.Values[size_t(slot)]);
            r[j] = key.Descending ? -v : v;
        }
        r[k] = slot;
    }
    std::vector<int> perm(n);
    for (size_t i = 0; i < n; ++i)
        perm[i] = int(i);
    const qint64* base = rows.data();
    // perm starts in the order given, so comparing positions keeps ties in it.
    std::sort(perm.begin(), perm.end(), [&](int a, int b) {
        const qint64* ra = base + size_t(a) * stride;
        const qint64* rb = base + size_t(b) * stride;
        for (size_t j = 0; j < k; ++j)
            if (ra[j] != rb[j])
                return ra[j] < rb[j];
        return a < b;
    });
    for (size_t i = 0; i < n; ++i)
        order[i] = int(rows[size_t(perm[i]) * stride + k]);
}
