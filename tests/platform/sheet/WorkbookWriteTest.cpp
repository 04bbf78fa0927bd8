/*
 * Writes workbooks in the binary .xls format and the Office Open XML .xlsx format, then reads them
 * back with Python's xlrd, openpyxl and olefile, and with LibreOffice, through helpers defined
 * elsewhere. Fill builds one shared two-sheet workbook for the read-back tests. Each Python script
 * prints one fact per line, so the tests compare output lines by index. Tests that need Python are
 * skipped when the script cannot run, except the locale test, which fails instead. The other tests
 * check the compound-file writer alone, size limits and bad arguments, and that files come out the
 * same under a decimal-comma locale.
 */
#include "LibreOfficeSheets.h"
#include "LocalePairs.h"
#include "PythonReader.h"

#include "platform/sheet/BiffWriter.h"
#include "platform/sheet/CompoundFileWriter.h"
#include "platform/sheet/ESheetError.h"
#include "platform/sheet/Workbook.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iterator>
#include <map>

namespace {

// Two sheets with text, numbers, a date, formats, a hidden column, a formula and strings
// long and many enough to run over several records.
void Fill(Workbook& book)
{
    Worksheet& s = book.AddSheet();
    s.SetName(QStringLiteral("Koki"));
    SheetCell& h = s.Cell(1, 1);
    h.value = SheetValue::Text(QStringLiteral("Kociņš ģērbjas"));
    h.style.font.bold = true;
    h.style.borders = sbAll;
    h.style.hAlign = SheetHAlign::Right;
    h.comment = QStringLiteral("Piezīme");
    s.SetValue(1, 2, SheetValue::Text(QStringLiteral("Apjoms")));
    s.SetValue(2, 1, SheetValue::Number(12.5));
    SheetCell& d = s.Cell(2, 2);
    d.value = SheetValue::Date(45000.0); // 2023-03-15
    d.style.numberFormat = QStringLiteral("dd.mm.yyyy");
    d.style.fill = 0xC0C0C0;
    s.SetValue(3, 1, SheetValue::Formula(QStringLiteral("=SUM(A2:A2)")));
    s.Column(2).hidden = true;
    s.Column(1).width = 20;
    s.SetValue(4, 1, SheetValue::Text(QString(9000, QChar(0x0101))));
    s.Cell(5, 3).comment = QStringLiteral("Otra\npiezīme");
    // Rows 10 to 2009 of column 3; xlrd's zero-based cell (2008, 2) is row 2009, that is r = 1999.
    for (int r = 0; r < 2000; ++r)
        s.SetValue(10 + r, 3, SheetValue::Text(QStringLiteral("teksts %1").arg(r)));
    Worksheet& t = book.AddSheet();
    t.SetName(QStringLiteral("koki")); // clashes without case
    // A null QString is written as a text value; the test does not check how either reader shows
    // it.
    t.SetValue(1, 1, SheetValue::Text(QString()));
}

// Prints eight lines in a fixed order; BinaryWorkbookReadsBack indexes them 0 to 7, so a new print
// must go at the end or the expected lines must shift.
const char* kReadXls = R"(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
print(b.nsheets, b.sheet_names())
s = b.sheet_by_index(0)
print(repr(s.cell_value(0, 0)), s.cell_value(1, 0), xlrd.xldate_as_tuple(s.cell_value(1, 1), 0)[:3])
f = b.font_list[b.xf_list[s.cell_xf_index(0, 0)].font_index]
print('bold', f.bold, 'hidden', s.colinfo_map[1].hidden, 'width', s.colinfo_map[0].width)
x = b.xf_list[s.cell_xf_index(0, 0)]
print('border', x.border.left_line_style, x.border.bottom_line_style, 'align', x.alignment.hor_align)
print('fmt', b.format_map[b.xf_list[s.cell_xf_index(1, 1)].format_key].format_str)
print(len(s.cell_value(3, 0)), s.cell_value(3, 0) == '\u0101' * 9000, s.cell_value(2008, 2))
print('formula', s.cell_type(2, 0))
print('notes', sorted((k, v.text) for k, v in s.cell_note_map.items()))
)";

