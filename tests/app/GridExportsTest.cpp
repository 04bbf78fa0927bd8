/*
 * Checks the grids' spreadsheet exports from end to end. A parametrised test loads each fixture
 * and exports every analysis grid three ways: ExportToExcel with formats 2 and 9, and
 * OpenDocument. It reads the files back through ReadSheets and compares them with rows built from
 * each grid's columns and dataset. Further tests check that the header menu lists the exports.
 * Others check that a workbook no program opens, or one the desktop's opener fails on, is reported
 * in the program's error box with its full path, while an opener that succeeds brings no box.
 */
#include "AppTestUtil.h"
#include "RecordingShell.h"
#include "StandInOpener.h"
#include "SheetReader.h"
#include "app/AppUserInterface.h"
#include "base/KelpUtils.h"
#include "grids/DBEdGridColumns.h"
#include "grids/EkColumn.h"
#include "grids/EkColumnTitle.h"
#include "platform/data/DateTimeField.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QTimer>

namespace {


// A cell as read back; "*" takes any text (the OpenDocument writer's date text is its own).
QString Expected(TField* f, bool ods)
{
    // A field with its own text handler is expected as its display text, before any null or type
    // rule is applied.
    if (f->OnGetText)
        return f->DisplayText();
    if (f->IsNull())
        return QString();
    if (dynamic_cast<TDateTimeField*>(f) && ods)
        return QStringLiteral("*");
    // Other date fields are expected as "D:" followed by the date in yyyy-MM-dd form.
    if (dynamic_cast<TDateTimeField*>(f))
        return QStringLiteral("D:") + f->AsDateTime().ToQDate().toString(QStringLiteral("yyyy-MM-dd"));
    switch (f->DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftFloat: {
        // %.10g keeps ten significant digits, so 2.5 gives "2.5" and 1234567.0 gives "1234567". A
        // negative zero is expected as "0".
        const QString s = QString::asprintf("%.10g", f->AsFloat());
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    default:
        return f->AsString();
    }
}

// The rows a grid's export must hold: its titles, then each record of its dataset.
QStringList ExpectedRows(TFrameGrid* grid, bool ods)
{
    QStringList rows;
    QStringList titles;
    for (int i = 0; i < grid->Columns()->Count(); ++i)
        titles << grid->Columns()->Items(i)->Title()->Caption();
    rows << titles.join(QLatin1Char('|'));
    TDataSet* ds = grid->LinkDataSet();
    // The bookmark and the disabled controls let the dataset be walked without moving the grid's
    // position or redrawing it; both are restored after the walk.
    const TBookmark mark = ds->GetBookmark();
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        QStringList cells;
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            cells << Expected(ds->FieldByName(grid->Columns()->Items(i)->FieldName()), ods);
        // Trailing empty cells are dropped, so a row of "a", "" and "" is expected as "a".
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        rows << cells.join(QLatin1Char('|'));
    }
    ds->GotoBookmark(mark);
    ds->EnableControls();
    return rows;
}

class GridExports : public AppTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GridExports, EveryAnalysisGridExportsItsRowsInAllThreeFormats)
{
    RecordingShellScope scope;
    const std::shared_ptr<RecordingShell>& shell = scope.shell;
    MakeWindow();
    ClickLoad(Fixture(GetParam()));
    // The message after the assertion is built only on failure, so front() is read only when a box
    // exists.
    ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();

