#pragma once

// A decimal 32-bit integer from text, as both control file readers take one: blanks before it
// allowed, an optional sign, ASCII digits and nothing after them. Anything else, a text outside
// 32 bits included, is no integer and raises "'<text>' is not a valid integer value".

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

class DecimalInt {
public:
    DecimalInt() = delete;

    // Where the bare digits at the start of a text end, with their value in out: no more than
    // `length` characters are looked at, and nine digits at the most (which cannot pass 32 bits);
    // the text's start when it begins with no digit. A NUL-terminated text may be given any
    // length: its NUL is no digit. Files nearly always hold numbers so: they are read here, in
    // line, and only anything else goes the long way.
    template <typename Ch>
    static const Ch* BareDigits(const Ch* text, std::ptrdiff_t length, int32_t& out)
    {
        uint32_t value = 0;
        for (std::ptrdiff_t n = length < 9 ? length : 9; n > 0; --n, ++text) {
            const uint32_t digit = uint32_t(static_cast<std::make_unsigned_t<Ch>>(*text)) - uint32_t('0');
            if (digit > 9)
                break;
            value = value * 10 + digit;
        }
        out = static_cast<int32_t>(value);
        return text;
    }

    // Whether [b, e) is nothing but one to nine bare digits, and their value.
    template <typename Ch>
    static bool ReadBare(const Ch* b, const Ch* e, int32_t& out)
    {
        const Ch* const p = BareDigits(b, e - b, out);
        return p == e && p != b;
    }

    // Whether [b, e) is such an integer, and its value.
    template <typename Ch>
    static bool TryRead(const Ch* b, const Ch* e, int32_t& out)
    {
        return ReadBare(b, e, out) || TryReadInFull(b, e, out);
    }

    // The integer of a text, or the error naming the text.
    static int32_t Read(QStringView text);
    // The same of UTF-8 text.
    static int32_t ReadUtf8(std::string_view text)
    {
        int32_t v = 0;
        if (!TryRead(text.data(), text.data() + text.size(), v))
            RaiseNotAnInteger(QString::fromUtf8(text.data(), qsizetype(text.size())));
        return v;
    }

    // The error of a text that is no integer.
    [[noreturn]] static void RaiseNotAnInteger(const QString& text);

private:
    template <typename Ch>
    static bool TryReadInFull(const Ch* b, const Ch* e, int32_t& out);
};
