#pragma once

#include <QtGlobal>

#include <cstdint>
#include <deque>
#include <vector>

// Orders record slots by integer keys read straight from their columns' arrays. Each key's
// values are coded into as few bits as its range needs and the codes packed into one number per
// record, which is sorted far more cheaply than comparing column by column: records nearly in
// order (a reader's rows, in order of the first key) are put right run by run, others
// radix-sorted. Keys whose ranges do not fit in 64 bits together are compared side by side.
class TPackedKeySort {
public:
    // One key: a column's numbers and null flags (a bit per slot, set for null), by slot. A null
    // slot's number is never read.
    struct Column {
        const qint32* Values = nullptr;
        const quint64* Nulls = nullptr;
        bool Descending = false;
    };

    // Puts `order`, which holds every live slot once, in order of the keys, the first the most
    // significant: ascending with nulls first, descending with nulls last; ties keep the order
    // they are in. `live` has a flag per slot the columns hold (1 for a record), `liveCount`
    // of them set.
    static void Sort(std::deque<int>& order, const std::vector<Column>& keys, const std::vector<std::uint8_t>& live,
                     int liveCount);
};
