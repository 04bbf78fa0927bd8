/*
 * Stores one column of record values by slot: numbers go in typed arrays, texts in one shared
 * character store, byte arrays as QByteArray, and each slot has a null bit. The character store
 * starts as Latin-1 bytes and turns to UTF-16 at the first wider character. SetString and SetNull
 * count the characters a slot gives up in FGarbage, and Compact runs once those make up most of
 * the store, rewriting every begin while shared texts stay shared. A 64-entry cache of recently
 * written strings, keyed by their character pointer, lets the same string written to many slots
 * share one copy. Under AddressSanitizer the numbers of null slots are poisoned, so every change
 * of size is bracketed by BeforeResize and AfterResize.
 */
#include "platform/data/ColumnStore.h"

#include <QLatin1StringView>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <functional>
#include <limits>
#include <unordered_map>

TColumnStore::TColumnStore(Kind kind)
    : FKind(kind)
{
}

// Grows or shrinks the column to count slots, and new slots come out null. For a text column, each
// dropped slot's characters count as garbage and its long-length entry is erased before the arrays
// shrink.
void TColumnStore::Resize(int count)
{
    const Numbers before = BeforeResize(size_t(count));
    const int oldCount = FCount;
    // New slots are null: whole words at once, the bits of a partly used word one by one.
    const size_t oldWords = FNull.size();
    // resize fills only whole new words with all-ones. For example, going from 70 to 130 slots,
    // the words go from 2 to 3 and the third is all null, while the loop below marks slots 70..127
    // in the second word one by one.
    FNull.resize((size_t(count) + 63) / 64, ~quint64(0));
    for (int i = FCount; i < count && size_t(i) < oldWords * 64; ++i)
        MarkNull(i);
    FCount = count;
    switch (FKind) {
    case Kind::Int32: FI32.resize(size_t(count)); break;
    case Kind::Int64: FI64.resize(size_t(count)); break;
    case Kind::Double: FDbl.resize(size_t(count)); break;
    case Kind::String:
        // Runs before FTextLength is shrunk, because TextLength still has to read the length of
        // each dropped slot.
        for (size_t i = size_t(count); i < FTextLength.size(); ++i) {
            FGarbage += TextLength(i);
            if (FTextLength[i] == kLongText)
                FLongTextLength.erase(quint32(i));
        }
        FTextBegin.resize(size_t(count), 0);
        FTextLength.resize(size_t(count), 0);
        break;
    case Kind::Bytes: FBytes.resize(size_t(count)); break;
    }
    // Poisons the numbers of the new null slots, or of every null slot if the array moved.
    AfterResize(before, oldCount);
}

// Changes capacity only: the count and the null flags stay as they are. It is bracketed like
// Resize because a reserve can move the number array, and AfterResize then poisons every null slot
// again from slot 0.
void TColumnStore::Reserve(int count)
{
    const Numbers before = BeforeResize(size_t(count));
    FNull.reserve((size_t(count) + 63) / 64);
    switch (FKind) {
    case Kind::Int32: FI32.reserve(size_t(count)); break;
    case Kind::Int64: FI64.reserve(size_t(count)); break;
    case Kind::Double: FDbl.reserve(size_t(count)); break;
    case Kind::String:
        FTextBegin.reserve(size_t(count));
        FTextLength.reserve(size_t(count));
        break;
    case Kind::Bytes: FBytes.reserve(size_t(count)); break;
    }
    AfterResize(before, FCount);
}

#if defined(STUMPWISE_ADDRESS_SANITIZER)
// Gives this column's number array as bytes, with its element width and capacity. Text and byte
// columns give width 0, which AfterResize reads as nothing to poison.
TColumnStore::Numbers TColumnStore::NumberArray()
{
    switch (FKind) {
    case Kind::Int32: return {reinterpret_cast<char*>(FI32.data()), sizeof(qint32), FI32.capacity()};
    case Kind::Int64: return {reinterpret_cast<char*>(FI64.data()), sizeof(qint64), FI64.capacity()};
    case Kind::Double: return {reinterpret_cast<char*>(FDbl.data()), sizeof(double), FDbl.capacity()};
    default: return {};
    }
}

