/*
 * Moves a harvester KTR or HQC file into a set of in-memory client datasets: header, variables,
 * trees, logs, measurements, counts per selection kind, diameter deviations and objects. The
 * constructor creates every dataset and installs its display texts, new-record defaults and change
 * handlers. An import goes through RunImport, which clears the datasets, lets the chosen reader
 * fill a TAnalysisModel, publishes the variables, runs TAnalysisEngine with FMaksNovirze and
 * publishes the rest. ValidateAndCalculate goes the other way: it reads the header, trees, logs
 * and measurements back into a model, recalculates and republishes them. FilterBalki and
 * FilterMerijumi narrow the logs to the current tree and the measurements to the current log.
 */
#include "import/TCSHrvStumpwiseToDS.h"

#include "base/EValidationException.h"
#include "import/AnalysisCodes.h"
#include "import/AnalysisColumns.h"
#include "import/AnalysisEngine.h"
#include "import/AnalysisFields.h"
#include "import/Readers.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/TDataSetGuard.h"
#include "platform/rtl/ERangeError.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <type_traits>
#include <limits>

namespace {

// The message raised when an import fails; %1 receives the text of the caught exception.
const char* const kLoadFailed = "Kļūda ielādējot failu! Pārbaudiet vai fails ir korekts.\r\nKļūdas paziņojums: %1";
const char* const kDialogFilter =
    "KTR/HQC files (*.ktr;*.hqc)|*.KTR;*.HQC|KTR files (*.ktr)|*.KTR|HQC files (*.hqc)|*.HQC|All files (*.*)|*.*";
const char* const kDialogTitle = "Ielādēt KTR/HQC failu";

// Empties an open dataset with its filter off and its controls disabled, restoring both.
void ClearDataSet(TDataSet* dataSet)
{
    // Does nothing for a null or closed dataset, so callers may pass any of the datasets.
    if (!dataSet || !dataSet->Active())
        return;
    // The guard is built before SetFiltered, so what it restores on leaving is the caller's filter
    // state, also when emptying throws.
    const TDataSetGuard keep(dataSet, TDataSetGuard::Controls | TDataSetGuard::Filter);
    dataSet->SetFiltered(false);
    dataSet->EmptyDataSet();
}

// The display handlers check this before reading the value: a field whose dataset is missing or
// empty has no current record, and they show an empty text instead.
bool HasCurrentRecord(const TField* f)
{
    return f->DataSet() && !f->DataSet()->IsEmpty();
}

// Walks a dataset in insertion order without a filter, restoring its order, filter and
// controls afterwards.
class TInsertionOrderWalk {
public:
    // The guard is built first, so the caller's filter, index and controls are saved before being
    // changed. The default order gives the rows in insertion order, and First leaves the cursor on
    // the first of them for the caller's loop.
    explicit TInsertionOrderWalk(TClientDataSet* ds)
        : FKeep(ds, TDataSetGuard::Controls | TDataSetGuard::Index | TDataSetGuard::Filter)
    {
        ds->SetFiltered(false);
        ds->SetIndexName(TClientDataSet::DefaultOrderName);
        ds->First();
    }

private:
    // Restores what the constructor changed when the walk goes out of scope.
    TDataSetGuard FKeep;
};

} // namespace

TCSHrvStumpwiseToDS::TCSHrvStumpwiseToDS(const void* aOwner) : FOwner(aOwner)
{
    // The default FMaksNovirze, handed to TAnalysisEngine::ValidateAndCalculate on every import
    // and every recalculation.
    FMaksNovirze = 20;
    CreateHeaderDataSet();
    CreateVarDataSet();
    CreateKokiDataSet();
    CreateBalkiDataSet();
    CreateMerijumiDataSet();
    CreateKokuSkDataSet();
    CreateDiamNovirzesDataSet();
    CreateCirsmasDataSet();
    FodKTRFiles = std::make_unique<TOpenFileDialog>();
    FodKTRFiles->SetFilter(QString::fromUtf8(kDialogFilter));
    FodKTRFiles->SetTitle(QString::fromUtf8(kDialogTitle));
    FHrvFileType = csHrvKTRFile;
    // Qualified with "::" because an unqualified name would find this class's ImportKTRFile(const
    // QString&), which takes no model.
    FKtrReader = [](const QString& name, TAnalysisModel& model) { ::ImportKTRFile(name, model); };
    FHqcReader = [](const QString& name, TAnalysisModel& model) { ::ImportHQCFile(name, model); };
}

