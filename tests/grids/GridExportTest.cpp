/*
 * Tests a data grid's spreadsheet export to .xls, .xlsx and .ods through a recording shell that
 * keeps each path the export asks to open; the written sheets are read back as rows of '|'-joined
 * cells. The fixture adds four columns, hides PIEZ, and swaps the global FieldsDialogClass factory
 * for one that counts each field chooser it makes, restoring a capture-free factory in TearDown.
 * Modal windows are driven by scheduling a callback before the blocking export call, so that it
 * runs inside the window's own event loop. The wait cursor and message box hooks are removed by
 * scope guards.
 */
#include "GridTestUtil.h"
#include "RecordingShell.h"
#include "SheetReader.h"
#include "SortGridTestUtil.h"
#include "StandInOpener.h"
#include "base/KelpUtils.h"
#include "controls/TKpBitBtn.h"
#include "export/ExportProgress.h"
#include "export/TODF_DownloadOO.h"
#include "export/TToExcel.h"
#include "export/TxlColumn.h"
#include "grids/TfrmFldDlg.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/UiServices.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A screen grid over five trees showing KOKS_NR, SUGA and DATUMS, PIEZ hidden.
struct GridExport : ::testing::Test {
    // Declared before shell, and members are initialised in declaration order, so scope.shell
    // already exists when shell copies it.
    RecordingShellScope scope;
    std::shared_ptr<RecordingShell> shell = scope.shell;
    SortGridOver<TDBEditGrid> g{5};
    // Counts choosers made by the factory, whether or not they are shown.
    int dialogs = 0;

    void SetUp() override
    {
        g.grid->SetUseColumnsDesc(true);
        // The order of adding sets the export's default column order, and PIEZ is left out of it
        // once hidden.
        for (const char* n : {"KOKS_NR", "SUGA", "DATUMS", "PIEZ"})
            g.grid->Columns()->Add()->SetFieldName(QString::fromLatin1(n));
        g.grid->ColumnByFieldName(QStringLiteral("PIEZ"))->SetVisible(false);
        // The lambda captures this, so TearDown must replace it before the fixture is destroyed.
        FieldsDialogClass = [this](QWidget* o) -> TFldDlg* {
            ++dialogs;
            return new TfrmFldDlg(o);
        };
    }
    void TearDown() override
    {
        // A factory without captures, so later code never calls into a destroyed fixture.
        FieldsDialogClass = [](QWidget* o) -> TFldDlg* { return new TfrmFldDlg(o); };
    }
    // Runs fn with the chooser that is about to open modally.
    static void OnModalChooser(std::function<void(TfrmFldDlg*)> fn)
    {
        // A zero-delay timer fires only once an event loop runs, here the modal loop of the
        // chooser that the following export opens; so this must be called before the export.
        // ASSERT_NE only returns from the lambda.
        QTimer::singleShot(0, [fn] {
            auto* dlg = qobject_cast<TfrmFldDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            fn(dlg);
        });
    }
};

