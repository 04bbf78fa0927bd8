#include "platform/rtl/CNumericLocaleScope.h"

#include "platform/rtl/Exception.h"

#include <QString>
#include <cerrno>
#include <cstring>

namespace {

// A copy of the thread's current locale with the numeric category of "C"; null on failure,
// with errno telling why.
locale_t CurrentWithCNumeric()
{
    const locale_t base = duplocale(uselocale(locale_t(0)));
    if (base == locale_t(0))
        return base;
    const locale_t result = newlocale(LC_NUMERIC_MASK, "C", base);
    if (result == locale_t(0)) {
        const int err = errno;
        freelocale(base);
        errno = err;
    }
    return result;
}

} // namespace

CNumericLocaleScope::CNumericLocaleScope() : FLocale(CurrentWithCNumeric())
{
    if (FLocale == locale_t(0))
        throw Exception(QStringLiteral("Cannot set up the C numeric locale: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno))));
    FPrevious = uselocale(FLocale);
}

CNumericLocaleScope::~CNumericLocaleScope()
{
    uselocale(FPrevious);
    freelocale(FLocale);
}