// The explicit resets fix the order of destruction: the dialog first, then the datasets in this
// order, not the reverse of their declaration.
TCSHrvStumpwiseToDS::~TCSHrvStumpwiseToDS()
{
    FodKTRFiles.reset();
    FcdsKokuSk.reset();
    FcdsKoki.reset();
    FcdsHeader.reset();
    FcdsVar.reset();
    FcdsBalki.reset();
    FcdsMerijumi.reset();
    FcdsDiamNovirzes.reset();
    FcdsCirsmas.reset();
}

// ---- datasets ----------------------------------------------------------------------------

void TCSHrvStumpwiseToDS::CreateHeaderDataSet()
{
    FcdsHeader = AnalysisColumns::Create(QStringLiteral("cdsHeader"), AnalysisColumns::Header(), QString());
}

void TCSHrvStumpwiseToDS::CreateVarDataSet()
{
    FcdsVar = AnalysisColumns::Create(QStringLiteral("cdsVar"), AnalysisColumns::Vars(), QStringLiteral("BLOCK_NR;VAR_NR;VAR_T"));
}

void TCSHrvStumpwiseToDS::CreateKokiDataSet()
{
    FcdsKoki = AnalysisColumns::Create(QStringLiteral("cdsKoki"), AnalysisColumns::Trees(), AnalysisField::KOKS_NR);
    TClientDataSet* ds = FcdsKoki.get();
    // KokiIzvVeidsGetText: 1 is a random tree, anything else operator-selected.
    ds->FieldByName(AnalysisField::IZV_VEIDS)->OnGetText = [](TField* Sender, QString& Text, bool) {
        if (!HasCurrentRecord(Sender)) {
            Text.clear();
            return;
        }
        Text = Sender->AsInteger() == TreeSelection::Random ? QStringLiteral("Nejaušie koki") : QStringLiteral("Operatora izvēlētie");
    };
    // KokiDerigsGetText
    ds->FieldByName(AnalysisField::DERIGS)->OnGetText = [](TField* Sender, QString& Text, bool) {
        Text = TAnalysisEngine::GetErrorMessage(Sender->AsInteger());
    };
}

void TCSHrvStumpwiseToDS::CreateBalkiDataSet()
{
    // ReadModelFromDataSets and FilterMerijumi depend on every log row carrying its tree's KOKS_NR
    // and its BALKIS_NR.
    FcdsBalki = AnalysisColumns::Create(QStringLiteral("cdsBalki"), AnalysisColumns::Logs(), QStringLiteral("KOKS_NR;BALKIS_NR"));
    TClientDataSet* ds = FcdsBalki.get();
    // BalkiDerigsGetText
    ds->FieldByName(AnalysisField::DERIGS)->OnGetText = [](TField* Sender, QString& Text, bool) {
        Text = TAnalysisEngine::GetErrorMessage(Sender->AsInteger());
    };
    // The handler captures this; the dataset is owned by this object and is destroyed with it, so
    // the handler never outlives it.
    ds->OnNewRecord = [this](TDataSet* DataSet) { BalkiNewRecord(DataSet); };
}