TEST_F(GridExport, EachFormatWritesTheShownColumnsWithoutTheDialog)
{
    struct Case {
        std::function<void(TDBEditGrid*)> run;
        const char* ext;
        TExportType type;
    } cases[] = {
        {[](TDBEditGrid* g) { g->ExportToExcel(false, 2); }, ".xls", TExportType::etExcel},
        {[](TDBEditGrid* g) { g->ExportToOOXMLSheet(false); }, ".xlsx", TExportType::etOOXMLSheet},
        {[](TDBEditGrid* g) { g->ExportToOpenDocumentSpreadSheet(false); }, ".ods", TExportType::etOOCalc},
    };
    for (const Case& c : cases) {
        QStringList reported;
        TExportType type{};
        // Reassigned in each iteration, because the handler captures this iteration's locals by
        // reference.
        g.grid->OnExport = [&](TCustomDBSfmGrid*, TExportType t, TDBEdGridColumns& cols) {
            type = t;
            for (int i = 0; i < cols.Count(); ++i)
                reported << cols.Items(i)->FieldName();
        };
        // Files pile up across cases, so each case checks only the one file it added.
        const int before = int(shell->opened.size());
        c.run(g.grid.get());
        ASSERT_EQ(int(shell->opened.size()), before + 1) << c.ext;
        const QString file = shell->opened.last();
        EXPECT_TRUE(file.endsWith(QLatin1String(c.ext))) << file.toStdString();
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(reported, (QStringList{"KOKS_NR", "SUGA", "DATUMS"}));
        bool ok = false;
        const QStringList rows = ReadSheets({file}, ok)[file];
        ASSERT_TRUE(ok) << "python3 with xlrd and openpyxl is needed (scripts/setup installs them)";
        ASSERT_GE(rows.size(), 6) << rows.join('\n').toStdString();
        // Row 0 is the header: KOKS_NR shows its display label, while the other two show their
        // field names.
        EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Koka nr.|SUGA|DATUMS"))) << rows[0].toStdString();
        EXPECT_TRUE(rows[3].startsWith(QStringLiteral("3|Apse|"))) << rows[3].toStdString();
        EXPECT_TRUE(rows[2].startsWith(QStringLiteral("2|Bērzs|"))) << rows[2].toStdString();
    }
    // One per case: the factory runs even when the export is asked not to show the chooser.
    EXPECT_EQ(dialogs, 3) << "a chooser is made each time, only not shown";
}

TEST_F(GridExport, ChooserDecidesColumnsAndCancelWritesNothing)
{
    // A cancelled chooser must leave nothing written or opened.
    OnModalChooser([](TfrmFldDlg* dlg) {
        EXPECT_EQ(dlg->btnOK->Caption(), "Eksportēt");
        dlg->btnCancel->click();
    });
    g.grid->ExportToOOXMLSheet(true);
    EXPECT_TRUE(shell->opened.isEmpty());

    QString dateFormat;
    // Called with the writer before it writes, which lets the test read the column formats it
    // settled on.
    g.grid->OnExportToExcel = [&](TCustomDBSfmGrid*, TToExcel& w) {
        for (int i = 0; i < w.Columns().Count(); ++i)
            if (w.Columns().Items(i).DataField() == QLatin1String("DATUMS"))
                dateFormat = w.Columns().Items(i).DisplayFormat();
    };
    OnModalChooser([](TfrmFldDlg* dlg) {
        dlg->lstSel->setCurrentRow(1); // SUGA out, PIEZ in, then moved first
        dlg->RemoveClick();
        // Cleared so that only row 0 is selected when AddClick runs.
        dlg->lstAll->clearSelection();
        dlg->lstAll->setCurrentRow(0);
        dlg->AddClick();
        // After the add the list is KOKS_NR, DATUMS, PIEZ; the two UpClicks move PIEZ from index 2
        // to 0, giving the header that is checked below.
        dlg->lstSel->setCurrentRow(2, QItemSelectionModel::ClearAndSelect);
        dlg->UpClick();
        dlg->UpClick();
        dlg->btnOK->click();
    });
    g.grid->ExportToOOXMLSheet(true);
    ASSERT_EQ(shell->opened.size(), 1);
    // A date column with no display format gets the default short date format.
    EXPECT_EQ(dateFormat, FormatSettings::Default().ShortDateFormat) << "a date column without a format";
    bool ok = false;
    const QStringList rows = ReadSheets({shell->opened.last()}, ok)[shell->opened.last()];
    ASSERT_TRUE(ok) << "python3 with xlrd and openpyxl is needed (scripts/setup installs them)";
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0], "PIEZ|Koka nr.|DATUMS");
    // The chooser's choices apply only to the export.
    EXPECT_EQ(g.grid->Columns()->Count(), 3) << "the grid's own columns stay as they were";
}

