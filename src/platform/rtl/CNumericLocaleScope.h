#pragma once

#include <locale.h>

// While it lives, the calling thread formats and parses numbers with the C library as in the
// "C" locale (a point for the decimal separator, no grouping), whatever locale the process has
// adopted; the thread's other categories stay as they were. For libraries that print file
// formats with printf. The thread's previous locale comes back when it is destroyed.
class CNumericLocaleScope
{
public:
    // Throws Exception when the C library cannot build the locale.
    CNumericLocaleScope();
    ~CNumericLocaleScope();

    CNumericLocaleScope(const CNumericLocaleScope&) = delete;
    CNumericLocaleScope& operator=(const CNumericLocaleScope&) = delete;

private:
    locale_t FLocale;
    locale_t FPrevious = locale_t(0);
};
