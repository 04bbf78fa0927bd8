#pragma once

#include "ProcessLocale.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

#include <gtest/gtest.h>

// Appends the file `write` makes under the C.UTF-8 locale, then the one it makes under the
// users' comma locale; fails the test when that locale is missing.
inline void WriteUnderCAndComma(const std::function<QString()>& write, QStringList& files)
{
    {
        ProcessLocaleScope c("C.UTF-8");
        ASSERT_TRUE(c.Active());
        files << write();
    }
    ProcessLocaleScope lv(kLatvianLocale);
    ASSERT_TRUE(lv.Active() && ProcessLocaleScope::DecimalComma())
        << kLatvianLocale << " is needed: scripts/setup generates it";
    files << write();
    // The writer leaves the locale as it found it.
    EXPECT_TRUE(ProcessLocaleScope::DecimalComma());
}

// For every pair of files WriteUnderCAndComma made and every reader's lines per file: the file
// written under C.UTF-8 passes `check`, and the one written under the comma locale reads the same.
inline void ExpectPairsReadAlike(const QStringList& files,
                                 const std::map<QString, std::map<QString, QStringList>>& readers,
                                 const std::function<void(const QStringList&)>& check)
{
    const auto lines = [](const std::map<QString, QStringList>& read, const QString& file) {
        const auto it = read.find(file);
        return it == read.end() ? QStringList() : it->second;
    };
    for (int i = 0; i + 1 < files.size(); i += 2)
        for (const auto& [reader, read] : readers) {
            SCOPED_TRACE(files[i + 1].toStdString() + " read by " + reader.toStdString());
            const QStringList c = lines(read, files[i]);
            check(c);
            EXPECT_EQ(lines(read, files[i + 1]).join(QLatin1Char('\n')).toStdString(),
                      c.join(QLatin1Char('\n')).toStdString());
        }
}
