/*
 * Keeps a dataset's records in one TColumnStore per field, indexed by slot, along with a live flag
 * and a rank for each slot. FOrder lists the live slots sorted by the order keys, with rank
 * breaking ties. The view shown is all of FOrder, a range of it picked out by equality filters, or
 * a list of the slots that pass the filter. The cursor FPos indexes that view, and FReadPos points
 * at the row a data link is painting. Edits work on FBuffer, a copy of one record, which Post
 * writes to a slot and then re-sorts into place. Bulk appends fill new slots directly, and
 * bookmarks are slots offset by FSerialBase, which grows each time storage is cleared.
 */
#include "platform/data/DataSet.h"

#include "platform/data/DataSource.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/FilterExpression.h"
#include "platform/data/IntegerField.h"
#include "platform/data/SmallintField.h"
#include "platform/data/StringField.h"
#include "platform/data/KpDbDataSet.h"
#include "platform/data/PackedKeySort.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace {

// Every type other than integer, large integer and float is stored as text. This mapping never
// gives the Bytes kind.
TColumnStore::Kind ColumnKindOf(TFieldType storageType)
{
    switch (storageType) {
    case TFieldType::ftInteger: return TColumnStore::Kind::Int32;
    case TFieldType::ftLargeint: return TColumnStore::Kind::Int64;
    case TFieldType::ftFloat: return TColumnStore::Kind::Double;
    default: return TColumnStore::Kind::String;
    }
}

