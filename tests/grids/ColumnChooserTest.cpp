/*
 * Tests the column chooser dialog TfrmFldDlg against a TDBEditGrid. The fixture gives the grid
 * four described columns, takes that layout as the grid's defaults, hides two columns and opens a
 * dialog on a copy of all the grid's columns. Open can be called again for a fresh dialog, or for
 * a subclass. Tests drive the dialog through its click methods, Alt+arrow keys, the mouse and the
 * width edit, and check both lists against the collections behind them through Shown. Others run
 * the grid's own FieldsDialog through the FieldsDialogClass factory, or save and restore the
 * columns description at another pixel density.
 */
#include "GridTestUtil.h"
#include "SortGridTestUtil.h"
#include "base/TEnumStrings.h"
#include "controls/TKpBitBtn.h"
#include "controls/TtbtnKp.h"
#include "grids/TfrmFldDlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// Columns A..D of a grid that keeps a columns description: KOKS_NR, SUGA shown, DATUMS, PIEZ
// hidden, the grid's first layout taken as its defaults.
struct Chooser : ::testing::Test {
    std::unique_ptr<TClientDataSet> ds = MakeTrees(5);
    TDataSource source;
    TDBEditGrid grid;
    // Owns the open dialog; each Open replaces it, destroying the one before.
    std::unique_ptr<TfrmFldDlg> dlg;

    // Defaults are fixed while all four columns are visible, and only then are DATUMS and PIEZ
    // hidden, which is why the Default button brings back all four.
    void SetUp() override
    {
        source.SetDataSet(ds.get());
        grid.SetUseColumnsDesc(true);
        for (const char* n : {"KOKS_NR", "SUGA", "DATUMS", "PIEZ"})
            grid.Columns()->Add()->SetFieldName(QString::fromLatin1(n));
        grid.SetDataSource(&source);
        grid.FixDefaultColumns();
        col("DATUMS")->SetVisible(false);
        col("PIEZ")->SetVisible(false);
        Open();
    }
    template <class Dialog = TfrmFldDlg>
    Dialog* Open()
    {
        // Made with the grid as owner and moved into dlg before it gets its columns; the returned
        // pointer keeps the subclass type for the test.
        auto opened = std::make_unique<Dialog>(&grid);
        Dialog* shown = opened.get();
        dlg = std::move(opened);
        // A copy of every grid column, shown and hidden, so each new dialog starts from the grid's
        // current layout.
        TDBEdGridColumns cur(&grid);
        grid.CopyAllColumns(&cur);
        dlg->SetCurrentColumns(&cur);
        return shown;
    }
    TEkColumn* col(const char* n) { return grid.ColumnByFieldName(QString::fromLatin1(n)); }
    static QStringList Names(QListWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << TfrmFldDlg::ItemColumn(l->item(i))->FieldName();
        return r;
    }
    static QStringList Names(TDBEdGridColumns* c)
    {
        QStringList r;
        for (int i = 0; i < c->Count(); ++i)
            r << c->Items(i)->FieldName();
        return r;
    }
    // Selection goes by field name in the list's order, not that of names; each match is added
    // through setCurrentItem, so the last match also becomes the current item.
    static void Select(QListWidget* l, std::initializer_list<const char*> names)
    {
        l->clearSelection();
        for (int i = 0; i < l->count(); ++i)
            for (const char* n : names)
                if (TfrmFldDlg::ItemColumn(l->item(i))->FieldName() == QLatin1String(n)) {
                    l->setCurrentItem(l->item(i), QItemSelectionModel::Select);
                    break;
                }
    }
    // The lists and the collections behind them agree.
    QStringList Shown()
    {
        EXPECT_EQ(Names(dlg->lstSel), Names(dlg->SelDescs.get()));
        EXPECT_EQ(Names(dlg->lstAll), Names(dlg->AllDescs.get()));
        return Names(dlg->lstSel);
    }
};