    std::map<QString, QStringList> expected;
    for (TFrameGrid* grid : {frame->grdKoki, frame->grdBalki, frame->grdMerijumi, frame->grdDiamNovirzes}) {
        ASSERT_GT(grid->Columns()->Count(), 0);
        EXPECT_GT(grid->OriginalColumns()->Count(), 0) << "the designed columns are the defaults";
        // Format 0 exports Excel format 2, format 1 exports format 9, and format 2 exports
        // OpenDocument; only the last uses the date wildcard.
        for (int format = 0; format < 3; ++format) {
            if (format == 2)
                grid->ExportToOpenDocumentSpreadSheet(false);
            else
                grid->ExportToExcel(false, format == 0 ? 2 : 9);
            ASSERT_FALSE(shell->opened.isEmpty());
            // Each export's expected rows are keyed by the file the shell was last asked to open.
            expected[shell->opened.last()] = ExpectedRows(grid, format == 2);
        }
    }
    // Four grids with three exports each make twelve files.
    ASSERT_EQ(shell->opened.size(), 12);
    bool ok = false;
    std::map<QString, QStringList> read = ReadSheets(shell->opened, ok);
    ASSERT_TRUE(ok) << "python3 with xlrd and openpyxl is needed (scripts/setup installs them)";
    for (const auto& [file, rows] : expected) {
        const QStringList& got = read[file];
        ASSERT_EQ(got.size(), rows.size()) << file.toStdString();
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList want = rows[r].split(QLatin1Char('|'));
            QStringList have = got[r].split(QLatin1Char('|'));
            // A "*" accepts any non-empty text in that cell. The lists must still match in length,
            // since the whole row is compared.
            for (int c = 0; c < want.size() && c < have.size(); ++c)
                if (want[c] == QLatin1String("*") && !have[c].isEmpty())
                    have[c] = want[c];
            EXPECT_EQ(have, want) << file.toStdString() << " row " << r;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GridExports,
                         ::testing::Values("ktr/komatsu-maxixplorer-2017.ktr", "ktr/jd-timbermatic-2013.ktr",
                                           "hqc/vimek-forester-h70.hqc"));

// The header menu of each grid offers the chooser and the three exports.
TEST_F(AppTest, HeaderMenuOffersTheChooserAndTheExports)
{
    MakeWindow();
    for (TFrameGrid* grid : {frame->grdKoki, frame->grdBalki, frame->grdMerijumi, frame->grdDiamNovirzes}) {
        grid->PopupCol = 1;
        grid->PrepareHeaderPopup(0, 0);
        QStringList shown;
        for (QAction* a : grid->HeaderPopup()->actions())
            if (!a->isSeparator() && a->isVisible())
                shown << a->objectName();
        grid->HeaderPopup()->close();
        for (const char* n : {"mnuFields", "mnuExcel", "mnuOOXMLSpread", "mnuOOCalc"})
            EXPECT_TRUE(shown.contains(QLatin1String(n))) << grid->objectName().toStdString() << " " << n;
    }
}

// On a machine where no program opens workbooks the export is still written: the program's
// error box says so, with the file's full path, instead of calling the file missing.
TEST_F(AppTest, AWorkbookNoProgramOpensIsShownWithItsPathInTheProgramsErrorBox)
{
    // Records each file it is asked to open and answers false at once, as a desktop with no
    // program for workbooks would.
    struct NoPrograms : AppUserInterface {
        QStringList asked;
        void OpenFileThen(const QString& fileName, std::function<void(bool)> done) override
        {
            asked << fileName;
            done(false);
        }
    };
    auto desktop = std::make_shared<NoPrograms>();
    IUserInterface::Install(desktop);
    // Puts the desktop service back and deletes every exported file, even when an assertion ends
    // the test early.
    const auto back = qScopeGuard([desktop] {
        DesktopUserInterface::InstallAsCurrent();
        for (const QString& f : desktop->asked)
            QFile::remove(f);
    });
    MakeWindow();
    ClickLoad(Fixture("ktr/jd-timbermatic-2013.ktr"));
    ASSERT_TRUE(boxes.empty());
    for (int format : {2, 9}) {
        SCOPED_TRACE(format);
        boxes.clear();
        frame->grdKoki->ExportToExcel(false, format);
        // The asked list grows by one per export: one file after format 2, two after format 9.
        ASSERT_EQ(desktop->asked.size(), format == 2 ? 1 : 2);
        const QString file = QDir::toNativeSeparators(QFileInfo(desktop->asked.last()).absoluteFilePath());
        EXPECT_TRUE(QFileInfo::exists(file));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, AppExceptionHandler::ApplicationTitle());
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("\"%1\"").arg(file))) << boxes[0].text.toStdString();
        // The box must use the wording for a file that failed to open, not the wording for a
        // missing file.
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("neizdevās atvērt"))) << boxes[0].text.toStdString();
        EXPECT_FALSE(boxes[0].text.contains(QStringLiteral("nav atrasts"))) << boxes[0].text.toStdString();
    }
    // The box as the person sees it: the whole path is in its text, and the text has the room
    // to show it, on the screen.
    UiServices::SetMessageBoxHook({});
    bool seen = false;
    QTimer::singleShot(0, [&] {
        const QString file = QDir::toNativeSeparators(QFileInfo(desktop->asked.last()).absoluteFilePath());
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        const auto close = qScopeGuard([box] { box->button(QMessageBox::Ok)->click(); });
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        EXPECT_TRUE(label->text().contains(QStringLiteral("\"%1\"").arg(file))) << label->text().toStdString();
        const QRect room = label->contentsRect();
        // The room the wrapped text needs in the label's contents rectangle, measured with the
        // label's own font and alignment.
        const QRect need = label->fontMetrics().boundingRect(QRect(QPoint(), room.size()),
                                                             Qt::TextWordWrap | label->alignment(), label->text());
        EXPECT_LE(need.width(), room.width()) << "the text is cut at the side";
        EXPECT_LE(need.height(), room.height()) << "the text is cut at the bottom";
        // The whole frame of the box must lie on the screen's available area.
        EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()));
    });
    frame->grdKoki->ExportToExcel(false, 9);
    EXPECT_TRUE(seen);
}

// The desktop's opener may start and fail only when it ends ("no method available"): the
// program's error box comes then, once, with the workbook's full path; an opener that succeeds
// brings none.
TEST_F(AppTest, AWorkbookTheDesktopsOpenerFailsOnIsShownWithItsPath)
{
    AppUserInterface::InstallAsCurrent();
    const auto back = qScopeGuard([] { DesktopUserInterface::InstallAsCurrent(); });
    MakeWindow();
    ClickLoad(Fixture("ktr/jd-timbermatic-2013.ktr"));
    ASSERT_TRUE(boxes.empty());
    // Exit code 1 must bring exactly one box; exit code 0 must bring none. Both are tried for each
    // Excel format.
    for (const int exitCode : {1, 0}) {
        for (const int format : {2, 9}) {
            SCOPED_TRACE(testing::Message() << "exit " << exitCode << ", format " << format);
            boxes.clear();
            StandInOpener opener(exitCode);
            ASSERT_TRUE(opener.Ready());
            frame->grdKoki->ExportToExcel(false, format);
            // Waits for the opener to end, since only its end brings the answer and any box.
            ASSERT_TRUE(StandInOpener::WaitUntilEnded());
            const QStringList asked = opener.Asked();
            ASSERT_EQ(asked.size(), 1);
            // Deletes the exported workbook whether or not the checks below pass.
            const auto remove = qScopeGuard([asked] { QFile::remove(asked[0]); });
            const QString file = QDir::toNativeSeparators(QFileInfo(asked[0]).absoluteFilePath());
            EXPECT_TRUE(QFileInfo::exists(file));
            if (exitCode == 0) {
                EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
                continue;
            }
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, AppExceptionHandler::ApplicationTitle());
            EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("\"%1\"").arg(file))) << boxes[0].text.toStdString();
            EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("neizdevās atvērt"))) << boxes[0].text.toStdString();
        }
    }
}

} // namespace
