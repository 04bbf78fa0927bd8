#include "platform/ui/DesktopUserInterface.h"

#include "platform/ui/UiServices.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace {

// xdg-open may end as soon as the program is started or wait until it is closed, so it runs
// without blocking and its end is the answer. Whatever comes first, the end or a failure to
// start, answers once; nothing answers while the program itself is closing.
void RunOpener(const QString& opener, const QString& fileName, std::function<void(bool)> done)
{
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    // Absolute, so that a name is never taken for an option or for a path from elsewhere.
    process->setArguments({QFileInfo(fileName).absoluteFilePath()});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    auto pending = std::make_shared<std::function<void(bool)>>(std::move(done));
    const auto answer = [process, pending](bool opened) {
        const std::function<void(bool)> tell = std::exchange(*pending, nullptr);
        QObject::disconnect(process, nullptr, nullptr, nullptr);
        process->deleteLater();
        if (tell && !QCoreApplication::closingDown())
            tell(opened);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [answer](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            answer(false);
    });
    QObject::connect(process, &QProcess::finished, process, [answer](int code, QProcess::ExitStatus status) {
        answer(status == QProcess::NormalExit && code == 0);
    });
    process->start();
}

} // namespace

void DesktopUserInterface::Beep()
{
    UiServices::Beep();
}

void DesktopUserInterface::ShowError(const QString& text)
{
    UiServices::MessageBox(nullptr, text, QApplication::applicationDisplayName(),
                           QMessageBox::Critical, QMessageBox::Ok);
}

bool DesktopUserInterface::ConfirmYesNo(const QString& text)
{
    return UiServices::MessageBox(nullptr, text, QApplication::applicationDisplayName(),
                                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

void DesktopUserInterface::WaitCursor(bool on)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (on) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
}

bool DesktopUserInterface::OpenFile(const QString& fileName)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

void DesktopUserInterface::OpenFileThen(const QString& fileName, std::function<void(bool opened)> done)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty() && QCoreApplication::instance()) {
        RunOpener(opener, fileName, std::move(done));
        return;
    }
#endif
    IUserInterface::OpenFileThen(fileName, std::move(done));
}

void DesktopUserInterface::InstallAsCurrent()
{
    Install(std::make_shared<DesktopUserInterface>());
}
