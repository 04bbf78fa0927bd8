#include "import/KtrConvert.h"

#include "import/KtrErrors.h"
#include "platform/rtl/DateTime.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Narrows [b, e) to what lies between the white space (blanks, tabs, line breaks) at either end.
template <typename Ch>
void TrimWhite(const Ch*& b, const Ch*& e)
{
    const auto white = [](Ch c) { return c == Ch(' ') || (c >= Ch('\t') && c <= Ch('\r')); };
    while (b < e && white(*b))
        ++b;
    while (e > b && white(e[-1]))
        --e;
}

// A decimal fraction with a point (or an integer beyond 32 bits) of a trimmed text; false for
// anything else.
template <typename Ch>
bool ParseNumber(const Ch* b, const Ch* e, double& out)
{
    std::string s;
    s.reserve(std::size_t(e - b));
    for (; b < e; ++b) {
        const char16_t u = static_cast<char16_t>(*b);
        if (!((u >= u'0' && u <= u'9') || u == u'.' || u == u'+' || u == u'-' || u == u'e' || u == u'E'))
            return false;
        s.push_back(static_cast<char>(u));
    }
    const char* p = s.data();
    const char* end = s.data() + s.size();
    if (p != end && *p == '+')
        ++p;
    const auto r = std::from_chars(p, end, out);
    return p != end && r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

// The variant rules for a text that is no bare number: white space around it ignored, an
// integer as DecimalInt reads it, else a decimal fraction rounded.
template <typename Ch>
int32_t VariantInt(const Ch* b, const Ch* e)
{
    TrimWhite(b, e);
    int32_t v = 0;
    if (DecimalInt::TryRead(b, e, v))
        return v;
    double d = 0;
    if (!ParseNumber(b, e, d))
        KtrErrors::RaiseVariantConvert("Integer");
    const double r = std::nearbyint(d); // the default rounding: halves to even
    if (r < double(std::numeric_limits<int32_t>::min()) || r > double(std::numeric_limits<int32_t>::max()))
        KtrErrors::RaiseVariantOverflow("Integer");
    return int32_t(r);
}

} // namespace

int32_t KtrConvert::VariantToIntInFull(const char* b, const char* e)
{
    return VariantInt(b, e);
}

int32_t KtrConvert::VariantToInt(const QString& text)
{
    const char16_t* b = reinterpret_cast<const char16_t*>(text.constData());
    return VariantInt(b, b + text.size());
}

double KtrConvert::VariantToNumber(const QString& text)
{
    const char16_t* b = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* e = b + text.size();
    TrimWhite(b, e);
    int32_t i = 0;
    if (DecimalInt::TryRead(b, e, i))
        return i;
    double d = 0;
    if (!ParseNumber(b, e, d))
        KtrErrors::RaiseVariantConvert("Double");
    return d;
}

namespace {

// The usual value, bare numbers with one blank between each two, read in one pass; false for
// anything else (the words then hold what was read so far).
bool PlainWords(const char16_t* p, const char16_t* end, std::vector<int32_t>& words)
{
    while (p < end) {
        int32_t v = 0;
        const char16_t* const b = p;
        p = DecimalInt::BareDigits(b, end - b, v);
        if (p == b || (p < end && *p != u' ')) // none, or more than bare digits
            return false;
        words.push_back(v);
        if (p < end && ++p == end)
            return false; // a blank at the end leaves an empty last word
    }
    return true;
}

} // namespace

void KtrConvert::ToWords(const QString& text, std::vector<int32_t>& words)
{
    words.clear();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* end = p + text.size();
    if (PlainWords(p, end, words))
        return;
    words.clear();
    // The text ends at a NUL character, as a character pointer reads it.
    for (const char16_t* q = p; q < end; ++q)
        if (*q == 0) {
            end = q;
            break;
        }
    // Control characters (not the blank: it separates words) are skipped around words and
    // separators.
    auto skip = [&] {
        while (p < end && *p < u' ')
            ++p;
    };
    auto add = [&](const char16_t* b, const char16_t* e) { words.push_back(DecimalInt::Read(QStringView(b, e - b))); };
    std::u16string quoted;
    skip();
    while (p < end) {
        if (*p == u'"') {
            // Up to the closing quote (a doubled one is a quote of the word), or to the end.
            quoted.clear();
            for (++p; p < end; ++p) {
                if (*p == u'"') {
                    if (p + 1 < end && p[1] == u'"') {
                        quoted.push_back(u'"');
                        ++p;
                        continue;
                    }
                    ++p;
                    break;
                }
                quoted.push_back(*p);
            }
            add(quoted.data(), quoted.data() + quoted.size());
        } else {
            const char16_t* b = p;
            while (p < end && *p > u' ' && *p != u',')
                ++p;
            add(b, p);
        }
        skip();
        if (p < end && (*p == u' ' || *p == u',')) {
            if (p + 1 == end)
                add(end, end); // a separator at the very end leaves an empty last word
            ++p;
            skip();
        }
    }
}

double KtrConvert::ToDay(const QString& text)
{
    // Each part as far as the text reaches: a short text leaves the last parts empty.
    static constexpr int kStart[6] = {0, 4, 6, 8, 10, 12};
    static constexpr int kLen[6] = {4, 2, 2, 2, 2, 2};
    int32_t part[6] = {};
    for (int i = 0; i < 6; ++i) {
        // Read in place: a date is read for every stem.
        part[i] = DecimalInt::Read(QStringView(text).mid(kStart[i], kLen[i]));
    }
    const int32_t y = part[0], m = part[1], d = part[2];
    if (!DateTime::IsValidDate(y, m, d) || part[3] < 0 || part[3] > 23 || part[4] < 0 || part[4] > 59 || part[5] < 0
        || part[5] > 59)
        KtrErrors::RaiseInvalidDate(text);
    return double(DateTime::DaysOf(y, m, d));
}
