/*
 * Describes each analysis table as a static array of TAnalysisColumn entries, one per member of
 * its row struct, and drives client datasets from those arrays. Each entry holds a field name,
 * type, size, label and alignment. It also holds three functions generated from a
 * pointer-to-member: Write copies a stretch of rows into one field, Get turns one row's member
 * into a Value, and Read fills a member from a field. Create builds a dataset whose fields follow
 * an array, Append bulk-loads row spans, Update overwrites the current record, and ReadToEnd reads
 * from the current record onward.
 */
#include "import/AnalysisColumns.h"

#include "import/AnalysisFields.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ERangeError.h"
#include "platform/rtl/Value.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace {

// Splits a pointer-to-member type into its class (Row) and its member type, so a single template
// argument M supplies both.
template <class>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
    using Row = R;
    using Type = T;
};

// Lets the text branches treat QString and TPooledText alike.
inline const QString& TextOf(const QString& v) { return v; }
inline const QString& TextOf(const TPooledText& v) { return v.Text(); }

// Writes rows[i]'s member into record first + i of the field at index field.
template <auto M, TFieldType FieldType>
void WriteMember(TClientDataSet* ds, int field, int first, std::span<const typename MemberOf<decltype(M)>::Row> rows)
{
    using T = typename MemberOf<decltype(M)>::Type;
    // record advances for every row, including rows whose value is skipped, so each row stays
    // aligned with its own record.
    int record = first;
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, TPooledText>) {
        // Text goes through a bulk column handle; empty text is not written.
        TDataSet::TBulkColumn out = ds->BulkColumn(field, first, int(rows.size()));
        for (const auto& row : rows) {
            if (const auto& v = row.*M; !v.isEmpty())
                out.SetString(record, TextOf(v));
            ++record;
        }
    } else if constexpr (FieldType == TFieldType::ftDateTime || std::is_floating_point_v<typename T::value_type>) {
        // Dates and floating-point values are written one value at a time. A date is stored in the
        // row as a day count and rebuilt as a DateTime.
        for (const auto& row : rows) {
            if (const auto& v = row.*M) {
                if constexpr (FieldType == TFieldType::ftDateTime)
                    ds->SetBulkValue(field, record, Value(DateTime(*v)));
                else
                    ds->SetBulkValue(field, record, Value(*v));
            }
            ++record;
        }
    } else {
        // The remaining integer members go through a bulk column; an empty optional is not
        // written.
        TDataSet::TBulkColumn out = ds->BulkColumn(field, first, int(rows.size()));
        for (const auto& row : rows) {
            if (const auto& v = row.*M)
                out.SetInteger(record, *v);
            ++record;
        }
    }
}

// Returns an empty Value for empty text or an empty optional. Integers of any width are passed as
// int32_t.
template <auto M, TFieldType FieldType>
Value GetMember(const typename MemberOf<decltype(M)>::Row& row)
{
    const auto& v = row.*M;
    using T = typename MemberOf<decltype(M)>::Type;
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, TPooledText>)
        return v.isEmpty() ? Value() : Value(TextOf(v));
    else if (!v)
        return Value();
    else if constexpr (FieldType == TFieldType::ftDateTime)
        return Value(DateTime(*v));
    else if constexpr (std::is_floating_point_v<typename T::value_type>)
        return Value(*v);
    else
        return Value(static_cast<int32_t>(*v));
}

// A null field gives empty text or nullopt.
template <auto M, TFieldType FieldType>
void ReadMember(const TField* f, typename MemberOf<decltype(M)>::Row& row, [[maybe_unused]] TTextPool& pool)
{
    auto& v = row.*M;
    using T = typename MemberOf<decltype(M)>::Type;
    if constexpr (std::is_same_v<T, TPooledText>) {
        // The row keeps a pointer to the copy stored in pool, so the pool has to live as long as
        // the rows read with it.
        v = f->IsNull() ? TPooledText() : TPooledText(&pool.emplace_back(f->AsString()));
    } else if constexpr (std::is_same_v<T, QString>) {
        v = f->IsNull() ? QString() : f->AsString();
    } else if (f->IsNull()) {
        v = std::nullopt;
    } else if constexpr (FieldType == TFieldType::ftDateTime) {
        v = f->AsDateTime().Days();
    } else if constexpr (std::is_floating_point_v<typename T::value_type>) {
        v = f->AsFloat();
    } else if constexpr (std::is_same_v<typename T::value_type, int16_t>) {
        // A 16-bit member refuses values it cannot hold instead of truncating them. Example: 40000
        // throws ERangeError.
        const qint32 n = f->AsInteger();
        if (n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max())
            throw ERangeError(QStringLiteral("Range check error"));
        v = static_cast<int16_t>(n);
    } else {
        v = f->AsInteger();
    }
}

