// Faults the writers once had: numeric fields written as text to OpenDocument, sheet titles
// with apostrophes at their ends refused by Office Open XML, numbers and widths of Office Open
// XML printed with the decimal comma of the user's locale.
#include "ExportTestUtil.h"
#include "LibreOfficeSheets.h"
#include "LocalePairs.h"
#include "PythonReader.h"
#include "SheetReader.h"

#include "export/TODFSpreadSheet.h"
#include "export/TToExcel.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// One record with a field of each numeric type, F0 to F6 in the order of numeric, so cell i of the
// exported row belongs to numeric[i]; each cell must come back as value-type float with exactly
// the given text.
TEST(WriterFaults, OpenDocumentWritesEveryNumericTypeAsNumber)
{
    FormatScope format;
    TempFolderScope temp;
    const struct { TFieldType type; const char* value; } numeric[] = {
        {TFieldType::ftSmallint, "-12"},     {TFieldType::ftInteger, "70000"},
        {TFieldType::ftWord, "65000"},       {TFieldType::ftLargeint, "9007199254740993"},
        {TFieldType::ftFloat, "1234.5"},     {TFieldType::ftCurrency, "12.3456"},
        {TFieldType::ftBCD, "0.25"},
    };
    TClientDataSet ds;
    for (size_t i = 0; i < std::size(numeric); ++i)
        ds.FieldDefs().Add(QStringLiteral("F%1").arg(i), numeric[i].type);
    ds.CreateDataSet();
    ds.Append();
    for (size_t i = 0; i < std::size(numeric); ++i) {
        TField* f = ds.Fields(int(i));
        // 9007199254740993 is 2^53 + 1, which no double holds (it would become ...992), so it goes
        // in through SetAsLargeInt, and its expected text shows the writer printed it with no
        // double in between.
        if (numeric[i].type == TFieldType::ftLargeint)
            f->SetAsLargeInt(QByteArray(numeric[i].value).toLongLong());
        else
            f->SetAsFloat(QByteArray(numeric[i].value).toDouble());
    }
    ds.Post();
    TODFSpreadSheet x;
    x.SetDataset(&ds);
    x.Execute(false, false);
    bool ok = false;
    // rows[1] is the second table row, which must hold the record's cells; probing only zipfile, a
    // standard module, makes ok false just when python3 itself cannot run.
    const QString out = RunPython(QStringLiteral(R"(
import sys, zipfile, xml.etree.ElementTree as ET
O = '{urn:oasis:names:tc:opendocument:xmlns:office:1.0}'
T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
rows = list(ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('content.xml')).iter(T + 'table-row'))
for c in rows[1].findall(T + 'table-cell'):
    print('%s %s' % (c.get(O + 'value-type'), c.get(O + 'value')))
)"),
                                  {x.OutputFileName()}, {QStringLiteral("zipfile")}, ok);
    ASSERT_TRUE(ok) << "python3 is needed (scripts/setup installs it)";
    // trimmed drops the last newline, so seven printed lines give seven entries; an empty output
    // gives one empty entry and fails the size check with the output shown.
    const QStringList cells = out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(cells.size(), int(std::size(numeric))) << out.toStdString();
    for (size_t i = 0; i < std::size(numeric); ++i)
        EXPECT_EQ(cells[int(i)].toStdString(), std::string("float ") + numeric[i].value) << int(numeric[i].type);
    QFile::remove(x.OutputFileName());
}