TEST_F(Chooser, ListsStartFromTheGridAndAddKeepsTheLeftOrder)
{
    EXPECT_EQ(dlg->windowTitle(), "Kolonnu iestatīšana");
    EXPECT_EQ(Shown(), (QStringList{"KOKS_NR", "SUGA"}));
    EXPECT_EQ(Names(dlg->lstAll), (QStringList{"DATUMS", "PIEZ"}));
    EXPECT_EQ(dlg->lstSel->item(0)->text(), "Koka nr.") << "title captions";

    // Adding one at a time appends in click order, PIEZ before DATUMS, while adding both at once
    // keeps lstAll's order.
    Select(dlg->lstAll, {"PIEZ"});
    dlg->AddClick();
    Select(dlg->lstAll, {"DATUMS"});
    dlg->AddClick();
    EXPECT_EQ(Shown(), (QStringList{"KOKS_NR", "SUGA", "PIEZ", "DATUMS"})) << "one by one";

    // The fresh dialog starts again from the grid, which the first one, never confirmed, left as
    // it was.
    Open();
    Select(dlg->lstAll, {"DATUMS", "PIEZ"});
    QTest::keyClick(dlg->lstAll, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Shown(), (QStringList{"KOKS_NR", "SUGA", "DATUMS", "PIEZ"})) << "together, Alt+Right";
    EXPECT_EQ(dlg->lstAll->count(), 0);
}

TEST_F(Chooser, RemoveLeavesRequiredColumnsAndMovedColumnsComeBack)
{
    // With KOKS_NR required, removing both selected columns moves only SUGA, to the end of lstAll.
    col("KOKS_NR")->SetShowState(TEkColumnVisibleState::cvsRequired);
    Open();
    EXPECT_EQ(dlg->lstSel->item(0)->foreground().color(), dlg->palette().color(QPalette::Disabled, QPalette::Text))
        << "required columns are greyed";
    Select(dlg->lstSel, {"KOKS_NR", "SUGA"});
    QTest::keyClick(dlg->lstSel, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Shown(), (QStringList{"KOKS_NR"}));
    EXPECT_EQ(Names(dlg->lstAll), (QStringList{"DATUMS", "PIEZ", "SUGA"})) << "removed ones go to the end";

    // Through the grid's chooser command: a removed column stays available and can return.
    FieldsDialogClass = [](QWidget* owner) -> TFldDlg* {
        // ShowModal runs a script instead of an event loop: hide SUGA, show PIEZ, confirm, and
        // return the result.
        struct Auto : TfrmFldDlg {
            using TfrmFldDlg::TfrmFldDlg;
            int ShowModal() override
            {
                Select(lstSel, {"SUGA"});
                RemoveClick();
                Select(lstAll, {"PIEZ"});
                AddClick();
                OkClick();
                return result();
            }
        };
        return new Auto(owner);
    };
    // The guard puts the plain dialog back in the factory however the test ends.
    auto restore = qScopeGuard([] { FieldsDialogClass = [](QWidget* o) -> TFldDlg* { return new TfrmFldDlg(o); }; });
    grid.FieldsDialog();
    EXPECT_EQ(Names(grid.Columns()), (QStringList{"KOKS_NR", "PIEZ"}));
    EXPECT_EQ(Names(grid.InvisibleColumns()), (QStringList{"DATUMS", "SUGA"}));
    EXPECT_TRUE(grid.Columns()->DescsModified());
    // A second run finds SUGA no longer in lstSel and PIEZ no longer in lstAll, so its Select
    // calls pick nothing and the layout stays.
    grid.FieldsDialog();
    EXPECT_EQ(Names(grid.Columns()), (QStringList{"KOKS_NR", "PIEZ"})) << "SUGA could not be removed twice";
    EXPECT_EQ(Names(grid.InvisibleColumns()), (QStringList{"DATUMS", "SUGA"}));
}

