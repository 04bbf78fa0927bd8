#pragma once

#include <QProcess>
#include <map>
#include <QString>
#include <QStringList>

// Runs a short python3 script with the given arguments and returns what it prints; sets
// `available` false when python3 or one of the modules is missing, so a test can skip.
inline QString RunPython(const QString& script, const QStringList& args, const QStringList& modules,
                         bool& available)
{
    available = false;
    QProcess probe;
    QString imports;
    for (const QString& m : modules)
        imports += QStringLiteral("import %1\n").arg(m);
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), imports});
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QString();
    available = true;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    p.waitForFinished(300000);
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

// What a script printed for several files, a "== <file>" line before each file's lines, split
// into each file's lines, trailing empty lines left out.
inline std::map<QString, QStringList> LinesPerFile(const QString& printed)
{
    std::map<QString, QStringList> read;
    QString current;
    for (const QString& line : printed.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("== ")))
            current = line.mid(3);
        else if (!current.isEmpty())
            read[current] << line;
    }
    for (auto& [file, rows] : read)
        while (!rows.isEmpty() && rows.last().isEmpty())
            rows.removeLast();
    return read;
}

#include <ostream>

#ifndef STUMPWISE_QSTRING_PRINTTO
#define STUMPWISE_QSTRING_PRINTTO
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
#endif