TEST(WriterFaults, SheetTitlesWithApostrophesAtTheirEndsSave)
{
    FormatScope format;
    TempFolderScope temp;
    auto ds = MakeTrees(2);
    // "'Koki'" becomes "_Koki'1": the leading apostrophe turns to an underscore and a 1 follows,
    // so the closing one is no longer last; the 31-character title gets no number, and its final
    // apostrophe becomes an underscore instead.
    const struct { const char* title; const char* sheet; } cases[] = {
        {"'Koki'", "_Koki'1"},
        {"Koka 'Priede'", "Koka 'Priede'1"},
        {"abcdefghijklmnopqrstuvwxyz1234'", "abcdefghijklmnopqrstuvwxyz1234_"},
    };
    QStringList files, expected;
    for (const auto& c : cases) {
        for (int format : {Workbook::FormatXls, Workbook::FormatXlsx}) {
            TToExcel x;
            x.SetXLSFormat(format);
            x.SetDataset(ds.get());
            x.SetTitle(QString::fromUtf8(c.title));
            x.Execute(false, true);
            EXPECT_EQ(x.WorkBook().Sheet(1).Name().toStdString(), c.sheet);
            // Numbered by the files before it, t0.xls, t1.xlsx, t2.xls and so on, so no save
            // overwrites another and the printed lines follow the order of expected.
            const QString file = temp.dir.filePath(QStringLiteral("t%1.").arg(files.size()) + TToExcel::Format2Ext(format));
            EXPECT_NO_THROW(x.Save(file)) << c.title << " " << format;
            files << file;
            // The sheet's name, the title above the columns, the headings and the last tree.
            expected << QStringLiteral("%1|%2|Koks|2").arg(QString::fromUtf8(c.sheet), QString::fromUtf8(c.title));
        }
    }
    bool ok = false;
    // xlrd counts rows and columns from 0 and openpyxl from 1, so both branches read A1, A2 and
    // A4; %d needs A4 to hold a number.
    const QString out = RunPython(QStringLiteral(R"(
import sys, xlrd, openpyxl
for p in sys.argv[1:]:
    if p.endswith('.xls'):
        s = xlrd.open_workbook(p).sheet_by_index(0)
        print('%s|%s|%s|%d' % (s.name, s.cell_value(0, 0), s.cell_value(1, 0), s.cell_value(3, 0)))
    else:
        s = openpyxl.load_workbook(p).worksheets[0]
        print('%s|%s|%s|%d' % (s.title, s.cell(1, 1).value, s.cell(2, 1).value, s.cell(4, 1).value))
)"),
                                  files, {QStringLiteral("xlrd"), QStringLiteral("openpyxl")}, ok);
    ASSERT_TRUE(ok) << "python3 with xlrd and openpyxl is needed (scripts/setup installs them)";
    EXPECT_EQ(out.trimmed().split(QLatin1Char('\n')), expected) << out.toStdString();
}