// Bundles a member's field description with the three functions generated for that member and its
// field type.
template <auto M, TFieldType FieldType>
constexpr TAnalysisColumn<typename MemberOf<decltype(M)>::Row> Column(const char* name, int size,
                                                                      const char* label, bool left)
{
    return {name, FieldType, size, label, left, &WriteMember<M, FieldType>, &GetMember<M, FieldType>,
            &ReadMember<M, FieldType>};
}

// Named so that a true alignment argument reads as Left in the tables.
constexpr bool Left = true;

} // namespace

// A column of Row whose field is named like the member: COL(Row, Member, Type, size, label, left).
#define COL(R, M, T, ...) Column<&R::M, TFieldType::T>(AnalysisField::M.data(), __VA_ARGS__)
// Numeric fields pass size 0, because only string fields need a size.
#define NUM(R, M, T, ...) COL(R, M, T, 0, __VA_ARGS__)

namespace AnalysisColumns {

// The order of the entries is the order of the fields in the dataset, and of the Write calls in
// Append.
std::span<const TAnalysisColumn<THeaderRow>> Header()
{
    using R = THeaderRow;
    static const TAnalysisColumn<R> columns[] = {
        NUM(R, HRV_APJOMS_ALL, ftFloat, nullptr, false),
        NUM(R, DAST_APJOMS_ALL, ftFloat, nullptr, false),
        NUM(R, PROCENTS_ALL, ftFloat, nullptr, false),
        NUM(R, HRV_APJOMS_OP, ftFloat, nullptr, false),
        NUM(R, DAST_APJOMS_OP, ftFloat, nullptr, false),
        NUM(R, PROCENTS_OP, ftFloat, nullptr, false),
        NUM(R, HRV_APJOMS_RAND, ftFloat, nullptr, false),
        NUM(R, DAST_APJOMS_RAND, ftFloat, nullptr, false),
        NUM(R, PROCENTS_RAND, ftFloat, nullptr, false),
        NUM(R, DATUMS_PARB, ftDateTime, nullptr, false),
        COL(R, HRV_NUMURS, ftString, AnalysisWidth::HRV_NUMURS, nullptr, false),
        COL(R, HRV_VIN, ftString, AnalysisWidth::HRV_VIN, nullptr, false),
        COL(R, FILE_NAME, ftString, AnalysisWidth::FILE_NAME, nullptr, false),
        NUM(R, DATUMS_PARB_SAK, ftDateTime, nullptr, false),
        NUM(R, HAS_EMPTY_DATE, ftSmallint, nullptr, false),
        NUM(R, DIENU_SKAITS, ftInteger, nullptr, false),
        NUM(R, IR_PARRAVUMI, ftSmallint, nullptr, false),
        NUM(R, DIAM_NOVIRZE6MM_ALL, ftFloat, nullptr, false),
        NUM(R, DIAM_NOVIRZE6MM_OP, ftFloat, nullptr, false),
        NUM(R, DIAM_NOVIRZE6MM_RAND, ftFloat, nullptr, false),
    };
    return columns;
}

// Field names come from AnalysisField under the member's name, so a row member and its field
// always share a name.
std::span<const TAnalysisColumn<TVarRow>> Vars()
{
    using R = TVarRow;
    static const TAnalysisColumn<R> columns[] = {
        NUM(R, BLOCK_NR, ftInteger, "Bloks (koka Nr.)", false),
        NUM(R, VAR_NR, ftInteger, "Mainīgā Nr.", false),
        NUM(R, VAR_T, ftInteger, "Mainīgā tips", false),
        COL(R, VERTIBA, ftString, AnalysisWidth::VERTIBA, "Vērtība", false),
    };
    return columns;
}

std::span<const TAnalysisColumn<TTreeRow>> Trees()
{
    using R = TTreeRow;
    // A null label leaves the field's default display label in place.
    static const TAnalysisColumn<R> columns[] = {
        NUM(R, KOKS_NR, ftInteger, "Koks", false),
        NUM(R, BALKU_SK, ftInteger, "Nogriežņu skaits", false),
        NUM(R, IZV_VEIDS, ftSmallint, "Izvēles veids (random/operatora)", Left),
        NUM(R, HRV_APJOMS, ftFloat, "Harvestera apjoms", false),
        NUM(R, DAST_APJOMS, ftFloat, "Dastmēra apjoms", false),
        NUM(R, DERIGS, ftInteger, "Kļūdas apraksts", Left),
        COL(R, SUGA, ftString, AnalysisWidth::SUGA, "Suga", false),
        COL(R, SUGA_TXT, ftString, AnalysisWidth::SUGA_TXT, "Suga oriģ.", false),
        NUM(R, DATUMS_PARB, ftDateTime, "Datums", false),
        NUM(R, CIRSMA_NR, ftInteger, nullptr, false),
    };
    return columns;
}

std::span<const TAnalysisColumn<TLogRow>> Logs()
{
    using R = TLogRow;
    static const TAnalysisColumn<R> columns[] = {
        NUM(R, KOKS_NR, ftInteger, "Koks", false),
        NUM(R, BALKIS_NR, ftInteger, "Nogrieznis", false),
        NUM(R, SORT_NR, ftInteger, nullptr, false),
        NUM(R, HRV_GARUMS, ftInteger, "Harv. garums", false),
        NUM(R, DAST_GARUMS, ftInteger, "Dast. garums", false),
        NUM(R, DAST_TIEVG, ftInteger, "Dast. tiev. gala diam.", false),
        NUM(R, HRV_TIEVG, ftInteger, "Hrv. tiev. gala diam.", false),
        NUM(R, MER_SKAITS, ftSmallint, "Kontrolmērījumu skaits", false),
        NUM(R, DERIGS, ftInteger, "Kļūdas apraksts", Left),
        NUM(R, HRV_APJOMS, ftFloat, "Harvestera apjoms", false),
        NUM(R, DAST_APJOMS, ftFloat, "Dastmēra apjoms", false),
    };
    return columns;
}

std::span<const TAnalysisColumn<TMeasRow>> Meas()
{
    using R = TMeasRow;
    static const TAnalysisColumn<R> columns[] = {
        NUM(R, KOKS_NR, ftInteger, "Koks", false),
        NUM(R, BALKIS_NR, ftInteger, "Nogrieznis", false),
        NUM(R, MERIJUMS_NR, ftInteger, "Mērījums", false),
        NUM(R, MERVIETA, ftInteger, "Mērījuma vieta", false),
        NUM(R, MERVIETA_IEP_HRV, ftInteger, "Iepr. harv. mēr. vieta", false),
        NUM(R, MERVIETA_IEP_DAST, ftInteger, "Iepr. dast. mēr. vieta", false),
        NUM(R, HRV_GARUMS, ftInteger, "Harv. garums", false),
        NUM(R, DAST_GARUMS, ftInteger, "Dast. garums", false),
        NUM(R, HRV_DIAMETRS, ftInteger, "Hrv. diametrs mērījuma vietā", false),
        NUM(R, DAST_DIAMETRS, ftInteger, "Dastm. diametrs", false),
        NUM(R, DERIGS, ftInteger, "Kļūda", false),
        NUM(R, SORT_NR, ftInteger, nullptr, false),
        COL(R, PIEZIMES, ftString, AnalysisWidth::PIEZIMES, "Piezīmes", false),
        NUM(R, NOVIRZE_DIAMETRS, ftInteger, "Diamtra novirze", false),
        NUM(R, NOVIRZE_DIAM_LIDZ, ftSmallint, nullptr, false),
        COL(R, INTERVALS_DIAMETRS, ftString, AnalysisWidth::INTERVALS_DIAMETRS, nullptr, false),
        NUM(R, DERIGS_DIAM_NOV, ftSmallint, "Derīgs diam.novirz.", false),
        NUM(R, MERIJ_VEIDS, ftSmallint, "Mērījuma veids", false),
    };
    return columns;
}

std::span<const TAnalysisColumn<TKokuSkRow>> KokuSk()
{
    using R = TKokuSkRow;
    static const TAnalysisColumn<R> columns[] = {
        NUM(R, IZV_VEIDS, ftSmallint, "Izvēles veids", Left),
        NUM(R, KOKU_SK_DER, ftInteger, "Der. koki", false),
        NUM(R, KOKU_SK_NEDER, ftInteger, "Neder. koki", false),
        NUM(R, BALKU_SK_DER, ftInteger, "Der. nogr.", false),
        NUM(R, BALKU_SK_NEDER, ftInteger, "Neder. nogr.", false),
        NUM(R, KOKU_SK_DER_SUGA, ftInteger, "Kopā der. koki pēc sugām", false),
        NUM(R, BALKU_SK_DER_SUGA, ftInteger, "Kopā der. nogr. pēc sugām", false),
        NUM(R, MERIJ_NEDER_DIAM, ftInteger, "Neder. mēr. diam. novirz.", false),
    };
    return columns;
}

std::span<const TAnalysisColumn<TDiamNovirzeRow>> DiamNovirzes()
{
    using R = TDiamNovirzeRow;
    static const TAnalysisColumn<R> columns[] = {
        NUM(R, IZV_VEIDS, ftInteger, "Izvēles veids", Left),
        COL(R, INTERVALS_DIAMETRS, ftString, AnalysisWidth::INTERVALS_DIAMETRS, "Intervāls", false),
        NUM(R, LIDZ_2, ftInteger, "2mm", false),
        NUM(R, LIDZ_2_PRCNT, ftFloat, "2mm (%)", false),
        NUM(R, LIDZ_4, ftInteger, "4mm", false),
        NUM(R, LIDZ_4_PRCNT, ftFloat, "4mm (%)", false),
        NUM(R, LIDZ_6, ftInteger, "6mm", false),
        NUM(R, LIDZ_6_PRCNT, ftFloat, "6mm (%)", false),
        NUM(R, CITS, ftInteger, "Cits", false),
        NUM(R, CITS_PRCNT, ftFloat, "Cits (%)", false),
        NUM(R, KOPA, ftInteger, "Mērījumu skaits", false),
    };
    return columns;
}

std::span<const TAnalysisColumn<TCirsmaRow>> Cirsmas()
{
    using R = TCirsmaRow;
    static const TAnalysisColumn<R> columns[] = {
        NUM(R, CIRSMA_NR, ftInteger, nullptr, false),
        COL(R, OBJECTUSERID, ftString, AnalysisWidth::OBJECTUSERID, nullptr, false),
    };
    return columns;
}

#undef NUM
#undef COL

namespace {
// Looks up each column's field by name; entry k of the result belongs to column k.
template <class Row>
std::vector<TField*> FieldsOf(const TClientDataSet* ds, std::span<const TAnalysisColumn<Row>> columns)
{
    std::vector<TField*> fields;
    fields.reserve(columns.size());
    for (const auto& c : columns)
        fields.push_back(ds->FieldByName(QString::fromLatin1(c.Name)));
    return fields;
}
} // namespace

// Field definitions and the index names are set before CreateDataSet. Labels and alignment are set
// after it, since FieldByName needs the created fields.
template <class Row>
std::unique_ptr<TClientDataSet> Create(const QString& name, std::span<const TAnalysisColumn<Row>> columns,
                                       const QString& indexFieldNames)
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->SetName(name);
    AddFields(ds.get(), columns);
    // With an empty string, no index field names are set.
    if (!indexFieldNames.isEmpty())
        ds->SetIndexFieldNames(indexFieldNames);
    ds->CreateDataSet();
    // Changes are not kept in a change log.
    ds->SetLogChanges(false);
    DescribeFields(ds.get(), columns);
    return ds;
}