void TCSHrvStumpwiseToDS::CreateMerijumiDataSet()
{
    FcdsMerijumi = AnalysisColumns::Create(QStringLiteral("cdsMerijumi"), AnalysisColumns::Meas(), QStringLiteral("KOKS_NR;BALKIS_NR;MERIJUMS_NR"));
    TClientDataSet* ds = FcdsMerijumi.get();
    // MerijumsNrGetText: top rows are numbered from 100 on and shown less 100.
    ds->FieldByName(AnalysisField::MERIJUMS_NR)->OnGetText = [](TField* Sender, QString& Text, bool) {
        if (!HasCurrentRecord(Sender)) {
            Text.clear();
            return;
        }
        const qint32 nr = Sender->AsInteger();
        // Rows below 100 show their number as stored; from 100 on the number shows less 100, so
        // 103 shows "3" and 100 shows "0".
        Text = QString::number(nr < 100 ? nr : static_cast<qint64>(nr) - 100);
    };
    // DerigsDiamNovGetText
    ds->FieldByName(AnalysisField::DERIGS_DIAM_NOV)->OnGetText = [](TField* Sender, QString& Text, bool) {
        Text = HasCurrentRecord(Sender) ? CsConst::TextAt(CsConst::DerigsDiamNovTexts(), Sender->AsInteger()) : QString();
    };
    // MerijVeidsGetText
    ds->FieldByName(AnalysisField::MERIJ_VEIDS)->OnGetText = [](TField* Sender, QString& Text, bool) {
        Text = HasCurrentRecord(Sender) ? CsConst::TextAt(CsConst::MerijVeidsTexts(), Sender->AsInteger()) : QString();
    };
    ds->FieldByName(AnalysisField::DERIGS)->OnChange = [this](TField* Sender) { DerigsChange(Sender); };
    ds->OnNewRecord = [this](TDataSet* DataSet) { MerijumiNewRecord(DataSet); };
}

namespace {
// Shared by the count and diameter-deviation datasets, both of which carry IZV_VEIDS.
void InstallIzvVeidsText(TDataSet* ds)
{
    // IzvVeidsGetText
    ds->FieldByName(AnalysisField::IZV_VEIDS)->OnGetText = [](TField* Sender, QString& Text, bool) {
        Text = HasCurrentRecord(Sender) ? CsConst::TextAt(CsConst::IzvVeidsTexts(), Sender->AsInteger()) : QString();
    };
}
} // namespace

void TCSHrvStumpwiseToDS::CreateKokuSkDataSet()
{
    FcdsKokuSk = AnalysisColumns::Create(QStringLiteral("cdsKokuSk"), AnalysisColumns::KokuSk(), QString());
    TClientDataSet* ds = FcdsKokuSk.get();
    InstallIzvVeidsText(ds);
    // The three count rows are appended at creation, so Publish finds them there before the first
    // import.
    ResetKokuSk();
}

void TCSHrvStumpwiseToDS::CreateDiamNovirzesDataSet()
{
    FcdsDiamNovirzes = AnalysisColumns::Create(QStringLiteral("cdsDiamNovirzes"), AnalysisColumns::DiamNovirzes(), QStringLiteral("IZV_VEIDS;INTERVALS_DIAMETRS"));
    TClientDataSet* ds = FcdsDiamNovirzes.get();
    InstallIzvVeidsText(ds);
}

void TCSHrvStumpwiseToDS::CreateCirsmasDataSet()
{
    FcdsCirsmas = AnalysisColumns::Create(QStringLiteral("cdsCirsmas"), AnalysisColumns::Cirsmas(), AnalysisField::CIRSMA_NR);
}

// ---- event handlers ----------------------------------------------------------------------

void TCSHrvStumpwiseToDS::BalkiNewRecord(TDataSet* DataSet)
{
    // A new log starts out usable; the analysis or the user changes the code later.
    DataSet->FieldByName(AnalysisField::DERIGS)->SetAsInteger(ValidationCode::Usable);
}

void TCSHrvStumpwiseToDS::MerijumiNewRecord(TDataSet* DataSet)
{
    DataSet->FieldByName(AnalysisField::DERIGS)->SetAsInteger(ValidationCode::Usable);
    // A new measurement starts out usable and of the kind that comes from the file.
    DataSet->FieldByName(AnalysisField::MERIJ_VEIDS)->SetAsInteger(MeasurementKind::FromFile);
}