void TColumnStore::PoisonNumber(int slot)
{
    const Numbers n = NumberArray();
    size_t from = size_t(slot);
    size_t count = 1;
    // Two 4-byte numbers share the 8 bytes the sanitizer tracks as one, and the first of them
    // alone cannot be poisoned: both are, when the other is null too (or not a slot yet).
    const size_t other = from ^ 1;
    // For example, when slot 5 becomes null its pair is slot 4. If slot 4 is null too, or at or
    // past FCount, from becomes 4 and bytes 16..23 are poisoned; otherwise only bytes 20..23 are.
    if (n.Width == 4 && other < n.Capacity && (other >= size_t(FCount) || IsNull(int(other)))) {
        from &= ~size_t(1);
        count = 2;
    }
    ASAN_POISON_MEMORY_REGION(n.Data + from * n.Width, count * n.Width);
}

// When count passes the capacity, the vector is about to reallocate and move every element, null
// ones too. The whole old buffer is unpoisoned first so that the move reads no poisoned memory.
TColumnStore::Numbers TColumnStore::BeforeResize(size_t count)
{
    const Numbers n = NumberArray();
    if (count > n.Capacity)
        ASAN_UNPOISON_MEMORY_REGION(n.Data, n.Capacity * n.Width);
    return n;
}

void TColumnStore::AfterResize(const Numbers& before, int oldCount)
{
    // Moved: every null slot's number anew; else only the new slots', which are null.
    if (before.Width == 0)
        return;
    // With Reserve, oldCount is FCount, so an array that did not move poisons nothing.
    const int from = NumberArray().Data != before.Data ? 0 : oldCount;
    for (int s = from; s < FCount; ++s)
        if (IsNull(s))
            PoisonNumber(s);
}
#endif

// Drops every slot and all text state. FWide goes back to false, so the next text starts a Latin-1
// store again, and the recent-text cache is emptied because its begins would point into the
// emptied store. The kind stays.
void TColumnStore::Clear()
{
    FNull.clear();
    FCount = 0;
    FI32.clear();
    FI64.clear();
    FDbl.clear();
    FTextBegin.clear();
    FTextLength.clear();
    FLongTextLength.clear();
    FLatin1.clear();
    FUtf16.clear();
    FWide = false;
    FGarbage = 0;
    FRecent.fill(Recent());
    FBytes.clear();
}

// Clears the value as well as the flag. A number is unpoisoned for the write and zeroed, a text is
// given up (which may run Compact), and a byte array is released. The number is then poisoned
// again.
void TColumnStore::SetNull(int slot)
{
    MarkNull(slot);
    UnpoisonNumber(slot);
    switch (FKind) {
    case Kind::Int32: FI32[size_t(slot)] = 0; break;
    case Kind::Int64: FI64[size_t(slot)] = 0; break;
    case Kind::Double: FDbl[size_t(slot)] = 0.0; break;
    case Kind::String: DropText(slot); break;
    case Kind::Bytes: FBytes[size_t(slot)] = QByteArray(); break;
    }
    PoisonNumber(slot);
}

// Marks the slot set and stores v's characters once, reusing the cached begin when the same
// characters were written lately. A null QString keeps begin 0 and an empty one gets kEmptyText,
// both with length 0, which is how StringAt tells them apart.
void TColumnStore::SetString(int slot, const QString& v)
{
    // A slot without a text (a new one, above all) has nothing to give up.
    if (FTextLength[size_t(slot)] != 0)
        DropText(slot);
    MarkSet(slot);
    if (v.isEmpty()) {
        FTextBegin[size_t(slot)] = v.isNull() ? 0 : kEmptyText;
        return;
    }
    // The cache bucket comes from the character pointer with its low 4 bits dropped, modulo the 64
    // entries. A collision only replaces the older entry, at the cost of storing that text again
    // later.
    Recent& r = FRecent[(std::hash<const void*>()(v.constData()) >> 4) % FRecent.size()];
    quint32 begin;
    // Characters the string owns (not raw or static data) cannot change while it is held.
    const bool owned = v.data_ptr().isMutable();
    // A hit needs the same pointer and the same size. For characters the QString does not own, the
    // stored contents are compared as well.
    if (r.Text.constData() == v.constData() && r.Text.size() == v.size() && (owned || TextEquals(r.Begin, v))) {
        begin = r.Begin;
    } else {
        begin = AppendText(v);
        if (v.size() <= 256) // long texts are seldom shared, and not worth holding
            r = {v, begin};
    }
    FTextBegin[size_t(slot)] = begin;
    // The slot's length is 0 here (given up above, or never set): no long length to forget.
    if (v.size() < kLongText) {
        FTextLength[size_t(slot)] = quint8(v.size());
    } else {
        FTextLength[size_t(slot)] = kLongText;
        FLongTextLength[quint32(slot)] = quint32(v.size());
    }
}