// Adds one field definition per column, in array order, with the column's type and size.
template <class Row>
void AddFields(TClientDataSet* ds, std::span<const TAnalysisColumn<Row>> columns)
{
    for (const auto& c : columns)
        ds->FieldDefs().Add(QString::fromLatin1(c.Name), c.Type, c.Size);
}

// Only columns with a label or with left alignment change their field; others keep the defaults.
template <class Row>
void DescribeFields(TClientDataSet* ds, std::span<const TAnalysisColumn<Row>> columns)
{
    for (const auto& c : columns) {
        TField* f = ds->FieldByName(QString::fromLatin1(c.Name));
        // Labels are UTF-8 text, while field names are read as Latin-1.
        if (c.Label)
            f->SetDisplayLabel(QString::fromUtf8(c.Label));
        if (c.LeftAligned)
            f->SetAlignment(TAlignment::taLeftJustify);
    }
}

// Appends rows in order as new records. Either all of them are kept or, when any value fails, none
// are.
template <class Row>
void Append(TClientDataSet* ds, std::span<const TAnalysisColumn<Row>> columns, std::span<const Row> rows)
{
    // Record numbers are int, so a span that cannot be counted in an int is refused before
    // anything is written.
    if (rows.size() > size_t(std::numeric_limits<int>::max()))
        throw ERangeError(QStringLiteral("Range check error"));
    // Field indices are resolved once, rather than for every stretch and column.
    std::vector<int> fields;
    fields.reserve(columns.size());
    for (const TField* f : FieldsOf(ds, columns))
        fields.push_back(f->Index());
    // No record events, no order comparisons per row, the index built once at the end;
    // nothing is kept when a value fails.
    const int first = ds->BeginBulkAppend(int(rows.size()));
    // Cancels the bulk append on any exception. It is dismissed only after every stretch has been
    // written.
    auto cancel = qScopeGuard([ds] { ds->CancelBulkAppend(); });
    // A stretch of rows at a time, column by column: one call per column and stretch, and the
    // stretch stays in the cache while its columns are written.
    constexpr size_t stretch = 4096;
    // Example: 10000 rows are written as stretches starting at 0, 4096 and 8192, of 4096, 4096 and
    // 1808 rows. Each stretch starts at record first + begin.
    for (size_t begin = 0; begin < rows.size(); begin += stretch) {
        const std::span<const Row> part = rows.subspan(begin, std::min(stretch, rows.size() - begin));
        try {
            for (size_t k = 0; k < columns.size(); ++k)
                columns[k].Write(ds, fields[k], first + int(begin), part);
        } catch (...) {
            // A value was refused: the stretch again row by row, so that the failure reported
            // is that of the first refused value in row order.
            for (size_t i = 0; i < part.size(); ++i)
                for (size_t k = 0; k < columns.size(); ++k)
                    columns[k].Write(ds, fields[k], first + int(begin + i), part.subspan(i, 1));
            // Reached even when the row-by-row pass refuses nothing; the original exception is
            // then rethrown, so a failure always leaves and the guard cancels.
            throw;
        }
    }
    cancel.dismiss();
    ds->EndBulkAppend();
    // Leaves the dataset on its first record.
    ds->First();
}

