/*
 * Lets the user choose which grid columns are shown and in what order. Two owned collections back
 * the two lists: AllDescs holds the hidden columns and SelDescs the shown ones. Each list item
 * stores a pointer to its column under Qt::UserRole. LoadColumns fills the collections and
 * FillListBoxesDef builds the lists from them. The move buttons, Alt+arrow keys and double-clicks
 * then move columns between the collections, and SyncSelOrder keeps SelDescs in the right list's
 * order. The width edit reads and writes the selected columns' DisplayWidth. ApplySelection copies
 * the result, by field name, into a target collection.
 */
#include "grids/TfrmFldDlg.h"

#include "controls/TKpBitBtn.h"
#include "controls/TKpBtnPnl.h"
#include "controls/TtbtnKp.h"
#include "grids/CustomDBEdGrid.h"
#include "grids/DBEdGridColumns.h"
#include "grids/EkColumn.h"
#include "grids/EkColumnTitle.h"
#include "grids/IGridColumns.h"
#include "platform/ui/UiServices.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

// A factory through which code that knows only TFldDlg creates this form; each call builds a new
// dialog with AOwner as its parent.
TFldDlgClass FieldsDialogClass = [](QWidget* AOwner) -> TFldDlg* { return new TfrmFldDlg(AOwner); };

