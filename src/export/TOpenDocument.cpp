/*
 * Writes an export as a zip package. Execute picks the zip path, opens a libzip archive in
 * FZipper, calls WriteParts, closes the archive and renames it to FOutputFileName, then deletes
 * the file again and throws if the dataset has no rows. AddPart writes into FZipper, which is open
 * only between zip_open and a successful zip_close inside Execute. A free notification nulls
 * FDataset when the dataset is destroyed. OpenExportedFile hands the file to the shell services
 * and, on failure, shows a window from which the folder may be opened.
 */
#include "export/TOpenDocument.h"

#include "base/KelpUtils.h"
#include "base/TempDirectory.h"
#include "export/ExportProgress.h"
#include "export/TODF_DownloadOO.h"
#include "platform/data/DataSet.h"
#include "platform/data/TDataSetGuard.h"
#include "platform/rtl/Exception.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <zip.h>

namespace {

zip_t* Zip(void* p) { return static_cast<zip_t*>(p); }

QString WithExtension(const QString& fileName, const QString& ext)
{
    const QFileInfo fi(fileName);
    // The directory is kept unless the name has no slash at all; only the file name's last dot
    // counts, so "out/report.ods" gives "out/report.zip" and "a.b/c" gives "a.b/c.zip".
    const QString dir = fi.path() == QLatin1String(".") && !fileName.contains(QLatin1Char('/'))
                            ? QString()
                            : fi.path() + QLatin1Char('/');
    const QString name = fi.fileName();
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return dir + (dot >= 0 ? name.left(dot) : name) + ext;
}

QString ZipError(zip_t* z)
{
    return z ? QString::fromUtf8(zip_strerror(z)) : QString();
}

} // namespace

TOpenDocument::TOpenDocument() : FTempDirectory(GetTempDirectory()) { }

TOpenDocument::~TOpenDocument()
{
    // An archive still open here is discarded without being written.
    if (FZipper)
        zip_discard(Zip(FZipper));
    if (FDataset && FDatasetNotice >= 0)
        FDataset->RemoveFreeNotification(FDatasetNotice);
}

void TOpenDocument::SetDataset(TDataSet* value)
{
    // The old notification is removed first, so freeing the old dataset cannot null the new
    // pointer.
    if (FDataset && FDatasetNotice >= 0)
        FDataset->RemoveFreeNotification(FDatasetNotice);
    FDatasetNotice = -1;
    FDataset = value;
    if (FDataset)
        FDatasetNotice = FDataset->AddFreeNotification([this](TDataSet*) {
            FDataset = nullptr;
            FDatasetNotice = -1;
        });
}

