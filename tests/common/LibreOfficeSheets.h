#pragma once

#include "PythonReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <utility>

// Prints each flat OpenDocument file given: "== <file>", "widths" and the widths of its first
// table's first columns, then that table a row a line, cells joined by "|": numbers with 10
// significant digits, dates as their value, texts as they stand.
inline const char* kReadFlatOds = R"(
import sys, xml.etree.ElementTree as ET
S = '{urn:oasis:names:tc:opendocument:xmlns:style:1.0}'
T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
O = '{urn:oasis:names:tc:opendocument:xmlns:office:1.0}'
X = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'
for p in sys.argv[1:]:
    print('== ' + p)
    try: root = ET.parse(p).getroot()
    except Exception as e:
        print('unreadable: %s' % e)
        continue
    widths = {s.get(S + 'name'): s.find(S + 'table-column-properties').get(S + 'column-width')
              for s in root.iter(S + 'style') if s.get(S + 'family') == 'table-column'}
    table = next(root.iter(T + 'table'))
    cols = []
    for c in table.iter(T + 'table-column'):
        cols += [widths.get(c.get(T + 'style-name'), '?')] * min(8, int(c.get(T + 'number-columns-repeated', '1')))
    print('widths ' + ' '.join(cols[:6]))
    for row in table.iter(T + 'table-row'):
        cells = []
        for c in row.findall(T + 'table-cell'):
            t = c.get(O + 'value-type')
            if t in ('float', 'percentage', 'currency'): v = '%.10g' % float(c.get(O + 'value'))
            elif t == 'date': v = c.get(O + 'date-value')
            else: v = ''.join(''.join(x.itertext()) for x in c.findall(X + 'p'))
            cells += [v] * min(8, int(c.get(T + 'number-columns-repeated', '1')))
        while cells and cells[-1] == '': cells.pop()
        print('|'.join(cells))
)";

// Converts the files with LibreOffice Calc (headless) to `filter` (a --convert-to argument) into
// outDir and returns what LibreOffice printed. It runs under C.UTF-8, so that a text format shows
// numbers alike whatever the desktop's locale, with a profile of its own, so that parallel runs do
// not clash. On failure `error` says why (no LibreOffice, no end).
inline QString ConvertWithLibreOffice(const QStringList& files, const QString& filter, const QString& outDir,
                                      QString& error)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        error = QStringLiteral("LibreOffice (soffice) is needed: scripts/setup installs libreoffice-calc-nogui");
        return {};
    }
    QTemporaryDir profile;
    QProcess lo;
    lo.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    lo.setProcessEnvironment(env);
    lo.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                                  QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                  QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), outDir}
                          + files);
    if (!lo.waitForFinished(600000))
        error = QStringLiteral("LibreOffice did not finish");
    return QString::fromUtf8(lo.readAll());
}

// Each file as LibreOffice Calc (headless) reads it, through a conversion to flat OpenDocument,
// printed as kReadFlatOds does with trailing empty lines left out, keyed by the file's name. On
// failure `error` says why (no LibreOffice, no python3, a file not converted).
inline std::map<QString, QStringList> ReadWithLibreOffice(const QStringList& files, QString& error)
{
    std::map<QString, QStringList> read;
    // Copies under distinct names, as a conversion names its output after its input's base name.
    QTemporaryDir temp;
    QStringList inputs;
    for (int i = 0; i < files.size(); ++i) {
        inputs << temp.filePath(QStringLiteral("in%1.%2").arg(i).arg(QFileInfo(files[i]).suffix()));
        if (!QFile::copy(files[i], inputs.last())) {
            error = QStringLiteral("Cannot copy %1 for LibreOffice").arg(files[i]);
            return read;
        }
    }
    const QString out = temp.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const QString log = ConvertWithLibreOffice(inputs, QStringLiteral("fods"), out, error);
    if (!error.isEmpty())
        return read;
    QStringList converted;
    for (int i = 0; i < files.size(); ++i)
        converted << QDir(out).filePath(QStringLiteral("in%1.fods").arg(i));
    bool ok = false;
    const QString printed = RunPython(QString::fromUtf8(kReadFlatOds), converted, {QStringLiteral("xml")}, ok);
    if (!ok) {
        error = QStringLiteral("python3 is needed to read LibreOffice's output");
        return read;
    }
    for (auto& [file, rows] : LinesPerFile(printed))
        if (const int i = int(converted.indexOf(file)); i >= 0)
            read[files[i]] = std::move(rows);
    for (const QString& f : files)
        if (!read.count(f))
            error += QStringLiteral("LibreOffice did not convert %1: %2\n").arg(f, log);
    return read;
}