bool IsEditState(TDataSetState s)
{
    return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

// Orders a stored value against a key value of the same field (nulls first).
int CompareStoredToKey(const TColumnStore& column, int slot, const ::Value& key, bool caseInsensitive)
{
    const bool slotNull = column.IsNull(slot);
    if (slotNull || key.IsNull())
        return slotNull == key.IsNull() ? 0 : (slotNull ? -1 : 1);
    switch (column.StorageKind()) {
    case TColumnStore::Kind::Int32:
    case TColumnStore::Kind::Int64: {
        // Int32 and Int64 values are widened to 64 bits. A float key is compared as a double, so 3
        // against 3.5 gives -1 rather than truncating the key to 3.
        const qint64 v = column.StorageKind() == TColumnStore::Kind::Int32 ? column.Int32At(slot) : column.Int64At(slot);
        if (key.GetKind() == ::Value::Kind::Float) {
            const double k = key.AsFloat();
            return double(v) < k ? -1 : (double(v) > k ? 1 : 0);
        }
        const qint64 k = key.AsInt64();
        return v < k ? -1 : (v > k ? 1 : 0);
    }
    case TColumnStore::Kind::Double: {
        const double v = column.DoubleAt(slot);
        // Date and time values are stored as doubles, so they compare by their Days() value.
        const double k = key.IsDateTime() ? key.AsDateTime().Days() : key.AsFloat();
        return v < k ? -1 : (v > k ? 1 : 0);
    }
    case TColumnStore::Kind::String: return column.CompareText(slot, key.AsString(), caseInsensitive);
    case TColumnStore::Kind::Bytes: {
        // Byte values compare as Latin-1 text against the key's string.
        const int c = QString::compare(QString::fromLatin1(column.BytesAt(slot)), key.AsString(),
                                       caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
    return 0;
}

} // namespace

TDataSet::TDataSet() = default;

// Tears down in a fixed order: the KpDb wrapper is told first, then free notifications run, then
// the state goes inactive, data sources are told, and finally the fields are detached so they no
// longer point at this dataset.
TDataSet::~TDataSet()
{
    if (FKpDbDataSet) {
        FKpDbDataSet->DataSetGone();
        FKpDbDataSet = nullptr;
    }
    // The callbacks are moved out first, so one that removes its own notification does not touch
    // the map being walked.
    auto notifications = std::move(FFreeNotifications);
    for (auto& [id, callback] : notifications)
        if (callback)
            callback(this);
    FState = TDataSetState::dsInactive;
    // The sources are copied and the list cleared before they are told, so a DataSetGone that
    // detaches itself cannot disturb the loop.
    const auto sources = FDataSources;
    FDataSources.clear();
    for (TDataSource* source : sources)
        source->DataSetGone();
    for (auto& f : FFields) {
        f->FDataSet = nullptr;
        f->FIndex = -1;
    }
    FFields.clear();
}

// ---------------------------------------------------------------- fields

TField* TDataSet::FindField(const QString& name) const
{
    // Tries the exact name first and then the upper-cased name, so a lookup ignores case only when
    // no exact match exists.
    auto it = FFieldByName.constFind(name);
    if (it == FFieldByName.constEnd()) {
        it = FFieldByUpperName.constFind(name.toUpper());
        if (it == FFieldByUpperName.constEnd())
            return nullptr;
    }
    return FFields[size_t(it.value())].get();
}

void TDataSet::ReindexFields()
{
    FFieldByName.clear();
    FFieldByUpperName.clear();
    // Walks from last to first, so that with duplicate names the later insert leaves the first
    // field's index in the hash.
    for (int i = int(FFields.size()) - 1; i >= 0; --i) {
        const QString& name = FFields[size_t(i)]->FieldName();
        FFieldByName.insert(name, i);
        FFieldByUpperName.insert(name.toUpper(), i);
    }
}

TField* TDataSet::FieldByName(const QString& name) const
{
    TField* f = FindField(name);
    if (!f)
        throw EDatabaseError(FName.isEmpty() ? QStringLiteral("Field '%1' not found").arg(name)
                                              : QStringLiteral("%1: Field '%2' not found").arg(FName, name));
    return f;
}

// Splits on ';', trims each part and skips empty names, so 'A; ;B' gives A and B. An unknown name
// throws through FieldByName.
std::vector<TField*> TDataSet::GetFieldList(const QString& fieldNames) const
{
    std::vector<TField*> result;
    const auto parts = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            result.push_back(FieldByName(name));
    }
    return result;
}

QStringList TDataSet::GetFieldNames() const
{
    QStringList names;
    for (const auto& f : FFields)
        names << f->FieldName();
    return names;
}

// Gives -1 for a null field or for a field that belongs to another dataset.
int TDataSet::IndexOfField(const TField* field) const
{
    return field && field->FDataSet == this ? field->FIndex : -1;
}

// Moves a field to newIndex, clamped to the field range. Every per-field list is rotated the same
// way, and the order keys and range terms that hold field indexes are remapped.
void TDataSet::MoveField(TField* field, int newIndex)
{
    const int from = IndexOfField(field);
    if (from < 0)
        return;
    const int n = FieldCount();
    const int to = std::clamp(newIndex, 0, n - 1);
    if (from == to)
        return;
    // Every list kept per field position turns the same way, so each field keeps its values.
    auto turn = [&](auto& list) {
        // A list whose size is not the field count, such as the empty FColumns of a closed
        // dataset, is left alone.
        if (int(list.size()) != n)
            return;
        // For example, moving from 1 to 3 over A B C D rotates [1,4) left to give A C D B, and
        // moving from 3 to 1 rotates it right to give A D B C.
        if (from < to)
            std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + to + 1);
        else
            std::rotate(list.begin() + to, list.begin() + from, list.begin() + from + 1);
    };
    // Maps an old field index to its new one. With from 1 and to 3, index 1 goes to 3, and 2 and 3
    // shift down to 1 and 2.
    auto moved = [&](int i) {
        if (i == from)
            return to;
        if (from < to && i > from && i <= to)
            return i - 1;
        if (to < from && i >= to && i < from)
            return i + 1;
        return i;
    };
    turn(FFields);
    turn(FColumns);
    turn(FBuffer);
    for (OrderKey& k : FOrderKeys)
        k.Field = moved(k.Field);
    for (auto& t : FRangeTerms)
        t.first = moved(t.first);
    for (int i = 0; i < n; ++i)
        FFields[size_t(i)]->FIndex = i;
    ReindexFields();
    // The compiled filter holds field indexes, so it has to be compiled again after a move.
    if (FFilterExpr)
        CompileFilter();
    DataEvent(TDataEvent::deLayoutChange, nullptr);
}

// Works only on a closed dataset, and a field that belongs to another dataset is taken from it
// first. Adding a field marks the fields as not default, so CreateFields binds them to the
// definitions instead of making its own.
void TDataSet::AddField(std::shared_ptr<TField> field)
{
    if (!field)
        return;
    if (Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (field->FDataSet == this)
        return;
    if (field->FDataSet)
        field->FDataSet->RemoveField(field.get());
    // Unnamed fields skip the duplicate-name check.
    if (!field->FieldName().isEmpty() && FindField(field->FieldName()))
        throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(field->FieldName()));
    field->FDataSet = this;
    field->FIndex = int(FFields.size());
    FFields.push_back(std::move(field));
    FDefaultFields = false;
    ReindexFields();
}

void TDataSet::RemoveField(TField* field)
{
    if (!field || field->FDataSet != this)
        return;
    if (Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    // Held in keep so the field outlives the erase while its members are reset.
    auto keep = FFields[size_t(field->FIndex)];
    FFields.erase(FFields.begin() + field->FIndex);
    for (int i = 0; i < int(FFields.size()); ++i)
        FFields[size_t(i)]->FIndex = i;
    field->FDataSet = nullptr;
    field->FIndex = -1;
    ReindexFields();
}

// Makes or reuses this dataset's fields and ties each data field to the definition of the same
// name.
void TDataSet::CreateFields()
{
    if (FDefaultFields && !FFields.empty()) {
        // Fields made from definitions that have changed since are made anew; unchanged ones
        // are kept, so pointers to them stay good across a close and an open.
        bool same = int(FFields.size()) == FFieldDefs.Count();
        for (int i = 0; same && i < FFieldDefs.Count(); ++i) {
            const TFieldDef& def = FFieldDefs.Items(i);
            const TField* f = FFields[size_t(i)].get();
            same = f->FieldName() == def.Name() && f->DataType() == def.DataType() && f->Size() == def.Size();
        }
        if (!same) {
            auto old = std::move(FFields);
            FFields.clear();
            for (auto& f : old) {
                f->FDataSet = nullptr;
                f->FIndex = -1;
            }
        }
    }
    if (FFields.empty()) {
        for (int i = 0; i < FFieldDefs.Count(); ++i) {
            auto f = FFieldDefs.Items(i).CreateField();
            f->FDataSet = this;
            f->FIndex = i;
            f->FFieldNo = i + 1;
            FFields.push_back(std::move(f));
        }
        FDefaultFields = true;
    } else if (FFieldDefs.Count() == 0) {
        for (const auto& f : FFields)
            if (f->FieldKind() == TFieldKind::fkData)
                FFieldDefs.Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
    }
    ReindexFields();
    for (const auto& f : FFields) {
        if (f->FieldKind() != TFieldKind::fkData) {
            f->FFieldNo = -1;
            continue;
        }
        // FieldNo is the 1-based index of the field's definition. Calculated and other non-data
        // fields get -1, and a data field with no definition of its name throws.
        const int def = FFieldDefs.IndexOf(f->FieldName());
        if (def < 0)
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(f->FieldName()));
        // Default fields were made from these definitions, so they need no binding.
        if (!FDefaultFields)
            f->BindToColumn(FFieldDefs.Items(def).DataType(), FFieldDefs.Items(def).Size());
        f->FFieldNo = def + 1;
    }
    if (FFields.empty())
        throw EDatabaseError(QStringLiteral("Cannot create a dataset without fields"));
}

// ---------------------------------------------------------------- open and close

void TDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

// BeforeOpen may throw to stop the open. Fields are made before InternalOpen, which needs them to
// build the columns. The cursor starts on row 0 with Bof set, and Eof is set only when the view is
// empty.
void TDataSet::Open()
{
    if (Active())
        return;
    Fire(BeforeOpen);
    CreateFields();
    InternalOpen();
    FPos = 0;
    FReadPos = 0;
    FBof = true;
    FEof = ViewCount() == 0;
    SetState(TDataSetState::dsBrowse);
    Fire(AfterOpen);
    if (!IsEmpty())
        Fire(AfterScroll);
}

// Rebuilds the columns to match the fields one to one, since StoredValue, StoreValue and MoveField
// index them by field position. The filter is compiled once the fields exist, and then the order
// and view are built over the empty storage.
void TDataSet::InternalOpen()
{
    FColumns.clear();
    FColumns.reserve(FFields.size());
    for (const auto& f : FFields)
        FColumns.emplace_back(ColumnKindOf(f->StorageType()));
    ClearData();
    if (!FFilterText.trimmed().isEmpty())
        CompileFilter();
    RebuildOrder();
    RebuildView();
}

// An edit in progress is dropped, not posted: the state goes inactive before storage is cleared.
void TDataSet::Close()
{
    if (!Active())
        return;
    Fire(BeforeClose);
    FBlockReadSize = 0;
    FBufferActive = false;
    FEditSlot = -1;
    FInsertPos = -1;
    FModified = false;
    SetState(TDataSetState::dsInactive);
    InternalClose();
    Fire(AfterClose);
}

void TDataSet::InternalClose()
{
    ClearData();
    FColumns.clear();
}

// FSerialBase moves on by the number of slots used, so bookmarks taken before (base plus slot)
// fall below the new base and BookmarkValid rejects them. For example, base 0 with 10 slots
// becomes 10.
void TDataSet::ClearData()
{
    FSerialBase += qint64(FLive.size());
    for (auto& c : FColumns)
        c.Clear();
    FRank.Clear();
    FLive.clear();
    FLiveCount = 0;
    FMaxRank = 0;
    FOrder.clear();
    FView.clear();
    FRangeLo = FRangeHi = 0;
    if (FViewMode == ViewMode::List)
        FView.clear();
    FPos = 0;
    FReadPos = 0;
    FBulkFirst = -1;
}

// A change of state clears FModified and tells the links, while setting the same state again does
// nothing.
void TDataSet::SetState(TDataSetState state)
{
    if (state == FState)
        return;
    FState = state;
    FModified = false;
    DataEvent(TDataEvent::deUpdateState, nullptr);
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::RaiseIfInactive() const
{
    CheckActive();
}

void TDataSet::CheckCanModify() const
{
    CheckActive();
}

// ---------------------------------------------------------------- record storage

int TDataSet::AllocateSlot(double rank)
{
    // Slots are only ever appended, never reused, and a released slot keeps its place with live
    // flag 0.
    const int slot = int(FLive.size());
    for (auto& c : FColumns)
        c.Resize(slot + 1);
    FLive.push_back(1);
    FRank.Append(rank);
    ++FLiveCount;
    return slot;
}

// The slot's values are nulled to free their memory and the slot stops being live. The caller must
// take it out of the order first, because RemoveFromOrder finds it by comparing these values.
void TDataSet::ReleaseSlot(int slot)
{
    for (auto& c : FColumns)
        c.Release(slot);
    FLive[size_t(slot)] = 0;
    --FLiveCount;
}

::Value TDataSet::StoredValue(int fieldIndex, int slot) const
{
    // The null flag is checked first, so the unset number of a null slot is never read. Int64
    // values go through LargeInt to keep that kind.
    const TColumnStore& c = FColumns[size_t(fieldIndex)];
    if (c.IsNull(slot))
        return ::Value();
    switch (c.StorageKind()) {
    case TColumnStore::Kind::Int32: return ::Value(c.Int32At(slot));
    case TColumnStore::Kind::Int64: return ::Value::LargeInt(c.Int64At(slot));
    case TColumnStore::Kind::Double: return ::Value(c.DoubleAt(slot));
    case TColumnStore::Kind::String: return ::Value(c.StringAt(slot));
    case TColumnStore::Kind::Bytes: return ::Value(QString::fromLatin1(c.BytesAt(slot)));
    }
    return ::Value();
}

namespace {

// Converts a value to the column's kind. Dates and times are stored as their day number, and byte
// columns take the Latin-1 form of the string.
void StoreValue(TColumnStore& c, int slot, const ::Value& v)
{
    if (v.IsNull()) {
        c.SetNull(slot);
        return;
    }
    switch (c.StorageKind()) {
    case TColumnStore::Kind::Int32: c.SetInt32(slot, v.AsInteger()); break;
    case TColumnStore::Kind::Int64: c.SetInt64(slot, v.AsInt64()); break;
    case TColumnStore::Kind::Double: c.SetDouble(slot, v.IsDateTime() ? v.AsDateTime().Days() : v.AsFloat()); break;
    case TColumnStore::Kind::String: c.SetString(slot, v.AsString()); break;
    case TColumnStore::Kind::Bytes: c.SetBytes(slot, v.AsString().toLatin1()); break;
    }
}

} // namespace

void TDataSet::WriteBufferToSlot(int slot)
{
    for (size_t i = 0; i < FColumns.size(); ++i)
        StoreValue(FColumns[i], slot, FBuffer[i]);
}

void TDataSet::LoadBufferFromSlot(int slot)
{
    FBuffer.resize(FColumns.size());
    for (size_t i = 0; i < FColumns.size(); ++i)
        FBuffer[i] = StoredValue(int(i), slot);
}

// ---------------------------------------------------------------- order and view

int TDataSet::CompareSlots(int a, int b) const
{
    // Compares by the order keys in turn, each of which may be descending. Equal keys fall back to
    // rank, so two live slots compare equal only when their ranks are equal too.
    for (const OrderKey& k : FOrderKeys) {
        int c = FColumns[size_t(k.Field)].Compare(a, b, k.CaseInsensitive);
        if (c != 0)
            return k.Descending ? -c : c;
    }
    const double ra = FRank[size_t(a)], rb = FRank[size_t(b)];
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// Compares only the first count keys, so a key shorter than the order acts as a prefix and every
// slot that starts with it compares 0.
int TDataSet::CompareSlotToKey(int slot, const ValueArray& key, int count) const
{
    for (int i = 0; i < count; ++i) {
        const OrderKey& k = FOrderKeys[size_t(i)];
        const int c = CompareStoredToKey(FColumns[size_t(k.Field)], slot, key[size_t(i)], k.CaseInsensitive);
        if (c != 0)
            return k.Descending ? -c : c;
    }
    return 0;
}

int TDataSet::OrderPositionOf(int slot) const
{
    // lower_bound finds the slot in O(log n) as long as its stored values still match the place it
    // was sorted into.
    auto it = std::lower_bound(FOrder.begin(), FOrder.end(), slot,
                               [this](int a, int b) { return CompareSlots(a, b) < 0; });
    if (it != FOrder.end() && *it == slot)
        return int(it - FOrder.begin());
    // Not where the order says it should be: look for it.
    auto found = std::find(FOrder.begin(), FOrder.end(), slot);
    return found == FOrder.end() ? -1 : int(found - FOrder.begin());
}

void TDataSet::InsertIntoOrder(int slot)
{
    // The end is checked first because it is the common case: a new record with the highest rank
    // and no order keys costs one comparison.
    if (FOrder.empty() || CompareSlots(FOrder.back(), slot) < 0) {
        FOrder.push_back(slot);
    } else {
        auto it = std::lower_bound(FOrder.begin(), FOrder.end(), slot,
                                   [this](int a, int b) { return CompareSlots(a, b) < 0; });
        FOrder.insert(it, slot);
    }
    switch (FViewMode) {
    case ViewMode::All: break;
    // A range is recomputed whole, by two binary searches, because positions after the insert
    // shift.
    case ViewMode::Range: RecomputeRange(); break;
    case ViewMode::List:
        // The view list is kept in the same order as FOrder, so a slot that passes the filter goes
        // where lower_bound places it.
        if (Passes(slot)) {
            auto it = std::lower_bound(FView.begin(), FView.end(), slot,
                                       [this](int a, int b) { return CompareSlots(a, b) < 0; });
            FView.insert(it, slot);
        }
        break;
    }
}

void TDataSet::RemoveFromOrder(int slot)
{
    // Must run while the slot still holds the values it was sorted by, which is why Post calls it
    // before writing the buffer.
    const int pos = OrderPositionOf(slot);
    if (pos >= 0)
        FOrder.erase(FOrder.begin() + pos);
    switch (FViewMode) {
    case ViewMode::All: break;
    case ViewMode::Range: RecomputeRange(); break;
    case ViewMode::List: {
        auto it = std::lower_bound(FView.begin(), FView.end(), slot,
                                   [this](int a, int b) { return CompareSlots(a, b) < 0; });
        if (it != FView.end() && *it == slot)
            FView.erase(it);
        else
            FView.erase(std::remove(FView.begin(), FView.end(), slot), FView.end());
        break;
    }
    }
}

// Lists every live slot in slot order and then sorts the list.
void TDataSet::RebuildOrder()
{
    FOrder.clear();
    for (int s = 0; s < int(FLive.size()); ++s)
        if (FLive[size_t(s)])
            FOrder.push_back(s);
    if (FOrderKeys.empty()) {
        // Slots were walked in their order: only ranks written out can disagree with it.
        if (!FRank.InSlotOrder() && !std::is_sorted(FOrder.begin(), FOrder.end(),
                            [this](int a, int b) { return FRank[size_t(a)] < FRank[size_t(b)]; }))
            std::sort(FOrder.begin(), FOrder.end(), [this](int a, int b) { return CompareSlots(a, b) < 0; });
        return;
    }
    // Integer-only keys take the packed sort, and any other key kind falls to the comparison sort
    // below.
    if (SortByIntegerKeys())
        return;
    std::sort(FOrder.begin(), FOrder.end(), [this](int a, int b) { return CompareSlots(a, b) < 0; });
}

bool TDataSet::SortByIntegerKeys()
{
    // An index over integer fields only (the usual one) is sorted on its keys read straight out
    // of the columns, far cheaper than comparing column by column. Ties keep the insertion
    // order, as the comparison by rank does.
    std::vector<TPackedKeySort::Column> keys;
    keys.reserve(FOrderKeys.size());
    for (const OrderKey& key : FOrderKeys) {
        const TColumnStore& c = FColumns[size_t(key.Field)];
        // A single key column that is not Int32 makes the caller fall back to the general sort.
        if (c.StorageKind() != TColumnStore::Kind::Int32)
            return false;
        keys.push_back({c.Int32Data(), c.NullData(), key.Descending});
    }
    // FOrder is first brought into rank order, the order that tied keys must end up in.
    auto byRank = [this](int a, int b) { return FRank[size_t(a)] < FRank[size_t(b)]; };
    if (!FRank.InSlotOrder() && !std::is_sorted(FOrder.begin(), FOrder.end(), byRank))
        std::sort(FOrder.begin(), FOrder.end(), byRank);
    TPackedKeySort::Sort(FOrder, keys, FLive, FLiveCount);
    return true;
}

// Picks the cheapest view that fits. It uses all of FOrder when nothing filters, a range when the
// filter is only equalities on the leading order keys, and otherwise a list of the slots that
// pass.
void TDataSet::RebuildView()
{
    FView.clear();
    FRangeTerms.clear();
    // With no usable filter text and no OnFilterRecord handler, every record shows.
    if (!FFiltered || ((!FFilterExpr || FFilterText.trimmed().isEmpty()) && !OnFilterRecord)) {
        FViewMode = ViewMode::All;
        return;
    }
    // Equalities on the leading fields of the current order select a range of it.
    std::vector<std::pair<int, ::Value>> terms;
    // A range is tried only without OnFilterRecord, since that handler can reject any record.
    if (!OnFilterRecord && FFilterExpr && FFilterExpr->EqualityTerms(terms) && terms.size() <= FOrderKeys.size()) {
        std::vector<std::pair<int, ::Value>> ordered;
        bool ok = true;
        // Term i must be on order key i. For example, with order (Dept, Name) the filter Dept = 3
        // gives one term on key 0 and a range, while Name = 'x' alone fails because key 0 has no
        // term.
        for (size_t i = 0; i < terms.size() && ok; ++i) {
            const OrderKey& k = FOrderKeys[i];
            int matches = 0;
            for (const auto& t : terms)
                if (t.first == k.Field) {
                    ++matches;
                    if (matches == 1)
                        ordered.push_back(t);
                }
            const bool text = FColumns[size_t(k.Field)].StorageKind() == TColumnStore::Kind::String;
            // Two terms on one field fall back to a list. So does a case-insensitive text key,
            // whose run of equal slots would also take in other cases of the text.
            ok = matches == 1 && !(text && k.CaseInsensitive);
        }
        if (ok && ordered.size() == terms.size()) {
            FViewMode = ViewMode::Range;
            FRangeTerms = std::move(ordered);
            RecomputeRange();
            return;
        }
    }
    FViewMode = ViewMode::List;
    for (int slot : FOrder)
        if (Passes(slot))
            FView.push_back(slot);
}

// Binary-searches FOrder for the run of slots whose leading keys equal the term values.
// FRangeLo..FRangeHi is half-open, and the 0 passed as the search value is ignored by both
// comparators.
void TDataSet::RecomputeRange()
{
    ValueArray key;
    key.reserve(FRangeTerms.size());
    for (const auto& t : FRangeTerms)
        key.push_back(t.second);
    const int count = int(key.size());
    auto lo = std::lower_bound(FOrder.begin(), FOrder.end(), 0, [&](int slot, int) {
        return CompareSlotToKey(slot, key, count) < 0;
    });
    auto hi = std::upper_bound(lo, FOrder.end(), 0, [&](int, int slot) {
        return CompareSlotToKey(slot, key, count) > 0;
    });
    FRangeLo = int(lo - FOrder.begin());
    FRangeHi = int(hi - FOrder.begin());
}

int TDataSet::ViewCount() const
{
    switch (FViewMode) {
    case ViewMode::All: return int(FOrder.size());
    case ViewMode::Range: return FRangeHi - FRangeLo;
    case ViewMode::List: return int(FView.size());
    }
    return 0;
}

// Maps a view position to a slot with no bounds check, so callers must pass 0..ViewCount()-1.
int TDataSet::ViewSlot(int position) const
{
    switch (FViewMode) {
    case ViewMode::All: return FOrder[size_t(position)];
    case ViewMode::Range: return FOrder[size_t(FRangeLo + position)];
    case ViewMode::List: return FView[size_t(position)];
    }
    return -1;
}

int TDataSet::ViewPositionOfSlot(int slot) const
{
    // A released or out-of-range slot is not in the view, so the result is -1.
    if (slot < 0 || slot >= int(FLive.size()) || !FLive[size_t(slot)])
        return -1;
    switch (FViewMode) {
    case ViewMode::All: return OrderPositionOf(slot);
    case ViewMode::Range: {
        const int pos = OrderPositionOf(slot);
        return pos >= FRangeLo && pos < FRangeHi ? pos - FRangeLo : -1;
    }
    case ViewMode::List: {
        auto it = std::lower_bound(FView.begin(), FView.end(), slot,
                                   [this](int a, int b) { return CompareSlots(a, b) < 0; });
        if (it != FView.end() && *it == slot)
            return int(it - FView.begin());
        auto found = std::find(FView.begin(), FView.end(), slot);
        return found == FView.end() ? -1 : int(found - FView.begin());
    }
    }
    return -1;
}

int TDataSet::WindowRecordCount() const
{
    if (!Active())
        return 0;
    // A pending insert takes a window row of its own in addition to the records.
    return ViewCount() + (FInsertPos >= 0 ? 1 : 0);
}

int TDataSet::CursorWindowPosition() const
{
    return FPos;
}

// For example, with an insert at row 2, window rows 0 and 1 are view rows 0 and 1, row 2 is the
// new record (-1), and row 3 is view row 2.
int TDataSet::SlotAtWindowPosition(int position) const
{
    if (FInsertPos >= 0) {
        if (position == FInsertPos)
            return -1;
        if (position > FInsertPos)
            --position;
    }
    if (position < 0 || position >= ViewCount())
        return -1;
    return ViewSlot(position);
}

// While editing, this is the slot loaded into the buffer. Otherwise it is the slot at the cursor
// row, which is -1 on a pending insert.
int TDataSet::CursorSlot() const
{
    if (FState == TDataSetState::dsEdit)
        return FEditSlot;
    return SlotAtWindowPosition(FPos);
}

void TDataSet::SetReadPosition(int position)
{
    FReadPos = position;
}

// Resolves any edit, re-sorts, and keeps the cursor on the same record if it still shows;
// otherwise the cursor goes to row 0.
void TDataSet::SetOrderKeys(std::vector<OrderKey> keys)
{
    if (Active())
        CheckBrowseMode();
    const int slot = Active() ? CursorSlot() : -1;
    FOrderKeys = std::move(keys);
    if (!Active()) {
        // An opening dataset: its records (none yet) and filter follow the new order.
        if (FColumns.size() == FFields.size() && !FColumns.empty()) {
            RebuildOrder();
            RebuildView();
        }
        return;
    }
    RebuildOrder();
    RebuildView();
    const int pos = ViewPositionOfSlot(slot);
    FPos = pos >= 0 ? pos : 0;
    FReadPos = FPos;
    // Both flags follow emptiness alone, so a non-empty view leaves the cursor with neither Bof
    // nor Eof set.
    FBof = ViewCount() == 0;
    FEof = ViewCount() == 0;
    DataEvent(TDataEvent::deDataSetChange, nullptr);
}

// ---------------------------------------------------------------- filter

void TDataSet::CompileFilter()
{
    // With no fields or a blank text there is nothing to compile, and the compiled filter is
    // dropped.
    if (FFields.empty() || FFilterText.trimmed().isEmpty()) {
        FFilterExpr.reset();
        return;
    }
    // Names resolve through FindField. An unknown name gives FieldInfo as it was
    // default-constructed.
    FFilterExpr = TFilterExpression::Parse(
        FFilterText,
        [this](const QString& name) {
            TFilterExpression::FieldInfo info;
            if (TField* f = FindField(name)) {
                info.Index = f->Index();
                info.DataType = f->DataType() == TFieldType::ftSmallint || f->DataType() == TFieldType::ftInteger
                        ? f->DataType()
                        : f->DataType();
            }
            return info;
        },
        FFilterOptions);
}

// The compiled expression reads stored values straight from the slot. OnFilterRecord then runs
// with state dsFilter and FFilterSlot set, so GetFieldData inside the handler reads this slot.
bool TDataSet::MatchesFilterText(int slot) const
{
    if (FFilterExpr && !FFilterExpr->Matches([this, slot](int field) { return StoredValue(field, slot); }))
        return false;
    if (OnFilterRecord) {
        auto* self = const_cast<TDataSet*>(this);
        const TDataSetState saved = FState;
        const int savedSlot = FFilterSlot;
        self->FState = TDataSetState::dsFilter;
        self->FFilterSlot = slot;
        bool accept = true;
        // The state and the filter slot are put back whether the handler returns or throws.
        try {
            OnFilterRecord(self, accept);
        } catch (...) {
            self->FState = saved;
            self->FFilterSlot = savedSlot;
            throw;
        }
        self->FState = saved;
        self->FFilterSlot = savedSlot;
        return accept;
    }
    return true;
}

bool TDataSet::Passes(int slot) const
{
    return MatchesFilterText(slot);
}

void TDataSet::SetFilter(const QString& text)
{
    if (text == FFilterText)
        return;
    // Parse first: a text that cannot be parsed leaves the dataset as it was.
    std::unique_ptr<TFilterExpression> parsed;
    if (!FFields.empty() && !text.trimmed().isEmpty())
        parsed = TFilterExpression::Parse(
            text,
            [this](const QString& name) {
                TFilterExpression::FieldInfo info;
                if (TField* f = FindField(name)) {
                    info.Index = f->Index();
                    info.DataType = f->DataType();
                }
                return info;
            },
            FFilterOptions);
    // A pending edit is resolved only after parsing succeeds, and only when the filter is in
    // effect.
    if (Active() && FFiltered)
        CheckBrowseMode();
    FFilterText = text;
    FFilterExpr = std::move(parsed);
    if (Active() && FFiltered) {
        RebuildView();
        // A new filter in effect moves the cursor to row 0.
        First();
    }
}

void TDataSet::SetFiltered(bool filtered)
{
    if (filtered == FFiltered)
        return;
    if (Active())
        CheckBrowseMode();
    FFiltered = filtered;
    if (Active()) {
        RebuildView();
        First();
    }
}

// The old options come back if compiling with the new ones throws, so text and options stay
// consistent.
void TDataSet::SetFilterOptions(TFilterOptions options)
{
    if (options == FFilterOptions)
        return;
    const TFilterOptions old = FFilterOptions;
    FFilterOptions = options;
    try {
        CompileFilter();
    } catch (...) {
        FFilterOptions = old;
        throw;
    }
    if (Active() && FFiltered) {
        CheckBrowseMode();
        RebuildView();
        First();
    }
}

// Searches the view for a slot that passes the filter text and OnFilterRecord, whether or not
// Filtered is on, and records the outcome in FFound.
bool TDataSet::FindRecord(bool restart, bool forward)
{
    CheckBrowseMode();
    const int n = ViewCount();
    // For example, FindNext at row 4 starts at row 5, and FindLast starts at n-1.
    int pos = restart ? (forward ? 0 : n - 1) : (forward ? FPos + 1 : FPos - 1);
    FFound = false;
    for (; pos >= 0 && pos < n; pos += forward ? 1 : -1) {
        if (MatchesFilterText(ViewSlot(pos))) {
            FFound = true;
            break;
        }
    }
    if (FFound)
        MoveTo(pos, true);
    return FFound;
}

bool TDataSet::FindFirst() { return FindRecord(true, true); }
bool TDataSet::FindNext() { return FindRecord(false, true); }
bool TDataSet::FindPrior() { return FindRecord(false, false); }
bool TDataSet::FindLast() { return FindRecord(true, false); }

// ---------------------------------------------------------------- cursor

void TDataSet::MoveTo(int position, bool fireEvents)
{
    // Jumps without a range check, so callers pass a valid view row. Both Bof and Eof are cleared.
    if (fireEvents)
        Fire(BeforeScroll);
    FPos = position;
    FReadPos = position;
    FBof = false;
    FEof = false;
    DataEvent(TDataEvent::deDataSetChange, nullptr);
    if (fireEvents)
        Fire(AfterScroll);
}

void TDataSet::First()
{
    CheckBrowseMode();
    Fire(BeforeScroll);
    FPos = 0;
    FReadPos = 0;
    FBof = true;
    FEof = ViewCount() == 0;
    DataEvent(TDataEvent::deDataSetChange, nullptr);
    Fire(AfterScroll);
}

void TDataSet::Last()
{
    CheckBrowseMode();
    Fire(BeforeScroll);
    // An empty view leaves the cursor at 0 with both flags set.
    FPos = std::max(0, ViewCount() - 1);
    FReadPos = FPos;
    FEof = true;
    FBof = ViewCount() == 0;
    DataEvent(TDataEvent::deDataSetChange, nullptr);
    Fire(AfterScroll);
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

// Returns the distance actually moved. A move past an end stops at the first or last record and
// sets Bof or Eof. A move toward an end already reached returns 0 and fires no events.
int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    if (distance == 0 || (distance > 0 && FEof) || (distance < 0 && FBof))
        return 0;
    const int n = ViewCount();
    Fire(BeforeScroll);
    const int old = FPos;
    if (n == 0) {
        FBof = FEof = true;
    } else if (distance > 0) {
        FBof = false;
        // The sum is taken in 64 bits so that FPos + distance cannot overflow. For example, with n
        // = 10, FPos = 8 and distance 5, the cursor lands on 9 with Eof set.
        const qint64 target = qint64(FPos) + distance;
        if (target >= n) {
            FPos = n - 1;
            FEof = true;
        } else {
            FPos = int(target);
        }
    } else {
        FEof = false;
        const qint64 target = qint64(FPos) + distance;
        if (target < 0) {
            FPos = 0;
            FBof = true;
        } else {
            FPos = int(target);
        }
    }
    FReadPos = FPos;
    DataEvent(TDataEvent::deDataSetScroll, nullptr);
    Fire(AfterScroll);
    return FPos - old;
}

int TDataSet::RecNo() const
{
    if (!Active())
        return -1;
    // Gives a 1-based number. For a painted row after a pending insert, the window row itself is
    // returned, one less than FReadPos + 1. For example, with an insert at row 2, row 4 gives 4
    // and row 1 gives 2.
    if (FReadPos != FPos) {
        // A record a data link is painting.
        if (SlotAtWindowPosition(FReadPos) < 0)
            return -1;
        return FInsertPos >= 0 && FReadPos > FInsertPos ? FReadPos : FReadPos + 1;
    }
    if (FState == TDataSetState::dsInsert)
        return -1;
    // Gives 0 on an empty view and -1 on the pending insert row.
    return ViewCount() == 0 ? 0 : FPos + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    const int n = ViewCount();
    if (n == 0)
        return;
    // Clamped into 1..n, so 0 goes to the first record and 99 of 10 goes to the last.
    const int pos = std::clamp(recNo, 1, n) - 1;
    if (pos != FPos)
        MoveTo(pos, true);
}

int TDataSet::RecordCount() const
{
    return Active() ? ViewCount() : 0;
}

bool TDataSet::IsEmpty() const
{
    // A pending insert counts as a record, so the dataset is not empty while one is open.
    return !Active() || (ViewCount() == 0 && FState != TDataSetState::dsInsert);
}

// Clamps the position into the view. Bof and Eof are set only for an empty view, and callers set
// them otherwise.
void TDataSet::Resync(int position)
{
    const int n = ViewCount();
    FPos = n == 0 ? 0 : std::clamp(position, 0, n - 1);
    FReadPos = FPos;
    if (n == 0)
        FBof = FEof = true;
}

// ---------------------------------------------------------------- editing

void TDataSet::Edit()
{
    // Already editing or inserting, so there is nothing to do.
    if (IsEditState(FState))
        return;
    CheckActive();
    if (FState == TDataSetState::dsBlockRead)
        SetBlockReadSize(0);
    // An empty view has nothing to edit, so an insert starts instead.
    if (ViewCount() == 0) {
        Insert();
        return;
    }
    CheckCanModify();
    Fire(BeforeEdit);
    FEditSlot = ViewSlot(FPos);
    // The buffer gets a copy of the record, and the slot itself stays unchanged until Post.
    LoadBufferFromSlot(FEditSlot);
    FBufferActive = true;
    FReadPos = FPos;
    SetState(TDataSetState::dsEdit);
    FModified = false;
    DataEvent(TDataEvent::deRecordChange, nullptr);
    Fire(AfterEdit);
}

// Returns a rank halfway between the slot's rank and the largest live rank below it, or r - 2 if
// there is none, so a record inserted before the slot sorts just ahead of it. For example, with
// ranks 4 and 8, inserting before 8 gives 6. When no double fits between the two, ranks are
// renumbered and it tries again.
double TDataSet::NextRankBefore(int slot)
{
    const double r = FRank[size_t(slot)];
    double before = r - 2.0;
    bool any = false;
    for (int s = 0; s < int(FLive.size()); ++s)
        if (FLive[size_t(s)] && FRank[size_t(s)] < r && (!any || FRank[size_t(s)] > before)) {
            before = FRank[size_t(s)];
            any = true;
        }
    const double mid = (before + r) / 2;
    if (mid <= before || mid >= r) {
        RenumberRanks();
        return NextRankBefore(slot);
    }
    return mid;
}

// Spaces the live ranks 4 apart in their current order (4, 8, 12, ...), leaving room for halving,
// and FMaxRank becomes the last of them.
void TDataSet::RenumberRanks()
{
    std::vector<int> liveSlots;
    for (int s = 0; s < int(FLive.size()); ++s)
        if (FLive[size_t(s)])
            liveSlots.push_back(s);
    std::sort(liveSlots.begin(), liveSlots.end(), [this](int a, int b) { return FRank[size_t(a)] < FRank[size_t(b)]; });
    double r = 0;
    for (int s : liveSlots)
        FRank.Set(size_t(s), r += 4);
    FMaxRank = r;
}

void TDataSet::Append()
{
    StartInsert(true);
}

void TDataSet::Insert()
{
    StartInsert(false);
}

// Append and Insert differ only in where the new record goes: after the last record, or before
// the current one.
void TDataSet::StartInsert(bool atEnd)
{
    // Resolves any edit first. No slot is allocated yet: the buffer holds nulls and the record
    // shows at FInsertPos.
    CheckBrowseMode();
    if (FState == TDataSetState::dsBlockRead)
        SetBlockReadSize(0);
    CheckCanModify();
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    FBuffer.assign(FColumns.size(), ::Value());
    const int n = ViewCount();
    if (atEnd || n == 0) {
        // At the end, the rank is past every rank so far. Before a record, it is NextRankBefore of
        // that record's slot.
        FInsertPos = n;
        FInsertRank = FMaxRank + 1;
    } else {
        FInsertPos = std::clamp(FPos, 0, n - 1);
        FInsertRank = NextRankBefore(ViewSlot(FInsertPos));
    }
    FPos = FInsertPos;
    FReadPos = FPos;
    FBof = FEof = false;
    FBufferActive = true;
    FEditSlot = -1;
    SetState(TDataSetState::dsInsert);
    // OnNewRecord may set field values. FModified is reset after it runs, so defaults alone do not
    // make CheckBrowseMode post the record.
    if (OnNewRecord)
        OnNewRecord(this);
    FModified = false;
    DataEvent(TDataEvent::deDataSetChange, nullptr);
    Fire(AfterInsert);
    Fire(AfterScroll);
}

void TDataSet::UpdateRecord()
{
    if (!IsEditState(FState))
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    DataEvent(TDataEvent::deUpdateRecord, nullptr);
}

void TDataSet::Post()
{
    // Outside edit or insert, it only checks that the dataset is open.
    if (!IsEditState(FState)) {
        CheckActive();
        return;
    }
    // UpdateRecord lets the links write pending edits into the fields before the required fields
    // are checked.
    UpdateRecord();
    Fire(BeforePost);
    for (const auto& f : FFields)
        if (f->Required() && f->FieldKind() == TFieldKind::fkData && FBuffer[size_t(f->FIndex)].IsNull())
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));
    CalculateFields();
    int slot;
    const int oldPos = FPos;
    if (FState == TDataSetState::dsInsert) {
        slot = AllocateSlot(FInsertRank);
        // FMaxRank is raised only by an append-style rank; a rank placed between two records is
        // already below it.
        FMaxRank = std::max(FMaxRank, FInsertRank);
        WriteBufferToSlot(slot);
        FInsertPos = -1;
        InsertIntoOrder(slot);
    } else {
        slot = FEditSlot;
        // An edited record is taken out by its old values, rewritten, and then put back where its
        // new values sort.
        RemoveFromOrder(slot);
        WriteBufferToSlot(slot);
        InsertIntoOrder(slot);
    }
    FBufferActive = false;
    FEditSlot = -1;
    const int pos = ViewPositionOfSlot(slot);
    // The cursor follows the record. If the record no longer shows under the filter, the cursor
    // stays at its old row, clamped.
    Resync(pos >= 0 ? pos : oldPos);
    FBof = FEof = ViewCount() == 0;
    SetState(TDataSetState::dsBrowse);
    DataEvent(TDataEvent::deDataSetChange, nullptr);
    Fire(AfterPost);
}

// Throws away the buffer. A cancelled insert puts the cursor back on the row the insert took,
// which now holds the record that was there before.
void TDataSet::Cancel()
{
    if (!IsEditState(FState))
        return;
    Fire(BeforeCancel);
    const bool wasInsert = FState == TDataSetState::dsInsert;
    FBufferActive = false;
    int pos = FPos;
    if (wasInsert) {
        pos = FInsertPos;
        FInsertPos = -1;
    }
    FEditSlot = -1;
    Resync(pos);
    FBof = FEof = ViewCount() == 0;
    SetState(TDataSetState::dsBrowse);
    DataEvent(TDataEvent::deDataSetChange, nullptr);
    Fire(AfterCancel);
    if (wasInsert)
        Fire(AfterScroll);
}

void TDataSet::Delete()
{
    CheckActive();
    // A pending insert only needs cancelling, since it has no slot yet.
    if (FState == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (ViewCount() == 0)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (FState == TDataSetState::dsEdit)
        Cancel();
    CheckCanModify();
    Fire(BeforeDelete);
    Fire(BeforeScroll);
    const int slot = ViewSlot(FPos);
    RemoveFromOrder(slot);
    ReleaseSlot(slot);
    const int pos = FPos;
    if (FLiveCount == 0) {
        // Nothing left: start a fresh storage generation (bookmarks of old records stay invalid).
        ClearData();
        RebuildView();
    }
    // The cursor keeps its row, which now holds the next record, or the last one when the deleted
    // record was last.
    Resync(pos);
    FBof = FEof = ViewCount() == 0;
    DataEvent(TDataEvent::deDataSetChange, nullptr);
    Fire(AfterDelete);
    Fire(AfterScroll);
}

// The links are told first so they can push their edits. A modified record is then posted and an
// unmodified one cancelled.
void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(TDataEvent::deCheckBrowseMode, nullptr);
    if (IsEditState(FState)) {
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
    }
}

// Sets the non-null values by position through the fields, so validation and conversion run. On
// any throw the insert is cancelled and the error is thrown again.
void TDataSet::AppendRecord(const ValueArray& values)
{
    Append();
    try {
        for (size_t i = 0; i < values.size() && i < FFields.size(); ++i)
            if (!values[i].IsNull())
                FFields[i]->SetValue(values[i]);
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}

// Bulk appends write the columns directly and skip OnCalcFields, so only a dataset made entirely
// of data fields may use them.
bool TDataSet::CanBulkAppend() const
{
    for (const auto& f : FFields)
        if (f->FieldKind() != TFieldKind::fkData)
            return false;
    return true;
}

// Allocates count slots at once, all live and null, ranked after every existing record, and
// returns the first slot. They are not in FOrder until EndBulkAppend, and writes reach them by
// slot through SetBulk* or BulkColumn.
int TDataSet::BeginBulkAppend(int count)
{
    CheckBrowseMode();
    if (FState == TDataSetState::dsBlockRead)
        SetBlockReadSize(0);
    CheckCanModify();
    if (FBulkFirst >= 0)
        throw EDatabaseError(QStringLiteral("A bulk append is already in progress"));
    if (!CanBulkAppend())
        throw EDatabaseError(QStringLiteral("Cannot append in bulk to a dataset with calculated fields"));
    const int first = int(FLive.size());
    // For example, with 100 slots already used, any count above INT_MAX - 100 is refused.
    if (count < 0 || count > std::numeric_limits<int>::max() - first)
        throw EDatabaseError(QStringLiteral("Invalid number of records: %1").arg(count));
    const size_t total = size_t(first) + size_t(count);
    for (auto& c : FColumns)
        c.Resize(int(total));
    FLive.resize(total, 1);
    // FBulkMaxRank keeps the rank that CancelBulkAppend restores.
    FBulkMaxRank = FMaxRank;
    for (int i = 0; i < count; ++i)
        FRank.Append(FMaxRank += 1);
    FLiveCount += count;
    FBulkFirst = first;
    FBulkTargets.assign(FFields.size(), BulkTarget());
    // Each writable field gets a target that describes its fast path, and any other field keeps
    // the default target.
    for (size_t i = 0; i < FFields.size(); ++i) {
        const TField* f = FFields[i].get();
        if (f->ReadOnly())
            continue;
        const TColumnStore::Kind kind = FColumns[i].StorageKind();
        BulkTarget& t = FBulkTargets[i];
        // Only the exact classes: a subclass may convert in its own way.
        if (kind == TColumnStore::Kind::Int32
            && (typeid(*f) == typeid(TIntegerField) || typeid(*f) == typeid(TSmallintField))) {
            const auto* fi = static_cast<const TIntegerField*>(f);
            t.Kind = BulkTarget::Kind::Integer;
            t.Lo = fi->TypeMin();
            t.Hi = fi->TypeMax();
            // Both bounds at 0 means no range was set, so only the type's own range applies.
            if (fi->MinValue() != 0 || fi->MaxValue() != 0) {
                t.Lo = std::max(t.Lo, fi->MinValue());
                t.Hi = std::min(t.Hi, fi->MaxValue());
            }
        } else if (kind == TColumnStore::Kind::String && typeid(*f) == typeid(TStringField)) {
            t.Kind = BulkTarget::Kind::String;
            t.Size = f->Size();
        }
    }
    return first;
}

void TDataSet::SetBulkIntegerThroughField(int fieldIndex, int record, qint32 value)
{
    // Goes through the field's own conversion, unlike the direct integer and string paths.
    SetBulkValue(fieldIndex, record, ::Value(value));
}

// Returns a handle for writing count records from first. If the field or the range lies outside
// the current bulk append, only the dataset and field are set and the other members stay as
// TBulkColumn starts them.
TDataSet::TBulkColumn TDataSet::BulkColumn(int fieldIndex, int first, int count)
{
    TBulkColumn out;
    out.FDataSet = this;
    out.FField = fieldIndex;
    const size_t i = size_t(fieldIndex);
    if (i < FBulkTargets.size() && FBulkFirst >= 0 && first >= FBulkFirst && count >= 0
        && qint64(first) + count <= qint64(FLive.size())) {
        const BulkTarget& t = FBulkTargets[i];
        out.FColumn = &FColumns[i];
        out.FInteger = t.Kind == BulkTarget::Kind::Integer;
        out.FString = t.Kind == BulkTarget::Kind::String;
        out.FLo = t.Lo;
        out.FHi = t.Hi;
        out.FSize = t.Size;
        out.FFirst = first;
        out.FCount = count;
    }
    return out;
}

void TDataSet::SetBulkInteger(int fieldIndex, int record, qint32 value)
{
    BulkColumn(fieldIndex, record, 1).SetInteger(record, value);
}

void TDataSet::SetBulkString(int fieldIndex, int record, const QString& value)
{
    BulkColumn(fieldIndex, record, 1).SetString(record, value);
}

void TDataSet::SetBulkValue(int fieldIndex, int record, const ::Value& value)
{
    // Checks that the record is in the bulk range and the field is writable, then stores the
    // field's storage form of the value. A null value goes in as null.
    if (FBulkFirst < 0 || record < FBulkFirst || record >= int(FLive.size()))
        throw EDatabaseError(QStringLiteral("Record %1 is not part of a bulk append").arg(record));
    TField* f = FFields.at(size_t(fieldIndex)).get();
    if (f->ReadOnly())
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(f->DisplayName()));
    TColumnStore& c = FColumns[size_t(fieldIndex)];
    if (value.IsNull())
        c.SetNull(record);
    else
        StoreValue(c, record, f->ToStorage(value));
}

void TDataSet::EndBulkAppend()
{
    // Every required field must be set for each bulk record; otherwise the whole bulk append is
    // undone and an error thrown. Then order and view are rebuilt, and the cursor moves to the
    // last appended record if it shows.
    if (FBulkFirst < 0)
        return;
    const int first = FBulkFirst;
    const int last = int(FLive.size()) - 1;
    for (const auto& f : FFields)
        if (f->Required())
            for (int s = first; s <= last; ++s)
                if (FColumns[size_t(f->FIndex)].IsNull(s)) {
                    CancelBulkAppend();
                    throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));
                }
    FBulkFirst = -1;
    RebuildOrder();
    RebuildView();
    if (last >= first) {
        const int pos = ViewPositionOfSlot(last);
        Resync(pos >= 0 ? pos : FPos);
    }
    FBof = FEof = ViewCount() == 0;
    DataEvent(TDataEvent::deDataSetChange, nullptr);
}