// A usable code clears the notes; any other code appends its message after a ';'. For example,
// notes "A" and code 5 become "A;" followed by the message for 5.
void TCSHrvStumpwiseToDS::DerigsChange(TField* Sender)
{
    TField* notes = Sender->DataSet()->FieldByName(AnalysisField::PIEZIMES);
    const qint32 code = Sender->AsInteger();
    if (code == ValidationCode::Usable) {
        notes->SetAsString(QString());
        return;
    }
    QString text = notes->AsString();
    if (!text.isEmpty())
        text += QLatin1Char(';');
    text += TAnalysisEngine::GetErrorMessage(code);
    notes->SetAsString(text);
}

QString TCSHrvStumpwiseToDS::GetErrorMessage(int16_t aErrId)
{
    return TAnalysisEngine::GetErrorMessage(aErrId);
}

// ---- clearing ----------------------------------------------------------------------------

void TCSHrvStumpwiseToDS::ResetKokuSk()
{
    TClientDataSet* ds = FcdsKokuSk.get();
    ClearDataSet(ds);
    // Publish fills these rows by position, so this order must match the order of model.KokuSk.
    for (int kind : {SelectionKind::All, SelectionKind::OperatorSelected, SelectionKind::Random}) {
        ds->Append();
        ds->FieldByName(AnalysisField::IZV_VEIDS)->SetAsInteger(kind);
        ds->Post();
    }
}

void TCSHrvStumpwiseToDS::ClearDataSets(bool aFlag)
{
    // The header is left out here and in EnableAllControls; each call here is balanced by one
    // EnableAllControls call.
    for (TClientDataSet* ds : {FcdsVar.get(), FcdsKoki.get(), FcdsKokuSk.get(), FcdsBalki.get(), FcdsMerijumi.get(),
                               FcdsDiamNovirzes.get(), FcdsCirsmas.get()})
        ds->DisableControls();
    ClearDataSet(FcdsVar.get());
    ClearDataSet(FcdsHeader.get());
    ClearDataSet(FcdsKoki.get());
    ResetKokuSk();
    ClearDataSet(FcdsBalki.get());
    ClearDataSet(FcdsMerijumi.get());
    ClearDataSet(FcdsDiamNovirzes.get());
    ClearDataSet(FcdsCirsmas.get());
    // With aFlag set, as in the cleanup after a failed import, the filters and AfterScroll
    // handlers stay as they are.
    if (!aFlag) {
        // No filtering while a file is read; the frame installs filters and handlers again.
        FcdsKoki->SetFiltered(false);
        FcdsBalki->SetFiltered(false);
        FcdsMerijumi->SetFiltered(false);
        FcdsKoki->AfterScroll = nullptr;
        FcdsBalki->AfterScroll = nullptr;
    }
}

void TCSHrvStumpwiseToDS::EnableAllControls()
{
    for (TClientDataSet* ds : {FcdsCirsmas.get(), FcdsKoki.get(), FcdsKokuSk.get(), FcdsBalki.get(), FcdsMerijumi.get(),
                               FcdsDiamNovirzes.get(), FcdsVar.get()})
        ds->EnableControls();
}

// ---- filters -----------------------------------------------------------------------------

void TCSHrvStumpwiseToDS::FilterBalki()
{
    // The filter is switched off while its text changes and on again afterwards. For the current
    // tree 12 the filter reads "KOKS_NR = 12".
    FcdsBalki->SetFiltered(false);
    const qint32 tree = FcdsKoki->FieldByName(AnalysisField::KOKS_NR)->AsInteger();
    FcdsBalki->SetFilter(QStringLiteral("KOKS_NR = ") + QString::number(tree));
    FcdsBalki->SetFiltered(true);
}