// Writes a length and moves it between the byte and the long-length map. A map entry then exists
// exactly when the byte is kLongText, which the at() call in TextLength relies on.
void TColumnStore::SetTextLength(size_t slot, quint32 length)
{
    if (FTextLength[slot] == kLongText)
        FLongTextLength.erase(quint32(slot));
    if (length < kLongText) {
        FTextLength[slot] = quint8(length);
        return;
    }
    FTextLength[slot] = kLongText;
    FLongTextLength[quint32(slot)] = length;
}

// Copies the slot's characters into a new QString, widening Latin-1 bytes to UTF-16.
QString TColumnStore::StringAt(int slot) const
{
    const quint32 begin = FTextBegin[size_t(slot)];
    const quint32 length = TextLength(size_t(slot));
    if (length == 0)
        return begin == kEmptyText ? QString::fromLatin1("", qsizetype(0)) : QString();
    if (FWide)
        return QString(reinterpret_cast<const QChar*>(FUtf16.data() + begin), qsizetype(length));
    return QString::fromLatin1(FLatin1.data() + begin, qsizetype(length));
}

// Gives a view without copying when the store is UTF-16. A Latin-1 store is widened into buf, so
// the view is good only while buf lives and is not changed.
QStringView TColumnStore::TextView(int slot, TextBuffer& buf) const
{
    const quint32 begin = FTextBegin[size_t(slot)];
    const quint32 length = TextLength(size_t(slot));
    // Null and empty texts both view as an empty QStringView.
    if (length == 0)
        return QStringView();
    if (FWide)
        return QStringView(FUtf16.data() + begin, qsizetype(length));
    buf.resize(qsizetype(length));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(FLatin1.data() + begin);
    std::copy(p, p + length, buf.begin());
    return QStringView(buf.data(), qsizetype(length));
}

// Reads exactly text.size() characters from begin, so the caller must already know the stored text
// has that length, as the size check in SetString ensures.
bool TColumnStore::TextEquals(quint64 begin, QStringView text) const
{
    if (FWide)
        return std::equal(text.begin(), text.end(), FUtf16.begin() + qsizetype(begin),
                          [](QChar a, char16_t b) { return a.unicode() == b; });
    const unsigned char* p = reinterpret_cast<const unsigned char*>(FLatin1.data() + begin);
    return std::equal(text.begin(), text.end(), p, [](QChar a, unsigned char b) { return a.unicode() == b; });
}

// Appends the characters at the end of the store and returns their begin, counted in characters.
quint32 TColumnStore::AppendText(QStringView text)
{
    if (quint64(text.size()) > std::numeric_limits<quint32>::max())
        throw std::length_error("text too long for a column");
    // kEmptyText is reserved as a marker for begins, so the store may not grow to that many
    // characters.
    if ((FWide ? FUtf16.size() : FLatin1.size()) >= kEmptyText)
        throw std::length_error("too many texts for a column");
    if (!FWide) {
        // Narrowed as it is copied, in one pass; the first character beyond Latin-1 undoes it.
        const size_t begin = FLatin1.size();
        FLatin1.resize(begin + size_t(text.size()));
        char* out = FLatin1.data() + begin;
        const char16_t* in = reinterpret_cast<const char16_t*>(text.utf16());
        bool latin1 = true;
        // The loop stops just after the first character above 0xFF, and the bytes written so far
        // are then cut away.
        for (qsizetype i = 0, n = text.size(); i < n && latin1; ++i) {
            latin1 = in[i] < 0x100;
            out[i] = char(in[i]);
        }
        if (latin1)
            return quint32(begin);
        FLatin1.resize(begin);
        // The first text beyond Latin-1 turns the store to UTF-16; positions stay as they were.
        FUtf16.assign(FLatin1.begin(), FLatin1.end());
        std::transform(FLatin1.begin(), FLatin1.end(), FUtf16.begin(),
                       [](char c) { return char16_t(static_cast<unsigned char>(c)); });
        // Swapping with an empty vector frees the byte store's memory, which clear would keep.
        decltype(FLatin1)().swap(FLatin1);
        FWide = true;
    }
    // From here the whole text, including the Latin-1 prefix that was cut away, is appended as
    // UTF-16.
    const size_t begin = FUtf16.size();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    FUtf16.insert(FUtf16.end(), p, p + text.size());
    return quint32(begin);
}