void TDataSet::CancelBulkAppend()
{
    // Truncates the columns, live flags and ranks back to the first bulk slot and leaves the slots
    // before it untouched.
    if (FBulkFirst < 0)
        return;
    const int first = FBulkFirst;
    FLiveCount -= int(FLive.size()) - first;
    for (auto& c : FColumns)
        c.Resize(first);
    FLive.resize(size_t(first));
    FRank.Truncate(size_t(first));
    FMaxRank = FBulkMaxRank;
    FBulkFirst = -1;
}

void TDataSet::EmptyDataSet()
{
    // Cancels any edit, drops every record and starts a new bookmark generation.
    CheckActive();
    if (IsEditState(FState))
        Cancel();
    ClearData();
    RebuildView();
    FBof = FEof = true;
    DataEvent(TDataEvent::deDataSetChange, nullptr);
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    Resync(FPos);
    DataEvent(TDataEvent::deDataSetChange, nullptr);
}

void TDataSet::CalculateFields()
{
    // Runs OnCalcFields on the buffer with state dsCalcFields and FInCalc set, so SetFieldData
    // writes calculated fields into FBuffer. Calculated fields are nulled first, and the state and
    // flag are put back on a throw.
    if (!OnCalcFields)
        return;
    bool hasCalc = false;
    for (const auto& f : FFields)
        if (f->FieldKind() != TFieldKind::fkData)
            hasCalc = true;
    if (!hasCalc)
        return;
    const TDataSetState saved = FState;
    FState = TDataSetState::dsCalcFields;
    FInCalc = true;
    try {
        for (const auto& f : FFields)
            if (f->FieldKind() == TFieldKind::fkCalculated)
                FBuffer[size_t(f->FIndex)] = ::Value();
        OnCalcFields(this);
    } catch (...) {
        FInCalc = false;
        FState = saved;
        throw;
    }
    FInCalc = false;
    FState = saved;
}