const char* kReadXlsx = R"(
import sys, openpyxl
b = openpyxl.load_workbook(sys.argv[1])
print(len(b.sheetnames), b.sheetnames)
s = b.worksheets[0]
print(repr(s.cell(1, 1).value), s.cell(2, 1).value, s.cell(2, 2).value.date())
print('bold', s.cell(1, 1).font.b, 'hidden', s.column_dimensions['B'].hidden, 'comment', s.cell(1, 1).comment.text)
print('border', s.cell(1, 1).border.left.style, 'align', s.cell(1, 1).alignment.horizontal)
print('fmt', s.cell(2, 2).number_format, s.cell(3, 1).value)
)";

// The first sheet of each workbook: "widths" and the widths of columns A and B as the file
// holds them, then its rows of numbers (10 significant digits) joined by "|".
const char* kReadNumbersAndWidths = R"(
import sys
for p in sys.argv[1:]:
    print('== ' + p)
    try:
        if p.endswith('.xls'):
            import xlrd
            s = xlrd.open_workbook(p, formatting_info=True).sheet_by_index(0)
            print('widths', [s.colinfo_map[c].width for c in (0, 1)])
            rows = [[s.cell_value(r, c) for c in range(s.ncols)] for r in range(s.nrows)]
        else:
            import openpyxl
            s = openpyxl.load_workbook(p).worksheets[0]
            print('widths', [s.column_dimensions[c].width for c in 'AB'])
            rows = [[c.value for c in r] for r in s.iter_rows()]
        for r in rows:
            print('|'.join('%.10g' % v for v in r))
    except Exception as e:
        print('unreadable: %s' % e)
)";

} // namespace

TEST(WorkbookWrite, BinaryWorkbookReadsBack)
{
    Workbook book;
    Fill(book);
    // "koki" equals "Koki" apart from case, so the workbook renames the second sheet "koki(2)",
    // and both read-back tests expect that name in the file.
    EXPECT_EQ(book.Sheet(2).Name(), QStringLiteral("koki(2)"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.xls"));
    book.SaveAs(file, Workbook::FormatXls);
    bool ok = false;
    // When ok comes back false the script could not run with the listed module, and the test is
    // skipped rather than failed.
    const QString out = RunPython(QString::fromUtf8(kReadXls), {file}, {QStringLiteral("xlrd")}, ok);
    if (!ok)
        GTEST_SKIP() << "python3 with xlrd is not available";
    const QStringList lines = out.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 7) << out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("2 ['Koki', 'koki(2)']"));
    // Date serial 45000 with xlrd's datemode 0 gives (2023, 3, 15).
    EXPECT_EQ(lines[1], QStringLiteral("'Kociņš ģērbjas' 12.5 (2023, 3, 15)"));
    // xlrd gives column widths in 1/256 of a character: the width of 20 set in Fill becomes 20 ×
    // 256 = 5120.
    EXPECT_EQ(lines[2], QStringLiteral("bold 1 hidden 1 width 5120"));
    // xlrd codes a thin line as 1 and right alignment as 3, which are the values sbAll and
    // SheetHAlign::Right must produce.
    EXPECT_EQ(lines[3], QStringLiteral("border 1 1 align 3"));
    EXPECT_EQ(lines[4], QStringLiteral("fmt dd.mm.yyyy"));
    EXPECT_EQ(lines[5], QStringLiteral("9000 True teksts 1999"));
    // xlrd reports a formula cell by its cached result, type 2 being a number.
    EXPECT_EQ(lines[6], QStringLiteral("formula 2"));
    ASSERT_GE(lines.size(), 8);
    // Note positions are zero-based: the note on Cell(5, 3) reads as (4, 2), and repr escapes its
    // newline.
    EXPECT_EQ(lines[7], QStringLiteral("notes [((0, 0), 'Piezīme'), ((4, 2), 'Otra\\npiezīme')]"));
}