TEST_F(GridExport, WaitCursorAndProgressWhileAWorkbookIsWritten)
{
    std::vector<bool> cursor;
    // Records each on/off switch in the order it happens.
    UiServices::SetWaitCursorHook([&](bool on) { cursor.push_back(on); });
    auto unhook = qScopeGuard([] { UiServices::SetWaitCursorHook({}); });
    int shown = 0;
    bool waiting = false;
    // Samples the progress window's value and the cursor state at each step the writer reports.
    const auto c = QObject::connect(&ExportProgress::Instance(), &ExportProgress::Stepped, [&] {
        if (auto* d = g.grid->findChild<QProgressDialog*>(QStringLiteral("dlgExportProgress")))
            shown = std::max(shown, d->value());
        // True only while exactly one "on" has been recorded and no "off" yet.
        waiting = cursor == std::vector<bool>{true};
    });
    g.grid->ExportToExcel(false, 9);
    // Disconnected so that later Stepped signals never touch these locals after they go out of
    // scope.
    QObject::disconnect(c);
    EXPECT_GT(shown, 0) << "the progress window follows the writer";
    EXPECT_TRUE(waiting);
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
    // The progress window is destroyed, not just hidden, once the export ends.
    EXPECT_EQ(g.grid->findChild<QProgressDialog*>(QStringLiteral("dlgExportProgress")), nullptr);
}

TEST_F(GridExport, EmptyDatasetDoesNothingNotEvenTheDialog)
{
    // With no rows, both exports return before the chooser factory is even called.
    g.ds->EmptyDataSet();
    g.grid->ExportToExcel(true, 2);
    g.grid->ExportToOpenDocumentSpreadSheet(true);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(shell->opened.isEmpty());
}

// Without a program for .ods files the export's own window tells where the file is. Nothing
// covers it (the progress window is gone, and stays gone however long it is open), and Enter
// answers "Labi", as it does in the platform's own boxes.
TEST_F(GridExport, OpenDocumentWindowStandsAloneAndEnterAnswersIt)
{
    // Records the request like its base but reports failure, which makes the export fall back to
    // its information window.
    struct NoProgram : RecordingShell {
        bool OpenFile(const QString& fileName) override
        {
            RecordingShell::OpenFile(fileName);
            return false;
        }
    };
    auto none = std::make_shared<NoProgram>();
    KelpUtils::SetShellServices(none);
    // The export leaves the file in place, so the test deletes it.
    const auto removeFiles = qScopeGuard([none] {
        for (const QString& f : none->opened)
            QFile::remove(f);
    });
    g.grid->show();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TODF_DownloadOO*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        seen = true;
        // Longer than a progress window waits before it shows itself.
        QTest::qWait(800);
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QProgressDialog*>(top) && top->isVisible()) << "a progress window over it";
        EXPECT_EQ(QApplication::activeModalWidget(), w);
        EXPECT_TRUE(w->Memo1->toPlainText().contains(none->opened.value(0))) << "the file's full name";
        // A window of its own, whole on the screen, and the one on top at its centre.
        EXPECT_TRUE(w->isWindow() && w->isVisible());
        EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry()));
        EXPECT_EQ(QApplication::topLevelAt(w->geometry().center()), w) << "another window covers it";
        EXPECT_EQ(QApplication::activeWindow(), w);
        // Where the keyboard focus is: the program's, else the window's as it opened (the text).
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget()
                                                     : (w->focusWidget() ? w->focusWidget() : w);
        QTest::keyClick(focus, Qt::Key_Return);
        // Rejected here so that the export call returns and the test cannot hang.
        if (w->isVisible()) {
            ADD_FAILURE() << "Enter left the window open";
            w->reject();
        }
    });
    g.grid->ExportToOpenDocumentSpreadSheet(false);
    EXPECT_TRUE(seen);
    // Opening the folder comes second, after the file failed to open.
    ASSERT_EQ(none->opened.size(), 2) << "the file, then its folder";
    EXPECT_TRUE(none->opened[0].endsWith(QLatin1String(".ods")));
    EXPECT_TRUE(QFile::exists(none->opened[0])) << "left in place";
    EXPECT_EQ(none->opened[1], QDir::toNativeSeparators(QFileInfo(none->opened[0]).absolutePath()));
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QProgressDialog*>(top), nullptr) << "the progress window is closed";
}