// ---------------------------------------------------------------- field data

::Value TDataSet::GetFieldData(const TField* field) const
{
    // Reads the filter slot while OnFilterRecord runs, or the buffer when the read row is the
    // cursor's and a buffer is active. Otherwise it reads the stored row a link is painting, and a
    // pending-insert row or an invalid row gives null.
    if (!Active() || field->FDataSet != this)
        return ::Value();
    const size_t index = size_t(field->FIndex);
    if (FFilterSlot >= 0)
        return StoredValue(int(index), FFilterSlot);
    if (FBufferActive && FReadPos == FPos)
        return index < FBuffer.size() ? FBuffer[index] : ::Value();
    const int slot = SlotAtWindowPosition(FReadPos);
    if (slot < 0)
        return ::Value();
    return StoredValue(int(index), slot);
}

void TDataSet::SetFieldData(TField* field, const ::Value& stored)
{
    CheckActive();
    const size_t index = size_t(field->FIndex);
    // Inside OnCalcFields, a non-data field goes straight into the buffer, and its KpDb wrapper,
    // if any, notifies its observers.
    if (FInCalc && field->FieldKind() != TFieldKind::fkData) {
        FBuffer[index] = stored;
        if (field->FKpDbField) {
            field->FKpDbField->NotifyObservers(0);
            field->FKpDbField->NotifyObservers(1);
        }
        return;
    }
    if (!IsEditState(FState) || FFilterSlot >= 0)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field->ReadOnly() && field->FieldKind() == TFieldKind::fkData)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()));
    // Writes go to the record at the cursor, whatever record a link was painting.
    FReadPos = FPos;
    // The old value comes back if OnValidate throws.
    const ::Value old = FBuffer[index];
    FBuffer[index] = stored;
    if (field->OnValidate) {
        try {
            field->OnValidate(field);
        } catch (...) {
            FBuffer[index] = old;
            throw;
        }
    }
    // Only data fields mark the record modified, and only a change to one recalculates the
    // calculated fields.
    if (field->FieldKind() == TFieldKind::fkData)
        FModified = true;
    field->Change();
    DataEvent(TDataEvent::deFieldChange, field);
    if (field->FieldKind() == TFieldKind::fkData)
        CalculateFields();
}

