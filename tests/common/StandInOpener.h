#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// A stand-in xdg-open first on PATH while alive: it notes what it was asked to open and exits
// with the code it was made with, so the desktop's opener can fail or succeed in a test without
// any program starting.
class StandInOpener
{
public:
    explicit StandInOpener(int exitCode)
    {
        const QString script = FDir.filePath(QStringLiteral("xdg-open"));
        QFile f(script);
        FReady = FDir.isValid() && f.open(QIODevice::WriteOnly);
        if (FReady) {
            f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                        .arg(FDir.filePath(QStringLiteral("asked")))
                        .arg(exitCode)
                        .toUtf8());
            f.close();
            FReady = f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(FDir.path()) + ':' + FOldPath);
    }
    ~StandInOpener()
    {
        // Nothing may outlive the script it runs.
        WaitUntilEnded();
        qputenv("PATH", FOldPath);
    }
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    bool Ready() const { return FReady; }

    // What it was asked to open, in order.
    QStringList Asked() const
    {
        QFile f(FDir.filePath(QStringLiteral("asked")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // True once every opener the program started has ended and been answered.
    static bool WaitUntilEnded()
    {
        return QTest::qWaitFor([] { return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(); },
                               10000);
    }

private:
    QTemporaryDir FDir;
    QByteArray FOldPath = qgetenv("PATH");
    bool FReady = false;
};
