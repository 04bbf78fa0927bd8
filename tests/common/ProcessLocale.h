#pragma once

#include <clocale>
#include <cstring>
#include <string>

// The locale the program's users work under: a comma for the decimal separator.
inline constexpr const char* kLatvianLocale = "lv_LV.UTF-8";

// Sets the process's C library locale (what printf and strtod follow) for the life of the
// object and puts the previous one back, so tests stay independent in any order. The test
// program's environment is not changed, so programs it starts keep their own locale.
class ProcessLocaleScope
{
public:
    explicit ProcessLocaleScope(const char* name)
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        FSaved = current ? current : "C";
        FActive = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ProcessLocaleScope() { std::setlocale(LC_ALL, FSaved.c_str()); }

    ProcessLocaleScope(const ProcessLocaleScope&) = delete;
    ProcessLocaleScope& operator=(const ProcessLocaleScope&) = delete;

    // False when the locale is not installed (scripts/setup generates it).
    bool Active() const { return FActive; }
    static bool DecimalComma() { return std::strcmp(std::localeconv()->decimal_point, ",") == 0; }

private:
    std::string FSaved;
    bool FActive = false;
};
