#include "import/DecimalInt.h"

#include "platform/rtl/EConvertError.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <clocale>
#include <optional>
#include <string>

namespace {

// What reading a text gives: its value, or the error's class and message.
std::string OutcomeOf(auto&& read)
{
    try {
        return std::to_string(read());
    } catch (const EConvertError& e) {
        return "EConvertError: " + e.Message().toStdString();
    }
}

// The process's and Qt's number locale switched for the life of the object.
class LocaleScope {
public:
    explicit LocaleScope(const char* name)
        : FOld(std::setlocale(LC_ALL, nullptr)), FOldQt(QLocale())
    {
        std::setlocale(LC_ALL, name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name).section(u'.', 0, 0)));
    }
    ~LocaleScope()
    {
        std::setlocale(LC_ALL, FOld.c_str());
        QLocale::setDefault(FOldQt);
    }

private:
    std::string FOld;
    QLocale FOldQt;
};

} // namespace

// One rule for every number both readers read: blanks before it, an optional sign, ASCII
// digits and nothing else, within 32 bits; the same in UTF-16 and UTF-8 text, whatever the
// locale's decimal sign.
TEST(DecimalInt, ReadsOneRule)
{
    struct Case {
        const char* text; // UTF-8
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"7", 7},
        {"123456789", 123456789},
        {"1234567890", 1234567890},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", std::nullopt},
        {"+2147483647", 2147483647},
        {"+2147483648", std::nullopt},
        {"4294967296", std::nullopt},  // 2^32: would wrap to 0
        {"4294967338", std::nullopt},  // would wrap to 42
        {"21474836470", std::nullopt}, // ten times the largest
        {"99999999999999999999999999999999", std::nullopt},
        {"000000000000000000000000000042", 42},
        {"-000000000000000000000000000042", -42},
        {"0000000000000000000002147483647", 2147483647},
        {"-0", 0},
        {"+5", 5},
        {" 42", 42},
        {"   -17", -17},
        {"42 ", std::nullopt},
        {"\t42", std::nullopt},
        {"\n42", std::nullopt},
        {"4 2", std::nullopt},
        {"- 1", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"x", std::nullopt},
        {"12x", std::nullopt},
        {"1.0", std::nullopt},
        {"1,0", std::nullopt},
        {"1e3", std::nullopt},
        {"$10", std::nullopt},
        {"0x10", std::nullopt},
        {"\xD9\xA3", std::nullopt},         // ARABIC-INDIC DIGIT THREE
        {"\xEF\xBC\x94\xEF\xBC\x92", std::nullopt}, // FULLWIDTH DIGITS FOUR TWO
        {"\xC4\x81", std::nullopt},
    };
    for (const char* locale : {"C.UTF-8", "lv_LV.UTF-8"}) {
        const LocaleScope scope(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + " [" + c.text + "]");
            const QString text = QString::fromUtf8(c.text);
            const std::string expected = c.value
                ? std::to_string(*c.value)
                : "EConvertError: '" + std::string(c.text) + "' is not a valid integer value";
            EXPECT_EQ(OutcomeOf([&] { return DecimalInt::Read(text); }), expected);
            EXPECT_EQ(OutcomeOf([&] { return DecimalInt::ReadUtf8(c.text); }), expected);
            int32_t v = -99;
            const std::u16string u16(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
            EXPECT_EQ(DecimalInt::TryRead(u16.data(), u16.data() + u16.size(), v), c.value.has_value());
            if (c.value) {
                EXPECT_EQ(v, *c.value);
            }
        }
    }
    // A NUL ends no number early: the digits after it are part of the text.
    const QString withNul = QString::fromUtf8("4\0" "2", 3);
    EXPECT_THROW(DecimalInt::Read(withNul), EConvertError);
}