void TCSHrvStumpwiseToDS::FilterMerijumi()
{
    FcdsMerijumi->SetFiltered(false);
    // The tree and log come from the current log row, so FilterBalki must run first. For tree 12
    // and log 3 the filter reads "KOKS_NR = 12 AND BALKIS_NR = 3".
    const qint32 tree = FcdsBalki->FieldByName(AnalysisField::KOKS_NR)->AsInteger();
    const qint32 log = FcdsBalki->FieldByName(AnalysisField::BALKIS_NR)->AsInteger();
    FcdsMerijumi->SetFilter(QStringLiteral("KOKS_NR = ") + QString::number(tree) + QStringLiteral(" AND BALKIS_NR = ")
                            + QString::number(log));
    FcdsMerijumi->SetFiltered(true);
}

// ---- loading -----------------------------------------------------------------------------

void TCSHrvStumpwiseToDS::SetReaders(TReader ktrReader, TReader hqcReader)
{
    // An empty reader is accepted here; RunImport raises "No reader for this file type" when it
    // meets one.
    FKtrReader = std::move(ktrReader);
    FHqcReader = std::move(hqcReader);
}

bool TCSHrvStumpwiseToDS::LoadToDSFromFileWithDialog()
{
    // Returns whether a file was chosen; the exception raised by a failed import passes through to
    // the caller.
    const bool chosen = FodKTRFiles->Execute();
    if (chosen)
        ImportFileIntoDS(FodKTRFiles->FileName());
    return chosen;
}