namespace {

// Puts Column into To at position Pos, taking it out of its current collection first; Pos is
// clamped to the last index, so passing To's count means "at the end". Example: To ends with 3
// items after insertion and Pos is 5, so the index becomes 2.
void MoveColumn(TEkColumn* Column, TDBEdGridColumns* To, int Pos)
{
    // Only a change of collection needs remove and insert; a column already in To is just given
    // its new index.
    if (Column->Collection() != To) {
        if (Column->Collection())
            Column->Collection()->RemoveItem(Column);
        To->InsertItem(Column);
    }
    // After the insert To holds at least one item, so Count() - 1 is never negative here.
    Column->SetIndex(std::min(Pos, To->Count() - 1));
}

QWidget* Panel(QWidget* Parent, const char* Name)
{
    auto* p = new QWidget(Parent);
    p->setObjectName(QString::fromLatin1(Name));
    return p;
}

// The arrow buttons take no focus, so the list the user was working in keeps its focus and
// selection while they are clicked. They are not auto-default, so Enter does not trigger them.
TKpBitBtn* ArrowButton(QWidget* Parent, const char* Name, const char* Image, const QString& Hint)
{
    auto* b = new TKpBitBtn(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->SetImageName(QString::fromLatin1(Image));
    b->setToolTip(Hint);
    b->setFixedSize(33, 25);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

// A half of the form: a caption line 25 high above what the caller adds.
QVBoxLayout* Half(QWidget* Panel, int Left, int Right, QLabel*& Caption, const char* Name, const QString& Text)
{
    // Left and Right are the outer margins, which give each half its 4-pixel gap from the dialog
    // edge.
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(Left, 0, Right, 0);
    layout->setSpacing(0);
    Caption = new QLabel(Text, Panel);
    Caption->setObjectName(QString::fromLatin1(Name));
    Caption->setFixedHeight(25);
    layout->addWidget(Caption);
    return layout;
}

// Extended selection allows Shift and Ctrl multi-selection, which Add, Remove and the up/down
// moves act on as a group.
QListWidget* ColumnList(QWidget* Parent, const char* Name)
{
    auto* l = new QListWidget(Parent);
    l->setObjectName(QString::fromLatin1(Name));
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setUniformItemSizes(true);
    return l;
}

} // namespace

// Builds the whole form by hand and then wires the signals. The two collections are created before
// any list is filled, because every list item points into one of them.
TfrmFldDlg::TfrmFldDlg(QWidget* AOwner) : TFldDlg(AOwner)
{
    setObjectName(QStringLiteral("frmFldDlg"));
    setWindowTitle(QStringLiteral("Kolonnu iestatīšana"));
    resize(510, 319);
    setMinimumSize(489, 293);

    // OwnerGrid reads the parent widget, so the collections get a null grid when AOwner is not a
    // TCustomDBEdGrid.
    AllDescs = std::make_unique<TDBEdGridColumns>(OwnerGrid());
    SelDescs = std::make_unique<TDBEdGridColumns>(OwnerGrid());

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    spl = new QSplitter(Qt::Horizontal, this);
    spl->setObjectName(QStringLiteral("spl"));
    spl->setHandleWidth(6);
    spl->setChildrenCollapsible(false);
    root->addWidget(spl, 1);

    // Left half: what can still be shown.
    pnlLeft = Panel(spl, "pnlLeft");
    QVBoxLayout* left = Half(pnlLeft, 4, 0, Label1, "Label1", QStringLiteral("Iespējamās kolonnas:"));
    lstAll = ColumnList(pnlLeft, "lstAll");
    left->addWidget(lstAll, 1);

    // Right half: what is shown, in order.
    pnlRight = Panel(spl, "pnlRight");
    QVBoxLayout* right = Half(pnlRight, 0, 4, lblRedzKol, "lblRedzKol", QStringLiteral("&Redzamās kolonnas:"));
    // An indent of 47 matches the fixed width of the middle button column, so the caption lines up
    // over lstSel and the width edit.
    lblRedzKol->setIndent(47);

    QWidget* pnlVisButtons = Panel(pnlRight, "pnlVisButtons");
    pnlVisButtons->setFixedHeight(34);
    auto* vis = new QHBoxLayout(pnlVisButtons);
    vis->setContentsMargins(47, 0, 0, 0);
    vis->setSpacing(4);
    lblPlatums = new QLabel(QStringLiteral("&Platums:"), pnlVisButtons);
    lblPlatums->setObjectName(QStringLiteral("lblPlatums"));
    lblPlatums->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtWidth = new QLineEdit(pnlVisButtons);
    edtWidth->setObjectName(QStringLiteral("edtWidth"));
    edtWidth->setFixedWidth(45);
    edtWidth->setMaxLength(4);
    lblPlatums->setBuddy(edtWidth);
    btnDefault = new TtbtnKp(pnlVisButtons);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    btnDefault->SetImageName(QStringLiteral("NOMEST"));
    btnDefault->SetHint(QStringLiteral("Sākotnējais izskats"));
    btnDefault->setFixedSize(25, 25);
    vis->addWidget(lblPlatums);
    vis->addWidget(edtWidth);
    vis->addStretch(1);
    vis->addWidget(btnDefault);
    right->addWidget(pnlVisButtons);

    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    QWidget* pnlMiddle = Panel(pnlRight, "pnlMiddle");
    pnlMiddle->setFixedWidth(47);
    auto* middle = new QVBoxLayout(pnlMiddle);
    middle->setContentsMargins(7, 0, 7, 0);
    middle->setSpacing(6);
    KpBitBtn1 = ArrowButton(pnlMiddle, "KpBitBtn1", "RIGHT", QStringLiteral("Pievienot lauku izskatam"));
    KpBitBtn2 = ArrowButton(pnlMiddle, "KpBitBtn2", "LEFT", QStringLiteral("Izņemt lauku no izskata"));
    KpBitBtn3 = ArrowButton(pnlMiddle, "KpBitBtn3", "UP", QStringLiteral("Pārbīdīt lauku augstāk"));
    KpBitBtn4 = ArrowButton(pnlMiddle, "KpBitBtn4", "DOWN", QStringLiteral("Pārbīdīt lauku zemāk"));
    middle->addStretch(1);
    middle->addWidget(KpBitBtn1);
    middle->addWidget(KpBitBtn2);
    middle->addSpacing(18);
    middle->addWidget(KpBitBtn3);
    middle->addWidget(KpBitBtn4);
    middle->addStretch(1);
    body->addWidget(pnlMiddle);
    lstSel = ColumnList(pnlRight, "lstSel");
    lblRedzKol->setBuddy(lstSel);
    body->addWidget(lstSel, 1);
    right->addLayout(body, 1);

    spl->addWidget(pnlLeft);
    spl->addWidget(pnlRight);
    spl->setStretchFactor(0, 1);
    spl->setStretchFactor(1, 0);
    // Starts with 268 pixels for the right half and the rest minus the 6-pixel handle for the
    // left: 510 - 268 - 6 = 236. The stretch factors give any extra width to the left half.
    spl->setSizes({510 - 268 - 6, 268});

    pnlBtnPanel = new TKpBtnPnl(this);
    pnlBtnPanel->setObjectName(QStringLiteral("pnlBtnPanel"));
    pnlBtnPanel->SetAlign(TAlign::alBottom);
    pnlBtnPanel->SetControlStep(20);
    btnOK = new TKpBitBtn(pnlBtnPanel);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->SetCaption(QStringLiteral("Labi"));
    btnOK->setGeometry(160, 5, 75, 25);
    btnOK->setDefault(true);
    btnCancel = new TKpBitBtn(pnlBtnPanel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->SetCaption(QStringLiteral("Atcelt"));
    btnCancel->setGeometry(260, 5, 75, 25);
    btnCancel->setAutoDefault(false);
    pnlBtnPanel->ArrangeControls(false);
    root->addWidget(pnlBtnPanel);

    connect(KpBitBtn1, &QAbstractButton::clicked, this, [this] { AddClick(); });
    connect(KpBitBtn2, &QAbstractButton::clicked, this, [this] { RemoveClick(); });
    connect(KpBitBtn3, &QAbstractButton::clicked, this, [this] { UpClick(); });
    connect(KpBitBtn4, &QAbstractButton::clicked, this, [this] { DownClick(); });
    connect(btnDefault, &QAbstractButton::clicked, this, [this] { DefaultClick(); });
    connect(btnOK, &QAbstractButton::clicked, this, [this] { OkClick(); });
    // Cancel rejects directly, while OK goes through OkClick, which can keep the dialog open.
    connect(btnCancel, &QAbstractButton::clicked, this, [this] { reject(); });
    connect(lstAll, &QListWidget::itemDoubleClicked, this, [this] { AddClick(); });
    connect(lstSel, &QListWidget::itemDoubleClicked, this, [this] { RemoveClick(); });
    // The width edit shows the width of what OK will change, however the selection changed
    // (click, arrow keys, Shift or Ctrl+A). A click that left the selection as it was shows it
    // too when the edit holds something else (emptied, or a width not taken); a click that
    // changed the selection has shown it already.
    connect(lstSel, &QListWidget::itemSelectionChanged, this, [this] { ShowWidth(lstSel); });
    connect(lstSel, &QListWidget::itemClicked, this, [this] {
        if (edtWidth->text() != WidthText(lstSel))
            ShowWidth(lstSel);
    });
    // editingFinished fires on Enter or on losing focus. An emptied edit leaves the widths
    // unchanged, and ApplyWidth also ignores text that is not a number.
    connect(edtWidth, &QLineEdit::editingFinished, this, [this] {
        if (!edtWidth->text().trimmed().isEmpty())
            ApplyWidth(lstSel);
    });
    // The filter swallows unwanted keys in the width edit, maps Alt+arrows to the button commands
    // in the lists, and gives lstSel a current row when it gains focus.
    lstAll->installEventFilter(this);
    lstSel->installEventFilter(this);
    edtWidth->installEventFilter(this);
}

TfrmFldDlg::~TfrmFldDlg()
{
    // The items point at columns of the collections, which go first.
    lstAll->clear();
    lstSel->clear();
}

// Null when there is no parent or the parent is not a TCustomDBEdGrid; DefaultClick and showEvent
// check for this.
TCustomDBEdGrid* TfrmFldDlg::OwnerGrid() const { return qobject_cast<TCustomDBEdGrid*>(parentWidget()); }

void TfrmFldDlg::SetOkCaption(const QString& ACaption) { btnOK->SetCaption(ACaption); }

// The default columns are read from the owning grid when asked for.
void TfrmFldDlg::SetGrid(TCustomDBEdGrid*) {}
void TfrmFldDlg::SetDefaultColumns(TDBEdGridColumns*) {}

void TfrmFldDlg::SetCurrentColumns(TDBEdGridColumns* AColumns) { FillListBoxes(AColumns); }

// Reports the hidden columns in AllDescs order; EnumerateVisibleColumns reports SelDescs, which
// follows the right list's order.
void TfrmFldDlg::EnumerateAllColumns(const TColumnCallback& ACallb)
{
    for (int i = 0; i < AllDescs->Count(); ++i)
        ACallb(AllDescs->Items(i));
}

void TfrmFldDlg::EnumerateVisibleColumns(const TColumnCallback& ACallb)
{
    for (int i = 0; i < SelDescs->Count(); ++i)
        ACallb(SelDescs->Items(i));
}

void TfrmFldDlg::FillListBoxes(TDBEdGridColumns* SrcDescs)
{
    LoadColumns(SrcDescs);
    FillListBoxesDef();
}

void TfrmFldDlg::FillListBoxes(IGridColumns* Src)
{
    LoadColumns(Src);
    FillListBoxesDef();
}

// Copies the source columns with Assign into the dialog's own collections, so SrcDescs is not
// changed by anything the user does here. The lists are cleared first because their items point at
// columns that Clear removes.
void TfrmFldDlg::LoadColumns(TDBEdGridColumns* SrcDescs)
{
    lstAll->clear();
    lstSel->clear();
    AllDescs->Clear();
    SelDescs->Clear();
    for (int i = 0; i < SrcDescs->Count(); ++i) {
        TEkColumn* c = SrcDescs->Items(i);
        // Columns that are not available appear in neither list. Each of the others goes to the
        // shown or hidden side according to its Visible flag.
        if (c->ShowState() == TEkColumnVisibleState::cvsNotAvailable)
            continue;
        (c->Visible() ? SelDescs : AllDescs)->Add()->Assign(*c);
    }
}

// Builds fresh columns from the interface instead of copying them. Only entries whose state is 1
// are taken, and all of them become shown, so the left list stays empty.
void TfrmFldDlg::LoadColumns(IGridColumns* Src)
{
    lstAll->clear();
    lstSel->clear();
    AllDescs->Clear();
    SelDescs->Clear();
    for (int i = 0; i < Src->GetCount(); ++i) {
        if (Src->GetState(i) != 1)
            continue;
        TEkColumn* c = SelDescs->Add();
        c->SetField(Src->GetField(i));
        c->Title()->SetCaption(Src->GetCaption(i));
        c->SetDropDownRows(0);
        c->SetPopupMenu(nullptr);
        c->SetDirectInput(false);
        c->SetShowState(TEkColumnVisibleState::cvsVisible);
    }
}

QString TfrmFldDlg::GetItemText(TEkColumn* Column) { return Column->Title()->Caption(); }

// Reads back the pointer that NewItem stored as quintptr. A null item gives a null column.
TEkColumn* TfrmFldDlg::ItemColumn(const QListWidgetItem* Item)
{
    return Item ? reinterpret_cast<TEkColumn*>(Item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

// The text comes from the virtual GetItemText, so a subclass can change what the lists display.
QListWidgetItem* TfrmFldDlg::NewItem(TEkColumn* Column)
{
    auto* item = new QListWidgetItem(GetItemText(Column));
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(Column)));
    // Required columns cannot leave the shown list: their text is greyed.
    if (Column->ShowState() == TEkColumnVisibleState::cvsRequired)
        item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    return item;
}

void TfrmFldDlg::FillList(QListWidget* List, TDBEdGridColumns* Descs)
{
    List->clear();
    for (int i = 0; i < Descs->Count(); ++i)
        List->addItem(NewItem(Descs->Items(i)));
}

void TfrmFldDlg::FillSelectedList() { FillList(lstSel, SelDescs.get()); }

// Selects the first row of each non-empty list so that Add and Remove have a target from the
// start. ShowWidth then shows the first shown column's width, or nothing when the right list is
// empty.
void TfrmFldDlg::FillListBoxesDef()
{
    FillList(lstAll, AllDescs.get());
    FillSelectedList();
    if (lstAll->count() > 0)
        lstAll->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    if (lstSel->count() > 0)
        lstSel->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    ShowWidth(lstSel);
}

// A column follows its list: the grid keeps hidden only what is not visible, so a column
// taken off the shown list must not stay visible or it would be lost.
void TfrmFldDlg::ItemMoved(TEkColumn* Column, QListWidget* ListBox) { Column->SetVisible(ListBox == lstSel); }

// Exactly one selected item gives its column's DisplayWidth as text. None or several give an empty
// string, so two selected columns with different widths never show just one of them.
QString TfrmFldDlg::WidthText(QListWidget* ListBox)
{
    const QList<QListWidgetItem*> sel = ListBox->selectedItems();
    TEkColumn* c = sel.size() == 1 ? ItemColumn(sel.first()) : nullptr;
    return c ? QString::number(c->DisplayWidth()) : QString();
}

void TfrmFldDlg::ShowWidth(QListWidget* ListBox) { edtWidth->setText(WidthText(ListBox)); }

// Text that is empty or not an integer changes nothing. Otherwise every selected column gets the
// width, so with several selected, typing one width sets them all.
void TfrmFldDlg::ApplyWidth(QListWidget* ListBox)
{
    bool ok = false;
    const int w = edtWidth->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    for (QListWidgetItem* item : ListBox->selectedItems())
        if (TEkColumn* c = ItemColumn(item))
            c->SetDisplayWidth(w);
}

// Walks the right list from top to bottom and gives the column in row i index i in SelDescs. Since
// each earlier row is already in place, the collection ends in the list's order.
void TfrmFldDlg::SyncSelOrder()
{
    for (int i = 0; i < lstSel->count(); ++i)
        if (TEkColumn* c = ItemColumn(lstSel->item(i)))
            MoveColumn(c, SelDescs.get(), i);
}

// Moves the selected left items to the end of the right list and keeps the left list's scroll
// position.
void TfrmFldDlg::AddClick()
{
    // The item at viewport point (1,1) is the topmost visible row; its number is restored as the
    // scroll position at the end.
    QListWidgetItem* topItem = lstAll->itemAt(QPoint(1, 1));
    const int top = topItem ? lstAll->row(topItem) : 0;
    const int p = lstSel->count();
    int first = -1;
    // Walking bottom-up while inserting each item at the same position p keeps the left list's
    // order. Example: with 2 shown and left rows 1 and 3 selected, row 3 goes in at 2, then row 1
    // goes in at 2 and pushes row 3 to 3.
    for (int i = lstAll->count() - 1; i >= 0; --i) {
        QListWidgetItem* item = lstAll->item(i);
        TEkColumn* c = ItemColumn(item);
        if (!item->isSelected() || !c)
            continue;
        ItemMoved(c, lstSel);
        MoveColumn(c, SelDescs.get(), p);
        lstSel->insertItem(p, NewItem(c));
        first = i;
    }
    // first ends as the topmost moved row, which now holds the next remaining column. Example:
    // moving rows 1 and 3 of 5 makes row 1 current again, showing what was row 2. The row is
    // clamped when it lies past the new end.
    const int current = first >= 0 ? first : lstAll->currentRow();
    FillList(lstAll, AllDescs.get());
    if (lstAll->count() > 0)
        lstAll->setCurrentRow(std::clamp(current, 0, lstAll->count() - 1), QItemSelectionModel::ClearAndSelect);
    // Only when the right list was empty before is its single new item selected and its width
    // shown.
    if (lstSel->count() == 1) {
        lstSel->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        ShowWidth(lstSel);
    }
    // When fewer rows remain than the remembered top row, the list scrolls to its end instead.
    if (top < lstAll->count())
        lstAll->scrollToItem(lstAll->item(top), QAbstractItemView::PositionAtTop);
    else
        lstAll->scrollToBottom();
}

// Moves the selected, non-required right items to the end of AllDescs and rebuilds the left list.
// Nothing happens when the right list has no current row.
void TfrmFldDlg::RemoveClick()
{
    if (lstSel->currentRow() < 0)
        return;
    // last is the row of the last selected item reached, required ones included; the new current
    // row is placed near it.
    int last = -1;
    // i is not advanced after takeItem, because the next item slides into row i. Example: with
    // rows 0 to 4 and rows 1 and 3 selected, row 1 goes, the old row 3 becomes row 2 and goes, and
    // last ends as 2.
    for (int i = 0; i < lstSel->count();) {
        QListWidgetItem* item = lstSel->item(i);
        TEkColumn* c = ItemColumn(item);
        if (!item->isSelected() || !c) {
            ++i;
            continue;
        }
        last = i;
        // Required columns stay in place and are only deselected.
        if (c->ShowState() == TEkColumnVisibleState::cvsRequired) {
            item->setSelected(false);
            ++i;
            continue;
        }
        ItemMoved(c, lstAll);
        MoveColumn(c, AllDescs.get(), AllDescs->Count());
        // ItemMoved and MoveColumn have already moved the column into AllDescs, so only the list
        // item is deleted.
        delete lstSel->takeItem(i);
    }
    const int current = lstAll->currentRow();
    FillList(lstAll, AllDescs.get());
    if (lstAll->count() > 0)
        lstAll->setCurrentRow(std::clamp(current, 0, lstAll->count() - 1), QItemSelectionModel::ClearAndSelect);
    if (lstSel->count() > 0 && last >= 0)
        lstSel->setCurrentRow(std::min(last, lstSel->count() - 1), QItemSelectionModel::ClearAndSelect);
    ShowWidth(lstSel);
}

// Moves one current row a single step, or a multiple selection as a block.
void TfrmFldDlg::MoveSelected(bool Up)
{
    const QList<QListWidgetItem*> selected = lstSel->selectedItems();
    // With fewer than two selected, the current row moves one place; at either end of the list
    // nothing happens.
    if (selected.size() < 2) {
        const int r = lstSel->currentRow();
        const int to = Up ? r - 1 : r + 1;
        if (r < 0 || to < 0 || to >= lstSel->count())
            return;
        QListWidgetItem* item = lstSel->takeItem(r);
        lstSel->insertItem(to, item);
        lstSel->setCurrentRow(to, QItemSelectionModel::ClearAndSelect);
        SyncSelOrder();
        ShowWidth(lstSel);
        return;
    }
    // A multiple selection goes, in its order, to the top (or the bottom) of the list.
    std::vector<QListWidgetItem*> moving;
    // Collected top to bottom, so the block keeps its relative order. Example: A B C D E with B
    // and D selected, moved down, gives A C E B D.
    for (int i = 0; i < lstSel->count(); ++i)
        if (lstSel->item(i)->isSelected())
            moving.push_back(lstSel->item(i));
    for (QListWidgetItem* item : moving)
        lstSel->takeItem(lstSel->row(item));
    // count() is taken after the block was taken out, so "down" means after every remaining item.
    int at = Up ? 0 : lstSel->count();
    for (QListWidgetItem* item : moving)
        lstSel->insertItem(at++, item);
    lstSel->clearSelection();
    for (QListWidgetItem* item : moving)
        item->setSelected(true);
    SyncSelOrder();
}

void TfrmFldDlg::UpClick() { MoveSelected(true); }
void TfrmFldDlg::DownClick() { MoveSelected(false); }

// Replaces both collections with the owning grid's default layout. Columns not in the grid, or not
// available there, are dropped, and the grid's read-only flag, colour and required state are taken
// over.
void TfrmFldDlg::DefaultClick()
{
    TCustomDBEdGrid* grid = OwnerGrid();
    if (!grid)
        return;
    // Owns the defaults until they become AllDescs, so an exception before that frees them.
    auto defaults = std::make_unique<TDBEdGridColumns>(grid);
    grid->RestoreDefaultColumnsToColumns(defaults.get());
    lstAll->clear();
    lstSel->clear();
    AllDescs->Clear();
    SelDescs->Clear();
    // Back to front, so taking item i out of defaults leaves the unvisited lower indices as they
    // are. Each visible column inserted at index 0 of SelDescs ends in its default order.
    for (int i = defaults->Count() - 1; i >= 0; --i) {
        TEkColumn* c = defaults->Items(i);
        TEkColumn* g = grid->ColumnByFieldName(c->FieldName());
        // The grid's live column is looked up by field name; without one, the default column is
        // deleted.
        if (!g || g->ShowState() == TEkColumnVisibleState::cvsNotAvailable) {
            delete c;
            continue;
        }
        // Visible columns leave defaults through MoveColumn; what stays behind is the hidden set.
        c->SetReadOnly(g->ReadOnly());
        c->SetColor(g->Color());
        if (g->ShowState() == TEkColumnVisibleState::cvsRequired)
            c->SetShowState(TEkColumnVisibleState::cvsRequired);
        if (c->Visible())
            MoveColumn(c, SelDescs.get(), 0);
    }
    // The old AllDescs is released here; the lists were cleared above, so no item still points
    // into it.
    AllDescs = std::move(defaults);
    FillListBoxesDef();
}

// Takes the edited width once more before closing. With an empty right list the dialog stays open,
// so at least one column is always shown.
void TfrmFldDlg::OkClick()
{
    ApplyWidth(lstSel);
    if (lstSel->count() > 0)
        accept();
}

// Matches columns by field name and skips any that ToDescs does not contain.
void TfrmFldDlg::ApplySelection(TDBEdGridColumns* ToDescs)
{
    // A linear search for each column, so the work grows with the product of the two counts.
    auto named = [ToDescs](TEkColumn* c) -> TEkColumn* {
        for (int i = 0; i < ToDescs->Count(); ++i)
            if (ToDescs->Items(i)->FieldName() == c->FieldName())
                return ToDescs->Items(i);
        return nullptr;
    };
    for (int i = 0; i < AllDescs->Count(); ++i)
        if (TEkColumn* t = named(AllDescs->Items(i)))
            t->SetVisible(false);
    // Runs in SelDescs order, so the i-th shown column gets index i. Example: SelDescs B, A gives
    // B index 0 and then A index 1.
    for (int i = 0; i < SelDescs->Count(); ++i)
        if (TEkColumn* t = named(SelDescs->Items(i))) {
            t->SetVisible(true);
            t->SetWidth(SelDescs->Items(i)->Width());
            t->SetIndex(i);
        }
}

// Returns true to swallow the key. Non-printing keys, Backspace, multi-character text and digits
// pass through.
bool TfrmFldDlg::WidthKey(QKeyEvent* Event)
{
    const QString text = Event->text();
    if (text.size() != 1 || Event->key() == Qt::Key_Backspace || !text[0].isPrint())
        return false;
    const QChar ch = text[0];
    if (ch.isDigit())
        return false;
    // A minus passes only while the edit has none; any other printable character beeps and is
    // swallowed.
    if (ch == QLatin1Char('-') && !edtWidth->text().contains(QLatin1Char('-')))
        return false;
    UiServices::Beep();
    return true;
}

// Returns true where the event has been consumed here; everything else goes on to the base filter.
bool TfrmFldDlg::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == edtWidth && Event->type() == QEvent::KeyPress)
        return WidthKey(static_cast<QKeyEvent*>(Event));
    if ((Watched == lstAll || Watched == lstSel) && Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        // Without Alt, keys go to the list as usual.
        if (!(key->modifiers() & Qt::AltModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Right: AddClick(); return true;
        case Qt::Key_Left: RemoveClick(); return true;
        // Alt+Up and Alt+Down only act in lstSel, but they are consumed in both lists, so they
        // never move the list's own cursor.
        case Qt::Key_Up: if (Watched == lstSel) UpClick(); return true;
        case Qt::Key_Down: if (Watched == lstSel) DownClick(); return true;
        default: return false;
        }
    }
    // The first time focus reaches a right list that has no current row, its first row is selected
    // so that keyboard commands have a target.
    if (Watched == lstSel && Event->type() == QEvent::FocusIn && lstSel->currentRow() < 0 && lstSel->count() > 0) {
        lstSel->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        ShowWidth(lstSel);
    }
    return TFldDlg::eventFilter(Watched, Event);
}

// Checked on every show, so the default button appears only while the owning grid has a default
// layout.
void TfrmFldDlg::showEvent(QShowEvent* Event)
{
    TCustomDBEdGrid* grid = OwnerGrid();
    btnDefault->setVisible(grid && grid->HasDefaultColumns());
    TFldDlg::showEvent(Event);
}