// Gives up a slot's text, leaving the slot with length 0 and begin 0, which is a null text. Its
// characters count as garbage even when another slot still shares them.
void TColumnStore::DropText(int slot)
{
    FGarbage += TextLength(size_t(slot));
    SetTextLength(size_t(slot), 0);
    FTextBegin[size_t(slot)] = 0;
    const quint64 stored = FWide ? FUtf16.size() : FLatin1.size();
    // Texts given up (edited or deleted records) are squeezed out once they are most of the
    // store, so that editing never grows it without end.
    if (FGarbage > 4096 && FGarbage * 2 > stored)
        Compact();
}

// Rebuilds the store with only the characters some slot still uses, copied in slot order, and
// rewrites each begin to its new place.
void TColumnStore::Compact()
{
    decltype(FLatin1) latin1;
    std::vector<char16_t> utf16;
    std::unordered_map<quint32, quint32> moved; // texts shared by several slots stay shared
    for (size_t i = 0; i < FTextLength.size(); ++i) {
        const quint32 length = TextLength(i);
        if (length == 0)
            continue;
        const quint32 begin = FTextBegin[i];
        // The map is keyed by the old begin, so the first slot at a begin copies the characters
        // and later slots with that begin reuse its new position.
        const auto [it, added] = moved.try_emplace(begin, quint32(FWide ? utf16.size() : latin1.size()));
        if (added) {
            if (FWide)
                utf16.insert(utf16.end(), FUtf16.begin() + qsizetype(begin),
                             FUtf16.begin() + qsizetype(begin + length));
            else
                latin1.insert(latin1.end(), FLatin1.begin() + qsizetype(begin),
                              FLatin1.begin() + qsizetype(begin + length));
        }
        FTextBegin[i] = it->second;
    }
    FLatin1.swap(latin1);
    FUtf16.swap(utf16);
    FGarbage = 0;
    // Cached begins point into the old store, so the cache is emptied.
    FRecent.fill(Recent());
}

void TColumnStore::SetBytes(int slot, const QByteArray& v)
{
    MarkSet(slot);
    FBytes[size_t(slot)] = v;
}

// Returns -1, 0 or 1. A null sorts before any value, and two nulls are equal.
int TColumnStore::Compare(int a, int b, bool caseInsensitive) const
{
    const bool na = IsNull(a);
    const bool nb = IsNull(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (FKind) {
    case Kind::Int32: {
        const qint32 x = FI32[size_t(a)], y = FI32[size_t(b)];
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case Kind::Int64: {
        const qint64 x = FI64[size_t(a)], y = FI64[size_t(b)];
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case Kind::Double: {
        const double x = FDbl[size_t(a)], y = FDbl[size_t(b)];
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case Kind::String: {
        if (!FWide && !caseInsensitive) {
            // Latin-1 bytes order as their UTF-16 units do.
            const quint32 la = TextLength(size_t(a)), lb = TextLength(size_t(b));
            // An empty or null text compares as a prefix, so the length test decides. For example,
            // '' < 'a', and 'ab' against 'abc' ties on 2 bytes, after which the shorter one sorts
            // first.
            const int c = la == 0 || lb == 0 ? 0
                : std::memcmp(FLatin1.data() + FTextBegin[size_t(a)], FLatin1.data() + FTextBegin[size_t(b)],
                              std::min(la, lb));
            if (c != 0)
                return c < 0 ? -1 : 1;
            return la < lb ? -1 : (la > lb ? 1 : 0);
        }
        // A UTF-16 store or a case-insensitive comparison views both texts as UTF-16 and uses
        // QStringView::compare.
        TextBuffer ba, bb;
        const int c = TextView(a, ba).compare(TextView(b, bb), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Kind::Bytes: {
        const int c = FBytes[size_t(a)].compare(FBytes[size_t(b)]);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
    return 0;
}

// Normalises the result to -1, 0 or 1. A null or empty slot views as empty text, so it equals an
// empty key.
int TColumnStore::CompareText(int slot, QStringView text, bool caseInsensitive) const
{
    TextBuffer buf;
    const int c = TextView(slot, buf).compare(text, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