// Answers the information window each time it opens, noting its caption and text.
struct DownloadWindowAnswer
{
    // Each window's title, a newline, then its text.
    QStringList shown;
    QTimer timer;
    DownloadWindowAnswer()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* w = qobject_cast<TODF_DownloadOO*>(QApplication::activeModalWidget())) {
                shown << w->windowTitle() + QLatin1Char('\n') + w->Memo1->toPlainText();
                w->btnOK->click();
            }
        });
        // Polled every 10 ms, since the window may open at any time during the export; polling
        // stops when this object is destroyed at the end of each loop pass.
        timer.start(10);
    }
};

// The desktop's opener may start and fail only when it ends (no program for .ods): the window
// still tells where the file is, and its folder, failing to open too, says so. An opener that
// succeeds brings neither.
TEST_F(GridExport, OpenDocumentExportHeedsTheDesktopsOpenerEndingInFailure)
{
    // With no shell services set, the export goes through the desktop's opener, whose requests
    // opener.Asked() returns.
    KelpUtils::SetShellServices(nullptr);
    QStringList boxes;
    // Records each box's text and answers Ok at once, so no box blocks the test.
    UiServices::SetMessageBoxHook([&boxes](QWidget*, const QString& text, const QString&, QMessageBox::Icon,
                                           QMessageBox::StandardButtons) {
        boxes << text;
        return QMessageBox::Ok;
    });
    const auto unhook = qScopeGuard([] { UiServices::SetMessageBoxHook({}); });
    g.grid->show();
    // Failure comes first, then success, each with a fresh opener and window answerer.
    for (const int exitCode : {1, 0}) {
        SCOPED_TRACE(exitCode);
        boxes.clear();
        StandInOpener opener(exitCode);
        ASSERT_TRUE(opener.Ready());
        DownloadWindowAnswer window;
        g.grid->ExportToOpenDocumentSpreadSheet(false);
        // The opener's failure is only known once it ends, so the checks wait for that.
        ASSERT_TRUE(StandInOpener::WaitUntilEnded());
        const QStringList asked = opener.Asked();
        ASSERT_FALSE(asked.isEmpty());
        const QString file = asked[0];
        const auto remove = qScopeGuard([file] { QFile::remove(file); });
        EXPECT_TRUE(file.endsWith(QLatin1String(".ods")) && QFileInfo(file).isAbsolute()) << file.toStdString();
        EXPECT_TRUE(QFile::exists(file)) << "left in place";
        // A successful opener asks only for the file: no window and no box.
        if (exitCode == 0) {
            EXPECT_EQ(asked.size(), 1);
            EXPECT_EQ(window.shown, QStringList());
            EXPECT_EQ(boxes, QStringList());
            continue;
        }
        const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
        EXPECT_EQ(asked, (QStringList{file, folder})) << "the file, then its folder";
        // Exactly one window, titled "Open Document formāts" and quoting the file's path.
        ASSERT_EQ(window.shown.size(), 1);
        EXPECT_TRUE(window.shown[0].startsWith(QStringLiteral("Open Document formāts\n"))) << window.shown[0].toStdString();
        EXPECT_TRUE(window.shown[0].contains(QStringLiteral("\"%1\"").arg(file))) << window.shown[0].toStdString();
        // The folder fails to open too, and the one box reports it, quoting the folder.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("\"%1\"").arg(folder))) << boxes[0].toStdString();
    }
}

} // namespace
