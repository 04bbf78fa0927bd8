/*
 * Builds and throws the run-time exceptions of the classic control file reader, one function per
 * failure, each filling a fixed message with its arguments. None of them returns, so a caller
 * never goes on after a call.
 */
#include "import/KtrErrors.h"

#include "base/EValidationException.h"
#include "platform/rtl/EConvertError.h"
#include "platform/rtl/EIntOverflow.h"
#include "platform/rtl/ERangeError.h"
#include "platform/rtl/EVariantError.h"
#include "platform/rtl/Exception.h"

namespace KtrErrors {

void RaiseInvalidNumber(const QString& sText)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(sText));
}

void RaiseVariantConvert(const char* typeName)
{
    // The source type is always named String, as every variant conversion here starts from a text.
    throw EVariantError(QStringLiteral("Could not convert variant of type (String) into type (%1)")
                            .arg(QLatin1String(typeName)));
}

void RaiseVariantOverflow(const char* typeName)
{
    throw EVariantError(QStringLiteral("Overflow while converting variant of type (String) into type (%1)")
                            .arg(QLatin1String(typeName)));
}

void RaiseInvalidDate(const QString& sText)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(sText));
}

void RaiseFieldRange(int64_t value, const char* fieldName, int64_t min, int64_t max)
{
    // The arguments fill %1 to %4 in order: 40000 for MER_SKAITS, allowed -32768 to 32767, gives
    // "40000 is not a valid value for field 'MER_SKAITS'. The allowed range is -32768 to 32767".
    throw ERangeError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
              .arg(value)
              .arg(QLatin1String(fieldName))
              .arg(min)
              .arg(max));
}

void RaiseOverflow()
{
    throw EIntOverflow(QStringLiteral("Integer overflow"));
}

void RaiseNoContent()
{
    throw EValidationException(QStringLiteral("Nepareizs faila formāts!"));
}

void RaiseFileError(const QString& sFileName, const QString& sReason)
{
    // The two-string arg fills both places in one pass, so a % in the file name is not taken for a
    // placeholder.
    throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(sFileName, sReason));
}

} // namespace KtrErrors