// ---------------------------------------------------------------- search

bool TDataSet::Locate(const QString& keyFields, const ::Value& keyValues, TLocateOptions options)
{
    // Scans the view in order for the first record whose key fields match. If one is found it
    // moves there, firing scroll events, and returns true.
    CheckBrowseMode();
    const auto fields = GetFieldList(keyFields);
    if (fields.empty())
        return false;
    ValueArray keys;
    if (keyValues.IsArray())
        keys = keyValues.AsArray();
    else
        keys.push_back(keyValues);
    // The number of values must equal the number of fields, and a mismatch throws.
    if (keys.size() != fields.size())
        throw EDatabaseError(QStringLiteral("Locate: %1 fields but %2 values").arg(fields.size()).arg(keys.size()));
    const bool ci = (options & loCaseInsensitive) != 0;
    const bool partial = (options & loPartialKey) != 0;
    // Bring the keys into the fields' stored form; a key a field cannot hold matches nothing.
    ValueArray stored(keys.size());
    std::vector<bool> text(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        // Text keys are kept as strings for startsWith and compare, while other keys go through
        // the field's ToStorage.
        text[i] = FColumns[size_t(fields[i]->Index())].StorageKind() == TColumnStore::Kind::String;
        if (keys[i].IsNull())
            continue;
        if (text[i]) {
            stored[i] = ::Value(keys[i].AsString());
            continue;
        }
        try {
            stored[i] = fields[i]->ToStorage(keys[i]);
        } catch (const Exception&) {
            // A key the field cannot convert matches nothing.
            return false;
        }
    }
    const int n = ViewCount();
    for (int pos = 0; pos < n; ++pos) {
        const int slot = ViewSlot(pos);
        bool match = true;
        for (size_t i = 0; i < fields.size() && match; ++i) {
            const TColumnStore& c = FColumns[size_t(fields[i]->Index())];
            // A null key matches only a null value.
            if (stored[i].IsNull()) {
                match = c.IsNull(slot);
            } else if (c.IsNull(slot)) {
                match = false;
            } else if (text[i]) {
                const QString v = c.StringAt(slot);
                const QString k = stored[i].AsString();
                const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
                // loPartialKey affects only text fields, where 'Sm' matches 'Smith'.
                match = partial ? v.startsWith(k, cs) : v.compare(k, cs) == 0;
            } else {
                match = CompareStoredToKey(c, slot, stored[i], false) == 0;
            }
        }
        if (match) {
            // It also moves when already on the record if Bof or Eof is set, so that those flags
            // clear.
            if (pos != FPos || FBof || FEof)
                MoveTo(pos, true);
            return true;
        }
    }
    return false;
}

