/*
 * The slow path of DecimalInt: when ReadBare rejects a text, TryReadInFull skips leading blanks,
 * takes an optional sign and any number of digits, and Read raises EConvertError naming any text
 * that fails.
 */
#include "import/DecimalInt.h"

#include "platform/rtl/EConvertError.h"

template <typename Ch>
bool DecimalInt::TryReadInFull(const Ch* b, const Ch* e, int32_t& out)
{
    while (b < e && *b == Ch(' '))
        ++b;
    bool negative = false;
    if (b < e && (*b == Ch('+') || *b == Ch('-'))) {
        negative = *b == Ch('-');
        ++b;
    }
    // A text of nothing but blanks or a sign holds no digit and fails.
    if (b == e)
        return false;
    // Checked digit by digit: however many digits there are, the value never wraps.
    const uint32_t limit = negative ? uint32_t(INT32_MAX) + 1 : uint32_t(INT32_MAX);
    uint32_t value = 0;
    for (; b < e; ++b) {
        const uint32_t digit = uint32_t(static_cast<std::make_unsigned_t<Ch>>(*b)) - uint32_t('0');
        // For "-2147483648" the limit is 2147483648; at 214748364 the last digit 8 still passes,
        // since (2147483648 - 8) / 10 is 214748364.
        if (digit > 9 || value > (limit - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    // Unsigned negation wraps, so a value of 2147483648 becomes INT32_MIN.
    out = static_cast<int32_t>(negative ? 0u - value : value);
    return true;
}

template bool DecimalInt::TryReadInFull(const char*, const char*, int32_t&);
template bool DecimalInt::TryReadInFull(const char16_t*, const char16_t*, int32_t&);

int32_t DecimalInt::Read(QStringView text)
{
    int32_t v = 0;
    if (!TryRead(text.utf16(), text.utf16() + text.size(), v))
        RaiseNotAnInteger(text.toString());
    return v;
}

void DecimalInt::RaiseNotAnInteger(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}