void TOpenDocument::AddPart(const QString& name, const QByteArray& data)
{
    // The archive reads its sources when it is closed, so it gets its own copy to free.
    void* copy = std::malloc(size_t(std::max<qsizetype>(data.size(), 1)));
    if (!copy)
        throw Exception(QStringLiteral("Out of memory"));
    std::memcpy(copy, data.constData(), size_t(data.size()));
    zip_source_t* src = zip_source_buffer(Zip(FZipper), copy, zip_uint64_t(data.size()), 1);
    if (!src) {
        std::free(copy);
        throw Exception(QStringLiteral("Cannot add \"%1\" to the package: %2").arg(name, ZipError(Zip(FZipper))));
    }
    const QByteArray utf8 = name.toUtf8();
    // Until the add succeeds the source is ours to free; afterwards the archive owns it. A part
    // with the same name is replaced.
    if (zip_file_add(Zip(FZipper), utf8.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(src);
        throw Exception(QStringLiteral("Cannot add \"%1\" to the package: %2").arg(name, ZipError(Zip(FZipper))));
    }
}

void TOpenDocument::Execute(bool, bool)
{
    if (!FDataset)
        throw Exception(QStringLiteral("DataSet not specified"));
    if (FProgressCount > 0)
        ExportProgress::Start(FProgressCount);

    QString zipName;
    if (!FOutputFileName.isEmpty()) {
        zipName = WithExtension(FOutputFileName, QStringLiteral(".zip"));
    } else {
        QString dir = FTempDirectory;
        if (!dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        // The temporary file reserves a unique name and is kept, then renamed to .zip, e.g.
        // "XXX1.tmp" gives "XXX1.zip", and the final output becomes "XXX1" plus FFileExtension.
        QTemporaryFile temp(dir + QStringLiteral("XXXXXXXX.tmp"));
        temp.setAutoRemove(false);
        if (!temp.open())
            throw Exception(QStringLiteral("Cannot create a temporary file in \"%1\": %2").arg(dir, temp.errorString()));
        const QString tempName = temp.fileName();
        temp.close();
        zipName = WithExtension(tempName, QStringLiteral(".zip"));
        // Rename does not overwrite, so a leftover zip of that name is removed first.
        QFile::remove(zipName);
        if (!QFile::rename(tempName, zipName)) {
            QFile::remove(tempName);
            throw Exception(QStringLiteral("Cannot rename \"%1\" to \"%2\"").arg(tempName, zipName));
        }
        FOutputFileName = WithExtension(tempName, FFileExtension);
    }

    // A package that fails half way leaves no file behind.
    struct ZipGuard
    {
        // A reference, so the guard sees the handle opened after it is built and cleared after
        // zip_close.
        void*& zipper;
        QString name;
        bool done = false;
        ~ZipGuard()
        {
            if (zipper) {
                zip_discard(static_cast<zip_t*>(zipper));
                zipper = nullptr;
            }
            if (!done)
                QFile::remove(name);
        }
    } guard{FZipper, zipName};

    int err = 0;
    FZipper = zip_open(QFile::encodeName(zipName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!FZipper) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        const QString msg = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        throw Exception(QStringLiteral("Cannot create \"%1\": %2").arg(zipName, msg));
    }
    WriteParts();
    if (zip_close(Zip(FZipper)) != 0)
        throw Exception(QStringLiteral("Cannot write \"%1\": %2").arg(zipName, ZipError(Zip(FZipper))));
    // A successful zip_close frees the handle; nulling it stops the guard and the destructor from
    // discarding it. After a failed close the handle is still valid and the guard discards it.
    FZipper = nullptr;
    // Rename does not overwrite, so an existing output file is removed first.
    if (QFile::exists(FOutputFileName) && !QFile::remove(FOutputFileName))
        throw Exception(QStringLiteral("Cannot replace \"%1\"").arg(FOutputFileName));
    if (!QFile::rename(zipName, FOutputFileName))
        throw Exception(QStringLiteral("Cannot rename \"%1\" to \"%2\"").arg(zipName, FOutputFileName));
    guard.done = true;

    // A report without rows is no report.
    int count = 0;
    {
        const TDataSetGuard still(FDataset, TDataSetGuard::Controls);
        // A closed dataset is opened just to count its rows and closed again; an open one gets its
        // position back when the bookmark is still valid.
        FShouldClose = !FDataset->Active();
        Fbookmark = TBookmark();
        if (FShouldClose)
            FDataset->Open();
        else if (!FDataset->IsEmpty())
            Fbookmark = FDataset->GetBookmark();
        count = FDataset->RecordCount();
        if (FShouldClose)
            FDataset->Close();
        else if (!Fbookmark.IsEmpty() && FDataset->BookmarkValid(Fbookmark))
            FDataset->GotoBookmark(Fbookmark);
    }
    if (count == 0) {
        // The package has already been written, so it is removed here.
        QFile::remove(FOutputFileName);
        throw Exception(QStringLiteral("Atskaitē nav rindu!"));
    }
}

void TOpenDocument::OpenExportedFile()
{
    const QString file = FOutputFileName;
    // The desktop may answer at once or only when its opener ends. An answer that comes while
    // the progress runs waits for its end, so that nothing covers the window.
    struct Answer
    {
        bool progressRuns = true;
        bool failed = false;
    };
    // Shared, because the callback may run after this method has returned.
    const auto answer = std::make_shared<Answer>();
    {
        ExportProgress::Start(2);
        // End runs on every way out of the block.
        const auto end = qScopeGuard([] { ExportProgress::End(); });
        ExportProgress::Step();
        KelpUtils::ShellServices().OpenFileOrElse(file, [answer, file] {
            // A failure reported while the progress runs is only recorded and shown after End; a
            // later one is shown at once.
            if (answer->progressRuns)
                answer->failed = true;
            else
                ShowNotOpened(file);
        });
        ExportProgress::Step();
    }
    answer->progressRuns = false;
    if (answer->failed)
        ShowNotOpened(file);
}

void TOpenDocument::ShowNotOpened(const QString& fileName)
{
    TODF_DownloadOO window;
    window.SetErrorStr(TODF_DownloadOO::Message(fileName));
    window.exec();
    // The folder is opened only when the user has ticked the check box.
    if (!window.cbOpenFolder->isChecked())
        return;
    const QString folder = QDir::toNativeSeparators(QFileInfo(fileName).absolutePath());
    KelpUtils::ShellServices().OpenFileOrElse(folder, [folder] {
        KelpUtils::ShellServices().ShowError(QStringLiteral("Mapi \"%1\" neizdevās atvērt.").arg(folder));
    });
}