::Value TDataSet::Lookup(const QString& keyFields, const ::Value& keyValues, const QString& resultFields)
{
    // Locates with scroll events removed and controls disabled, reads the result fields, and then
    // restores the cursor and flags without events. It returns a null Value when nothing matches
    // and an array for several result fields.
    const auto results = GetFieldList(resultFields);
    const int savedPos = FPos;
    const bool savedBof = FBof, savedEof = FEof;
    // Search without events or notifications, then come back.
    auto beforeScroll = std::move(BeforeScroll);
    auto afterScroll = std::move(AfterScroll);
    BeforeScroll = nullptr;
    AfterScroll = nullptr;
    ++FDisableCount;
    ::Value result;
    try {
        if (Locate(keyFields, keyValues, 0)) {
            if (results.size() == 1) {
                result = results[0]->Value();
            } else {
                ValueArray values;
                for (TField* f : results)
                    values.push_back(f->Value());
                result = ::Value(values);
            }
        }
    } catch (...) {
        --FDisableCount;
        BeforeScroll = std::move(beforeScroll);
        AfterScroll = std::move(afterScroll);
        throw;
    }
    --FDisableCount;
    BeforeScroll = std::move(beforeScroll);
    AfterScroll = std::move(afterScroll);
    FPos = savedPos;
    FReadPos = savedPos;
    FBof = savedBof;
    FEof = savedEof;
    return result;
}