TEST(WorkbookWrite, OfficeOpenXmlWorkbookReadsBack)
{
    Workbook book;
    Fill(book);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.xlsx"));
    book.SaveAs(file, Workbook::FormatXlsx);
    bool ok = false;
    const QString out = RunPython(QString::fromUtf8(kReadXlsx), {file}, {QStringLiteral("openpyxl")}, ok);
    if (!ok)
        GTEST_SKIP() << "python3 with openpyxl is not available";
    const QStringList lines = out.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 5) << out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("2 ['Koki', 'koki(2)']"));
    EXPECT_EQ(lines[1], QStringLiteral("'Kociņš ģērbjas' 12.5 2023-03-15"));
    EXPECT_EQ(lines[2], QStringLiteral("bold True hidden True comment Piezīme"));
    EXPECT_EQ(lines[3], QStringLiteral("border thin align right"));
    EXPECT_EQ(lines[4], QStringLiteral("fmt dd.mm.yyyy =SUM(A2:A2)"));
}

TEST(WorkbookWrite, CompoundFileBeyondHeaderFatListReadsBack)
{
    // More than 109 FAT sectors (7 MB) need the extra sector list.
    QByteArray data(8 * 1024 * 1024 + 77, '\0');
    // Adding i >> 9 changes the pattern in each 512-byte sector, so a sector put in the wrong
    // place changes the MD5 compared below.
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 31 + (i >> 9));
    // 8 MB + 77 bytes in 512-byte sectors needs about 129 FAT sectors at 128 entries each, more
    // than the 109 the header can list.
    const QByteArray file = CompoundFileWriter::Build(QStringLiteral("Workbook"), data);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("big.cfb"));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    bool ok = false;
    const QString out = RunPython(QStringLiteral("import sys, olefile, hashlib\n"
                                                 "o = olefile.OleFileIO(sys.argv[1])\n"
                                                 "d = o.openstream('Workbook').read()\n"
                                                 "print(len(d), hashlib.md5(d).hexdigest())\n"),
                                  {name}, {QStringLiteral("olefile")}, ok);
    if (!ok)
        GTEST_SKIP() << "python3 with olefile is not available";
    // The stream must come back with the same length and MD5 as the bytes written.
    EXPECT_EQ(out.trimmed(), QStringLiteral("%1 %2").arg(data.size()).arg(
                                 QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex())));
}

TEST(WorkbookWrite, LimitsAndBadInputRaise)
{
    Workbook book;
    EXPECT_THROW(book.Sheet(1), ESheetError);
    Worksheet& s = book.AddSheet();
    // Rows and columns start at 1, so row 0 is rejected just as a column past MaxColumns is.
    EXPECT_THROW(s.Cell(0, 1), ESheetError);
    EXPECT_THROW(s.Cell(1, Worksheet::MaxColumns + 1), ESheetError);
    // Even an empty sheet reports a used range of one row starting at row 1.
    EXPECT_EQ(s.UsedFirstRow(), 1);
    EXPECT_EQ(s.UsedRowCount(), 1);
    // The sheet accepts a row past BiffWriter::MaxRows; only saving as .xls rejects it.
    s.SetValue(BiffWriter::MaxRows + 1, 1, SheetValue::Number(1));
    QTemporaryDir dir;
    EXPECT_THROW(book.SaveAs(dir.filePath(QStringLiteral("a.xls")), Workbook::FormatXls), ESheetError);
    // 5 is not one of the Workbook formats, so saving throws whatever the extension.
    EXPECT_THROW(book.SaveAs(dir.filePath(QStringLiteral("a.csv")), 5), ESheetError);
    Workbook longText;
    // 32768 characters is one more than a cell text may hold, and both formats reject it.
    longText.AddSheet().SetValue(1, 1, SheetValue::Text(QString(32768, QLatin1Char('x'))));
    EXPECT_THROW(longText.SaveAs(dir.filePath(QStringLiteral("b.xls")), Workbook::FormatXls), ESheetError);
    EXPECT_THROW(longText.SaveAs(dir.filePath(QStringLiteral("b.xlsx")), Workbook::FormatXlsx), ESheetError);
    // A missing directory makes saving throw, with .xlsx and with .xls as the file name's
    // extension.
    EXPECT_THROW(book.SaveAs(dir.filePath(QStringLiteral("no/such/dir/a.xlsx")), Workbook::FormatXlsx), ESheetError);
    EXPECT_THROW(book.SaveAs(dir.filePath(QStringLiteral("no/such/dir/a.xls")), Workbook::FormatXlsx), ESheetError);
}