// After DATUMS and PIEZ are added the order is KOKS_NR, SUGA, DATUMS, PIEZ; the selection moves as
// one block by one row: SUGA and PIEZ at rows 1 and 3 go to rows 0 and 1 on Up, or to 2 and 3 on
// Down, closing the gap; a column at the top or bottom stays.
TEST_F(Chooser, UpAndDownMoveOneOrTheWholeSelection)
{
    struct Case {
        std::initializer_list<const char*> selected;
        bool up;
        QStringList expected;
    } cases[] = {
        {{"SUGA", "PIEZ"}, true, {"SUGA", "PIEZ", "KOKS_NR", "DATUMS"}},
        {{"SUGA", "PIEZ"}, false, {"KOKS_NR", "DATUMS", "SUGA", "PIEZ"}},
        {{"DATUMS"}, true, {"KOKS_NR", "DATUMS", "SUGA", "PIEZ"}},
        {{"DATUMS"}, false, {"KOKS_NR", "SUGA", "PIEZ", "DATUMS"}},
        {{"KOKS_NR"}, true, {"KOKS_NR", "SUGA", "DATUMS", "PIEZ"}},
        {{"PIEZ"}, false, {"KOKS_NR", "SUGA", "DATUMS", "PIEZ"}},
    };
    for (const Case& c : cases) {
        Open();
        Select(dlg->lstAll, {"DATUMS", "PIEZ"});
        dlg->AddClick();
        Select(dlg->lstSel, c.selected);
        QTest::keyClick(dlg->lstSel, c.up ? Qt::Key_Up : Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(Shown(), c.expected) << c.selected.size() << (c.up ? " up" : " down");
        EXPECT_EQ(int(dlg->lstSel->selectedItems().size()), int(c.selected.size())) << "stay selected";
    }
}

TEST_F(Chooser, WidthEditTakesDigitsAndOneMinus)
{
    // Typing "1a-2-" gives "1-2": the letter and the second minus are refused, each with a beep,
    // hence two.
    BeepCounter beeps;
    Select(dlg->lstSel, {"SUGA"});
    dlg->ShowWidth(dlg->lstSel);
    EXPECT_EQ(dlg->edtWidth->text(), QString::number(col("SUGA")->DisplayWidth()));

    dlg->edtWidth->clear();
    QTest::keyClicks(dlg->edtWidth, "1a-2-");
    EXPECT_EQ(dlg->edtWidth->text(), "1-2");
    EXPECT_EQ(beeps.count, 2);
    // Items(1) is SUGA, the second shown column; "1-2" is no number, so ApplyWidth leaves its
    // width.
    const int before = dlg->SelDescs->Items(1)->DisplayWidth();
    dlg->ApplyWidth(dlg->lstSel);
    EXPECT_EQ(dlg->SelDescs->Items(1)->DisplayWidth(), before) << "not a number: nothing changes";

    // -1 turns the column to auto size; a width applied with two columns selected goes to both.
    dlg->edtWidth->setText("-1");
    dlg->ApplyWidth(dlg->lstSel);
    EXPECT_TRUE(dlg->SelDescs->Items(1)->AutoSize());
    Select(dlg->lstSel, {"KOKS_NR", "SUGA"});
    dlg->edtWidth->setText("7");
    dlg->ApplyWidth(dlg->lstSel);
    EXPECT_EQ(dlg->SelDescs->Items(0)->DisplayWidth(), 7);
    EXPECT_EQ(dlg->SelDescs->Items(1)->DisplayWidth(), 7);
    dlg->ShowWidth(dlg->lstSel);
    EXPECT_EQ(dlg->edtWidth->text(), "") << "no width shown for a multiple selection";
}

// Whatever moves the selection (a click, the arrows, Shift, Ctrl+A), OK and Enter apply the
// width edit to what it shows: an unchanged edit changes no width.
TEST_F(Chooser, WidthEditFollowsTheSelectionHoweverItChanges)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool enter;
    };
    const Case cases[] = {
        {"Down, OK", Qt::Key_Down, Qt::NoModifier, false},
        {"Shift+Down, OK", Qt::Key_Down, Qt::ShiftModifier, false},
        {"Ctrl+A, OK", Qt::Key_A, Qt::ControlModifier, false},
        {"Down, Enter", Qt::Key_Down, Qt::NoModifier, true},
        {"Shift+Down, Enter", Qt::Key_Down, Qt::ShiftModifier, true},
        {"Ctrl+A, Enter", Qt::Key_A, Qt::ControlModifier, true},
    };
    // With DATUMS shown the list has three rows, so Down, Shift+Down and Ctrl+A each have
    // somewhere to go.
    col("DATUMS")->SetVisible(true);
    for (const Case& c : cases) {
        Open();
        // Shown and active, so the mouse click and the keys reach the list.
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        std::vector<int> before;
        for (int i = 0; i < 3; ++i) {
            // Widths 10, 20 and 30 on the dialog's own collection; after OK or Enter each must be
            // unchanged, as the edit holds the newly selected column's width or, for several,
            // nothing.
            dlg->SelDescs->Items(i)->SetDisplayWidth(10 * (i + 1));
            before.push_back(dlg->SelDescs->Items(i)->DisplayWidth());
        }
        dlg->lstSel->setFocus();
        QTest::mouseClick(dlg->lstSel->viewport(), Qt::LeftButton, {},
                          dlg->lstSel->visualItemRect(dlg->lstSel->item(0)).center());
        EXPECT_EQ(dlg->edtWidth->text(), QString::number(before[0])) << c.name;
        QTest::keyClick(dlg->lstSel, c.key, c.mods);
        if (c.enter)
            QTest::keyClick(dlg->lstSel, Qt::Key_Return);
        else
            dlg->btnOK->click();
        EXPECT_EQ(dlg->result(), int(QDialog::Accepted)) << c.name;
        std::vector<int> widths;
        for (int i = 0; i < dlg->SelDescs->Count(); ++i)
            widths.push_back(dlg->SelDescs->Items(i)->DisplayWidth());
        EXPECT_EQ(widths, before) << c.name;
    }
}