bool TDataSet::SeekKey(const ValueArray& values, bool nearest)
{
    CheckBrowseMode();
    // Binary-searches the view by the leading order keys, which works because the view is in
    // FOrder's order. With nearest, the cursor moves to the first record not below the key, or the
    // last record when all are below.
    const int count = int(std::min(values.size(), FOrderKeys.size()));
    if (count == 0)
        return false;
    ValueArray key(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TField* f = FFields[size_t(FOrderKeys[size_t(i)].Field)].get();
        // A null value stays a null key, which sorts before any value.
        if (values[size_t(i)].IsNull())
            continue;
        try {
            key[size_t(i)] = f->ToStorage(values[size_t(i)]);
        } catch (const Exception&) {
            // Without nearest, a value that cannot be converted finds nothing. With nearest, the
            // error is thrown on.
            if (!nearest)
                return false;
            throw;
        }
    }
    const int n = ViewCount();
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (CompareSlotToKey(ViewSlot(mid), key, count) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (nearest) {
        if (n > 0)
            MoveTo(std::min(lo, n - 1), true);
        return n > 0;
    }
    if (lo < n && CompareSlotToKey(ViewSlot(lo), key, count) == 0) {
        MoveTo(lo, true);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- bookmarks

TBookmark TDataSet::GetBookmark() const
{
    // A bookmark is FSerialBase plus the slot, and the pending insert has none.
    if (!Active())
        return {};
    // The record being read: the cursor's, or the one a data link is painting.
    int slot;
    if (FReadPos == FPos) {
        if (FState == TDataSetState::dsInsert)
            return {};
        slot = CursorSlot();
    } else {
        slot = SlotAtWindowPosition(FReadPos);
    }
    if (slot < 0)
        return {};
    return TBookmark { FSerialBase + slot };
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const
{
    // A bookmark is valid only in the current generation, for a slot that exists, is live and
    // shows in the view.
    if (!Active() || bookmark.Serial < FSerialBase)
        return false;
    const qint64 slot = bookmark.Serial - FSerialBase;
    if (slot >= qint64(FLive.size()))
        return false;
    return ViewPositionOfSlot(int(slot)) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    CheckBrowseMode();
    if (!BookmarkValid(bookmark))
        throw EDatabaseError(QStringLiteral("Record not found"));
    MoveTo(ViewPositionOfSlot(int(bookmark.Serial - FSerialBase)), true);
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const
{
    // Orders by serial, which is slot order rather than view order. An empty bookmark sorts first.
    if (a.IsEmpty() || b.IsEmpty())
        return a.IsEmpty() == b.IsEmpty() ? 0 : (a.IsEmpty() ? -1 : 1);
    return a.Serial < b.Serial ? -1 : (a.Serial > b.Serial ? 1 : 0);
}

// ---------------------------------------------------------------- controls and notifications

void TDataSet::SetBlockReadSize(int size)
{
    // A positive size enters dsBlockRead after resolving any edit. Zero leaves that state and
    // sends a single change event, because scroll and change events are held back while it lasts.
    if (size < 0)
        throw EDatabaseError(QStringLiteral("Invalid block read size %1").arg(size));
    if (size > 0) {
        CheckActive();
        if (FState != TDataSetState::dsBlockRead)
            CheckBrowseMode();
        FBlockReadSize = size;
        SetState(TDataSetState::dsBlockRead);
    } else {
        FBlockReadSize = 0;
        if (FState == TDataSetState::dsBlockRead) {
            SetState(TDataSetState::dsBrowse);
            DataEvent(TDataEvent::deDataSetChange, nullptr);
        }
    }
}

void TDataSet::DisableControls()
{
    // Calls nest. The first disable remembers the state and sets the event to send on enable to a
    // dataset change.
    if (FDisableCount == 0) {
        FDisableState = FState;
        FEnableEvent = TDataEvent::deDataSetChange;
    }
    ++FDisableCount;
}

void TDataSet::EnableControls()
{
    // Only the outermost enable notifies: a state event if the state has changed, then the
    // remembered event, which is a layout change if one was held back.
    if (FDisableCount == 0)
        return;
    if (--FDisableCount > 0)
        return;
    if (FDisableState != FState)
        DataEvent(TDataEvent::deUpdateState, nullptr);
    if (Active())
        DataEvent(FEnableEvent, nullptr);
}

XPRef<IKpDbDataSet> TDataSet::KpDbDataSet()
{
    // Made on first use and kept, and the destructor tells it the dataset is gone.
    if (!FKpDbDataSet)
        FKpDbDataSet = XPRef<IKpDbDataSet>(new TKpDbDataSet(this));
    return FKpDbDataSet;
}

int TDataSet::AddFreeNotification(std::function<void(TDataSet*)> callback)
{
    // Ids only increase, so an id that was removed is never handed out again.
    const int id = FNextNotificationId++;
    FFreeNotifications.emplace(id, std::move(callback));
    return id;
}

void TDataSet::RemoveFreeNotification(int id)
{
    FFreeNotifications.erase(id);
}

void TDataSet::AttachDataSource(TDataSource* source)
{
    // A source already attached is not added a second time.
    if (std::find(FDataSources.begin(), FDataSources.end(), source) == FDataSources.end())
        FDataSources.push_back(source);
}

void TDataSet::DetachDataSource(TDataSource* source)
{
    FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), source), FDataSources.end());
}

void TDataSet::DataEvent(TDataEvent event, TField* field)
{
    // The KpDb wrapper hears dataset changes, scrolls and state updates even while controls are
    // disabled or in block read. While disabled, the links hear nothing, and a layout change or a
    // close makes the later enable send a layout change.
    if (FKpDbDataSet
        && (event == TDataEvent::deDataSetChange || event == TDataEvent::deDataSetScroll
            || event == TDataEvent::deUpdateState))
        FKpDbDataSet->NotifyObservers(0);
    if (FState == TDataSetState::dsBlockRead
        && (event == TDataEvent::deDataSetScroll || event == TDataEvent::deDataSetChange))
        return;
    if (FDisableCount > 0) {
        if (event == TDataEvent::deLayoutChange
            || (event == TDataEvent::deUpdateState && FState == TDataSetState::dsInactive))
            FEnableEvent = TDataEvent::deLayoutChange;
        return;
    }
    NotifyDataSources(event, field);
}

void TDataSet::NotifyDataSources(TDataEvent event, TField* field)
{
    // Walks a copy and checks that each source is still attached, since a handler may detach
    // sources during the walk.
    const auto sources = FDataSources;
    for (TDataSource* source : sources)
        if (std::find(FDataSources.begin(), FDataSources.end(), source) != FDataSources.end())
            source->DataEvent(event, field);
}