// Overwrites every column of the current record with the row's values, so the dataset must already
// be positioned on that record.
template <class Row>
void Update(TClientDataSet* ds, std::span<const TAnalysisColumn<Row>> columns, const Row& row)
{
    const std::vector<TField*> fields = FieldsOf(ds, columns);
    ds->Edit();
    for (size_t k = 0; k < columns.size(); ++k)
        fields[k]->SetValue(columns[k].Get(row));
    ds->Post();
}

// Starts at the current record rather than the first, so the caller chooses the position. Table
// only needs an emplace_back that returns a reference.
template <class Row, class Table>
Table ReadToEnd(TClientDataSet* ds, std::span<const TAnalysisColumn<Row>> columns, TTextPool& pool)
{
    const std::vector<TField*> fields = FieldsOf(ds, columns);
    Table rows;
    // Each record adds one default-built row, which every column then fills from its field.
    for (; !ds->Eof(); ds->Next()) {
        Row& row = rows.emplace_back();
        for (size_t k = 0; k < columns.size(); ++k)
            columns[k].Read(fields[k], row, pool);
    }
    return rows;
}

// Explicit instantiations let the template definitions stay in this file. A row type not listed
// here has no definitions to link against.
#define ANALYSIS_ROW(R)                                                                                  \
    template std::unique_ptr<TClientDataSet> Create<R>(const QString&, std::span<const TAnalysisColumn<R>>,  \
                                                       const QString&);                                  \
    template void AddFields<R>(TClientDataSet*, std::span<const TAnalysisColumn<R>>);                    \
    template void DescribeFields<R>(TClientDataSet*, std::span<const TAnalysisColumn<R>>);               \
    template void Append<R>(TClientDataSet*, std::span<const TAnalysisColumn<R>>, std::span<const R>);   \
    template void Update<R>(TClientDataSet*, std::span<const TAnalysisColumn<R>>, const R&);             \
    template std::vector<R> ReadToEnd<R>(TClientDataSet*, std::span<const TAnalysisColumn<R>>, TTextPool&);
// One line per row type with a column table above; only TMeasRow is also read into a TLargeTable,
// instantiated separately below.
ANALYSIS_ROW(THeaderRow)
ANALYSIS_ROW(TVarRow)
ANALYSIS_ROW(TTreeRow)
ANALYSIS_ROW(TLogRow)
ANALYSIS_ROW(TMeasRow)
ANALYSIS_ROW(TKokuSkRow)
ANALYSIS_ROW(TDiamNovirzeRow)
ANALYSIS_ROW(TCirsmaRow)
#undef ANALYSIS_ROW
template TLargeTable<TMeasRow> ReadToEnd<TMeasRow, TLargeTable<TMeasRow>>(TClientDataSet*,
                                                                          std::span<const TAnalysisColumn<TMeasRow>>,
                                                                          TTextPool&);

} // namespace AnalysisColumns