// A click shows the clicked column's width once, whether it changes the selection or not: on
// the column already selected too, where the edit may hold a width that was not taken.
TEST_F(Chooser, AClickShowsTheWidthOnce)
{
    struct Counting : TfrmFldDlg {
        using TfrmFldDlg::TfrmFldDlg;
        int shown = 0;
        // Counts each call, so a click that shows the width twice, or not at all, is caught.
        void ShowWidth(QListWidget* ListBox) override
        {
            ++shown;
            TfrmFldDlg::ShowWidth(ListBox);
        }
    };
    struct Case {
        const char* name;
        std::initializer_list<const char*> selected;
        const char* typed; // the edit's text before the click; nullptr: as shown
        int row;           // clicked
    };
    const Case cases[] = {
        {"another column", {"KOKS_NR"}, nullptr, 1},
        {"one of two selected", {"KOKS_NR", "SUGA"}, nullptr, 1},
        {"the selected column, edit emptied", {"KOKS_NR"}, "", 0},
        {"the selected column, width not taken", {"KOKS_NR"}, "-", 0},
    };
    for (const Case& c : cases) {
        Counting* chooser = Open<Counting>();
        chooser->show();
        QApplication::setActiveWindow(chooser);
        // Widths 10 and 20, so a click on row 0 must show 10 and on row 1 must show 20.
        for (int i = 0; i < chooser->SelDescs->Count(); ++i)
            chooser->SelDescs->Items(i)->SetDisplayWidth(10 * (i + 1));
        chooser->lstSel->setFocus();
        Select(chooser->lstSel, c.selected);
        // "" empties the edit and "-" leaves a text that is no width; the click must replace
        // either with the clicked column's width.
        if (c.typed)
            chooser->edtWidth->setText(QString::fromLatin1(c.typed));
        // Reset after the selecting and typing, so only the click is counted.
        chooser->shown = 0;
        QListWidgetItem* item = chooser->lstSel->item(c.row);
        QTest::mouseClick(chooser->lstSel->viewport(), Qt::LeftButton, {},
                          chooser->lstSel->visualItemRect(item).center());
        EXPECT_EQ(chooser->shown, 1) << c.name;
        EXPECT_EQ(chooser->edtWidth->text(), QString::number(TfrmFldDlg::ItemColumn(item)->DisplayWidth())) << c.name;
        EXPECT_EQ(chooser->lstSel->selectedItems(), QList<QListWidgetItem*>{item}) << c.name;
    }
}