void TCSHrvStumpwiseToDS::ImportFileIntoDS(const QString& sFileName)
{
    // The extension of the name's last path component, dot included; the content is never
    // consulted.
    const qsizetype sep = std::max(sFileName.lastIndexOf(QLatin1Char('/')), sFileName.lastIndexOf(QLatin1Char('\\')));
    const QString last = sFileName.mid(sep + 1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : last.mid(dot);
    if (ext.toLower() == QStringLiteral(".hqc"))
        ImportHQCFile(sFileName);
    else
        ImportKTRFile(sFileName);
}

void TCSHrvStumpwiseToDS::ImportKTRFile(const QString& sFileName)
{
    RunImport(csHrvKTRFile, FKtrReader, sFileName);
}

void TCSHrvStumpwiseToDS::ImportHQCFile(const QString& sFileName)
{
    RunImport(csHrvHQCFile, FHqcReader, sFileName);
}

void TCSHrvStumpwiseToDS::RunImport(TCSHrvKtrHqcFileType kind, const TReader& reader, const QString& sFileName)
{
    // The file type is recorded before reading, so it stays set even if the import fails.
    FHrvFileType = kind;
    QString failure;
    bool failed = false;
    try {
        ClearDataSets(false);
        TAnalysisModel model;
        model.Header.FILE_NAME = sFileName;
        // The counts start at zero before the reader runs; the reader may overwrite them.
        model.Header.HAS_EMPTY_DATE = 0;
        model.Header.DIENU_SKAITS = 0;
        model.Header.IR_PARRAVUMI = 0;
        if (!reader)
            throw Exception(QStringLiteral("No reader for this file type"));
        reader(sFileName, model);
        // The raw variables take no part in the analysis: published first, they are not held
        // beside the analysis' memory. Should the analysis fail, all datasets are emptied anyway.
        PublishVars(model);
        TAnalysisEngine::ValidateAndCalculate(model, FMaksNovirze);
        Publish(model);
    } catch (const Exception& e) {
        failed = true;
        failure = e.Message();
    } catch (const std::exception& e) {
        failed = true;
        failure = QString::fromUtf8(e.what());
    }
    if (failed) {
        // Failures of the cleanup itself are ignored, so the raised message is the one from the
        // import.
        try {
            ClearDataSets(true);
            EnableAllControls();
        } catch (...) {
        }
    }
    // Runs in both cases: a failure disables the controls twice (once in each ClearDataSets call),
    // and it is enabled twice (once in the cleanup, once here).
    EnableAllControls();
    if (failed)
        throw EValidationException(QString::fromUtf8(kLoadFailed).arg(failure));
}

void TCSHrvStumpwiseToDS::ValidateAndCalculate()
{
    // The model is read and recalculated before any dataset is touched, so a failure in the engine
    // leaves the datasets as they were.
    TAnalysisModel model = ReadModelFromDataSets();
    TAnalysisEngine::ValidateAndCalculate(model, FMaksNovirze);
    for (TClientDataSet* ds : {FcdsHeader.get(), FcdsKoki.get(), FcdsBalki.get(), FcdsMerijumi.get(),
                               FcdsDiamNovirzes.get()})
        ClearDataSet(ds);
    ResetKokuSk();
    // Raw variables and objects are not part of the analysis: keep what the datasets hold.
    model.Vars.clear();
    model.Cirsmas.clear();
    PublishVars(model);
    Publish(model);
}

// ---- model <-> datasets ------------------------------------------------------------------

TAnalysisModel TCSHrvStumpwiseToDS::ReadModelFromDataSets() const
{
    TAnalysisModel m;
    // Each table read straight into the model's own kind of table: a copy would hold the rows
    // twice. The texts read back live in the model's pool, as long as the rows pointing at them.
    const auto read = [&m](auto& table, TClientDataSet* ds, auto columns) {
        using Table = std::decay_t<decltype(table)>;
        // Without the walk, the filters set by FilterBalki and FilterMerijumi would hide every row
        // but those of the current tree or log.
        TInsertionOrderWalk walk(ds);
        table = AnalysisColumns::ReadToEnd<typename Table::value_type, Table>(ds, columns, *m.MeasTexts);
    };
    std::vector<THeaderRow> header;
    read(header, FcdsHeader.get(), AnalysisColumns::Header());
    // Only the first header row is taken; an empty header dataset leaves the model's default
    // header.
    if (!header.empty())
        m.Header = std::move(header.front());
    read(m.Trees, FcdsKoki.get(), AnalysisColumns::Trees());
    read(m.Logs, FcdsBalki.get(), AnalysisColumns::Logs());
    read(m.Meas, FcdsMerijumi.get(), AnalysisColumns::Meas());
    return m;
}

void TCSHrvStumpwiseToDS::PublishVars(TAnalysisModel& model)
{
    // Once the rows are in the dataset, the model gets a new empty pool for its variable texts.
    AnalysisColumns::AppendAndRelease<TVarRow>(FcdsVar.get(), AnalysisColumns::Vars(), model.Vars);
    model.VarTexts = std::make_shared<TTextPool>();
}

void TCSHrvStumpwiseToDS::Publish(TAnalysisModel& model)
{
    using namespace AnalysisColumns;
    // The measurements are written straight into storage: the change handler of DERIGS does
    // not append the notes, which the model holds already.
    Append(FcdsHeader.get(), Header(), std::span<const THeaderRow>(&model.Header, 1));
    AppendAndRelease<TTreeRow>(FcdsKoki.get(), Trees(), model.Trees);
    AppendAndRelease<TLogRow>(FcdsBalki.get(), Logs(), model.Logs);
    AppendAndRelease<TMeasRow>(FcdsMerijumi.get(), Meas(), model.Meas);
    // As with the variables, the measurement texts get a new empty pool once the rows are written.
    model.MeasTexts = std::make_shared<TTextPool>();
    Append<TDiamNovirzeRow>(FcdsDiamNovirzes.get(), DiamNovirzes(), model.DiamNovirzes);
    Append<TCirsmaRow>(FcdsCirsmas.get(), Cirsmas(), model.Cirsmas);
    // The three count rows exist already (in the order 0, 1, 2): fill them in place.
    TClientDataSet* ds = FcdsKokuSk.get();
    // Puts the count rows in insertion order, so that they meet model.KokuSk row by row. Extra
    // model rows stop at Eof; if the model has fewer rows, the remaining count rows stay as they
    // are.
    TInsertionOrderWalk walk(ds);
    for (const TKokuSkRow& r : model.KokuSk) {
        if (ds->Eof())
            break;
        Update(ds, KokuSk(), r);
        ds->Next();
    }
}