TEST(WorkbookWrite, NumbersAndWidthsSurviveADecimalCommaLocale)
{
    // Users work under a locale whose C library prints "12,5": written there, a workbook must
    // read back exactly as one written under C.UTF-8.
    const double numbers[] = {12.5, 80.33, -0.001, 1234567.891, 2.5e-7, 3};
    const auto write = [&](const QString& file, int format) {
        Workbook book;
        Worksheet& s = book.AddSheet();
        for (int i = 0; i < int(std::size(numbers)); ++i) {
            s.SetValue(i + 1, 1, SheetValue::Number(numbers[i]));
            s.SetValue(i + 1, 2, SheetValue::Number(numbers[i] / 3));
        }
        s.Column(1).width = 21.28515625;
        s.Column(2).width = 9.5;
        book.SaveAs(file, format);
    };
    QTemporaryDir dir;
    // Files are named by counting those already listed, so every write gets its own name.
    QStringList files; // for each format: written under C.UTF-8, then under the comma locale
    for (const int format : {Workbook::FormatXls, Workbook::FormatXlsx}) {
        const QString ext = format == Workbook::FormatXls ? QStringLiteral(".xls") : QStringLiteral(".xlsx");
        ASSERT_NO_FATAL_FAILURE(WriteUnderCAndComma(
            [&] {
                const QString file = dir.filePath(QStringLiteral("w%1").arg(files.size()) + ext);
                write(file, format);
                return file;
            },
            files));
        // Also a write that fails gives the locale back.
        ProcessLocaleScope lv(kLatvianLocale);
        Workbook longText;
        longText.AddSheet().SetValue(1, 1, SheetValue::Text(QString(32768, QLatin1Char('x'))));
        EXPECT_THROW(longText.SaveAs(dir.filePath(QStringLiteral("long") + ext), format), ESheetError);
        EXPECT_TRUE(ProcessLocaleScope::DecimalComma());
    }

    QStringList rows;
    for (const double v : numbers)
        rows << QStringLiteral("%1|%2").arg(QString::number(v, 'g', 10), QString::number(v / 3, 'g', 10));
    bool ok = false;
    const auto python = LinesPerFile(RunPython(QString::fromUtf8(kReadNumbersAndWidths), files,
                                          {QStringLiteral("xlrd"), QStringLiteral("openpyxl")}, ok));
    // Unlike the other tests, this one fails rather than skips without Python, because it checks
    // readers other than LibreOffice too.
    ASSERT_TRUE(ok) << "python3 with xlrd and openpyxl is needed (scripts/setup installs them)";
    QString error;
    const auto libreOffice = ReadWithLibreOffice(files, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ExpectPairsReadAlike(files, {{QStringLiteral("python"), python}, {QStringLiteral("LibreOffice"), libreOffice}},
                         [&](const QStringList& c) {
                             EXPECT_EQ(c.mid(1).join(QLatin1Char('\n')).toStdString(), rows.join(QLatin1Char('\n')).toStdString());
                         });
    // files[0] is the .xls written under C.UTF-8; 21.28515625 × 256 = 5449 and 9.5 × 256 = 2432,
    // exact in units of 1/256 character.
    EXPECT_EQ(python.at(files[0]).first(), QStringLiteral("widths [5449, 2432]"));
}