TEST_F(Chooser, OkNeedsAShownColumnAndDefaultsComeBack)
{
    // KOKS_NR is not required here, so both columns go and the shown list is empty.
    Select(dlg->lstSel, {"KOKS_NR", "SUGA"});
    dlg->RemoveClick();
    dlg->btnOK->click();
    EXPECT_EQ(dlg->result(), 0) << "an empty shown list is not confirmed";

    dlg->show();
    EXPECT_TRUE(dlg->btnDefault->isVisible());
    dlg->btnDefault->click();
    // Default restores the layout SetUp fixed: all four columns in the grid's order.
    EXPECT_EQ(Shown(), (QStringList{"KOKS_NR", "SUGA", "DATUMS", "PIEZ"}));
    dlg->btnOK->click();
    EXPECT_EQ(dlg->result(), int(QDialog::Accepted));

    // Without defaults the reopened dialog hides the Default button.
    grid.ClearDefaultColumns();
    Open();
    dlg->show();
    EXPECT_FALSE(dlg->btnDefault->isVisible()) << "no defaults, no button";
}

// Widths are saved scaled from 144 pixels per inch to 96: 100 × 96 / 144 = 66.7 gives 67 and 50 ×
// 96 / 144 = 33.3 gives 33; only the two shown columns are saved.
TEST_F(Chooser, ColumnsDescriptionRoundTripsAtAnotherResolution)
{
    col("KOKS_NR")->SetWidth(100);
    col("SUGA")->SetWidth(50);
    UiServices::SetPixelsPerInchHook([](const QWidget*) { return 144; });
    auto ppi = qScopeGuard([] { UiServices::SetPixelsPerInchHook({}); });
    TEnumStrings saved;
    grid.OnSaveColumnsDesc = [&](TCustomDBEdGrid*, TEnumStrings& d) { saved.Assign(d); };
    grid.SaveColumnsDesc();
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_EQ(saved.Get(0), "KOKS_NR");
    EXPECT_EQ(saved.GetObject(0), 67);
    EXPECT_EQ(saved.GetObject(1), 33);

    UiServices::SetPixelsPerInchHook([](const QWidget*) { return 96; });
    // "piez" comes first, in lower case, with width code 0; the grid must match it to PIEZ, put it
    // first, give code 0 a width of 10 and keep the unnamed DATUMS hidden.
    grid.OnRestoreColumnsDesc = [&](TCustomDBEdGrid*, TEnumStrings& d) {
        d.AddInt(QStringLiteral("piez"), 0);
        for (int i = 0; i < saved.Count(); ++i)
            d.AddInt(saved.Get(i), saved.GetObject(i));
    };
    // At 96 pixels per inch no scaling applies, so 67 and 33 come back as saved, and a restore
    // leaves the descriptions unmodified.
    grid.RestoreColumnsDesc();
    EXPECT_EQ(Names(grid.Columns()), (QStringList{"PIEZ", "KOKS_NR", "SUGA"}));
    EXPECT_EQ(col("KOKS_NR")->Width(), 67);
    EXPECT_EQ(col("SUGA")->Width(), 33);
    EXPECT_EQ(col("PIEZ")->Width(), 10) << "code 0";
    EXPECT_EQ(Names(grid.InvisibleColumns()), (QStringList{"DATUMS"}));
    EXPECT_FALSE(grid.Columns()->DescsModified());

    // NAV names no column of the grid, so the restore falls back to all four columns shown.
    grid.OnRestoreColumnsDesc = [](TCustomDBEdGrid*, TEnumStrings& d) { d.AddInt(QStringLiteral("NAV"), 20); };
    grid.RestoreColumnsDesc();
    EXPECT_EQ(grid.Columns()->Count(), 4) << "a description naming no column shows them all";
}

} // namespace