// Characters that XML 1.0 cannot carry at all reach a cell as blanks, never as a gap or a
// broken file; everything around them stays.
TEST(WriterFaults, OpenDocumentWritesControlCharactersAsBlanks)
{
    FormatScope format;
    TempFolderScope temp;
    auto ds = MakeTrees(1);
    ds->Edit();
    // U+0001 and U+000B are not allowed in XML 1.0 and must each become a blank; the tab, ā and ž
    // are allowed and must stay as they are.
    ds->FieldByName(QStringLiteral("SUGA"))->SetAsString(QStringLiteral("a") + QChar(0x01) + QStringLiteral("b")
                                                         + QChar(0x0B) + QStringLiteral("c\u0101\tž"));
    ds->Post();
    ds->FieldByName(QStringLiteral("KOKS_NR"))->SetDisplayLabel(QStringLiteral("Ko") + QChar(0x1F) + QStringLiteral("ks"));
    TODFSpreadSheet x;
    x.SetDataset(ds.get());
    x.Execute(false, false);
    ASSERT_TRUE(QFile::exists(x.OutputFileName()));
    bool ok = false;
    // Prints the last paragraph text of each row's first two cells as a Python list; repr makes
    // the blanks visible and writes a tab as a backslash and t.
    const QString out = RunPython(QStringLiteral(R"(
import sys, zipfile, xml.etree.ElementTree as ET
T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
X = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'
rows = list(ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('content.xml')).iter(T + 'table-row'))
for r in rows:
    print(repr([c.findall(X + 'p')[-1].text or '' for c in r.findall(T + 'table-cell')][:2]))
)"),
                                  {x.OutputFileName()}, {QStringLiteral("zipfile")}, ok);
    ASSERT_TRUE(ok) << "python3 is needed (scripts/setup installs it)";
    // The doubled backslash in the C++ literal matches the backslash and t that repr prints for
    // the tab.
    EXPECT_EQ(out.trimmed().split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("['Ko ks', 'Suga']"), QStringLiteral("['', 'a b c\u0101\\tž']")}))
        << out.toStdString();

    // LibreOffice reads the same cells.
    // comma, double quote, UTF-8, from line 1, text cells quoted
    QString error;
    // The CSV lands in temp.dir, named after the export's base name, which is where the lines
    // below look for it.
    const QString log = ConvertWithLibreOffice({x.OutputFileName()},
                                               QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true"),
                                               temp.dir.path(), error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QFile csv(temp.dir.filePath(QFileInfo(x.OutputFileName()).completeBaseName() + QStringLiteral(".csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << log.toStdString();
    // Only the first two lines are compared: the headings, all quoted, with the comma of "Apjoms,
    // dm³" inside its quotes, and the record, whose 1.5 has a point as LibreOffice runs under
    // C.UTF-8 and whose date is the field's own text.
    EXPECT_EQ(QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n')).mid(0, 2),
              (QStringList{QStringLiteral("\"Ko ks\",\"Suga\",\"Apjoms, dm³\",\"Datums\""),
                           QStringLiteral("1,\"a b c\u0101\tž\",1.5,\"") + ds->FieldByName(QStringLiteral("DATUMS"))->AsString() + QStringLiteral("\"")}))
        << log.toStdString();
}

// The users' locale prints "80,33" through the C library: every export written under it reads
// back, in Python's readers and in LibreOffice, as the same export written under C.UTF-8.
TEST(WriterFaults, ExportsUnderADecimalCommaLocaleReadBackAsUnderC)
{
    FormatSettings comma;
    comma.DecimalSeparator = QLatin1Char(',');
    FormatScope format(comma);
    TempFolderScope temp;
    auto ds = MakeTrees(3);
    ds->Edit();
    // 80.33 has no exact binary form and 1234567.891 has ten significant digits, as many as the
    // readers' %.10g keeps, so a lost digit, a rounding or a comma shows in the text read back.
    ds->FieldByName(QStringLiteral("APJOMS"))->SetAsFloat(80.33);
    ds->Post();
    ds->Next();
    ds->Edit();
    ds->FieldByName(QStringLiteral("APJOMS"))->SetAsFloat(1234567.891);
    ds->Post();
    ds->First();
    // Widths 12, 37 and 63 go through column descriptions; LibreOffice's reading prints the column
    // widths, so a width written with a comma would show as a difference between a pair's files.
    const auto addColumns = [&](TxlColumns& columns) {
        const struct { const char* field; int width; } cols[] = {{"KOKS_NR", 12}, {"SUGA", 37}, {"APJOMS", 63}};
        for (const auto& c : cols) {
            TxlColumn& col = columns.Add();
            col.SetDataSet(ds.get());
            col.SetDataField(QString::fromLatin1(c.field));
            col.SetDisplayWidth(c.width);
        }
    };
    QStringList files; // for each format: written under C.UTF-8, then under the comma locale
    // The OpenDocument writer keeps its own file name; xls and xlsx are saved as w<n>.<ext>, n
    // counting the files before, giving w0.xls, w1.xls, w2.xlsx, w3.xlsx.
    const auto write = [&](const QString& ext) {
        if (ext == QLatin1String("ods")) {
            TODFSpreadSheet x;
            x.SetDataset(ds.get());
            addColumns(x.Columns());
            x.Execute(false, false);
            return x.OutputFileName();
        }
        TToExcel x;
        x.SetXLSFormat(ext == QLatin1String("xls") ? Workbook::FormatXls : Workbook::FormatXlsx);
        x.SetDataset(ds.get());
        addColumns(x.Columns());
        x.Execute(false, true);
        const QString file = temp.dir.filePath(QStringLiteral("w%1.").arg(files.size()) + ext);
        x.Save(file);
        return file;
    };
    // Two files per format, six in all, paired as (0,1), (2,3), (4,5); a missing comma locale ends
    // the test here.
    for (const QString& ext : {QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ods")})
        ASSERT_NO_FATAL_FAILURE(WriteUnderCAndComma([&] { return write(ext); }, files));
    bool ok = false;
    const auto python = ReadSheets(files, ok);
    ASSERT_TRUE(ok) << "python3 with xlrd and openpyxl is needed (scripts/setup installs them)";
    QString error;
    const auto libreOffice = ReadWithLibreOffice(files, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // For each pair and both readers, the C.UTF-8 file must show rows such as 1|Priede|80.33 in
    // KOKS_NR|SUGA|APJOMS order, and the comma-locale file must read line for line the same.
    ExpectPairsReadAlike(files, {{QStringLiteral("python"), python}, {QStringLiteral("LibreOffice"), libreOffice}},
                         [](const QStringList& c) {
                             EXPECT_TRUE(c.contains(QStringLiteral("1|Priede|80.33"))) << c.join(QLatin1Char('\n')).toStdString();
                             EXPECT_TRUE(c.contains(QStringLiteral("2|Egle|1234567.891"))) << c.join(QLatin1Char('\n')).toStdString();
                         });
}
