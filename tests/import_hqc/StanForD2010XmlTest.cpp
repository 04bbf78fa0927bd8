// The StanForD 2010 XML helpers: elements by local name, text, flags, numbers, dates, the
// document's encoding.

#include "HqcTestUtil.h"

#include "import/DecimalInt.h"
#include "import/StanForD2010Reader.h"
#include "import/StanForD2010Xml.h"

#include "platform/rtl/EConvertError.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <cmath>

namespace {

pugi::xml_node Parse(pugi::xml_document& doc, const char* xml)
{
    TCSStanDForFile::LoadDocument(doc, QByteArray(xml));
    return doc.document_element();
}

// A document loaded either way: from a copy of the bytes, or in place, where the text that
// starts an element is kept in the element itself.
struct TLoaded {
    QByteArray Bytes;
    pugi::xml_document Doc;
    pugi::xml_node Root;
    // Bytes is declared before Doc, so it is built first and destroyed after Doc; the in-place
    // load reads from Bytes' own storage, which therefore has to stay alive as long as Doc.
    TLoaded(const char* xml, bool inPlace) : Bytes(xml)
    {
        if (inPlace)
            TCSStanDForFile::LoadDocumentInPlace(Doc, Bytes);
        else
            TCSStanDForFile::LoadDocument(Doc, Bytes);
        Root = Doc.document_element();
    }
};

// Only Exception is caught, so any other exception type leaves the test. When f raises nothing, a
// fixed placeholder is returned that no expected message equals, so the comparison fails visibly.
QString MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

// The number a reading gives, or the message it raises.
template <class F>
QString OutcomeOf(F f)
{
    // Turns either a number or a raised message into one string, so a single EXPECT_EQ can check
    // that two readers agree on both values and errors.
    try {
        return QString::number(f());
    } catch (const Exception& e) {
        return QStringLiteral("raised: ") + e.Message();
    }
}

const QString kMissingMachineKey =
    QStringLiteral("Nepareizs faila formāts!\r\nNav atrasts vai tukšs lauks \"<MachineKey>\"!");

} // namespace

// With true, LocalNameXPath builds a local-name() predicate that matches whatever prefix an
// element has. With false it gives the bare name.
TEST(StanForD2010Xml, LocalNameXPathMatchesAnyPrefixOrNone)
{
    EXPECT_EQ(LocalNameXPath("Machine", true), "*[local-name() = 'Machine']");
    EXPECT_EQ(LocalNameXPath("Machine", false), "Machine");

    pugi::xml_document doc;
    // The root declares two prefixes but no default namespace, so the unprefixed Machine is in no
    // namespace. In document order the three matches hold 1, 2 and 3.
    const pugi::xml_node root = Parse(doc,
        "<a:R xmlns:a='urn:a' xmlns:b='urn:b'><b:Machine>1</b:Machine><Machine>2</Machine><a:Machine>3</a:Machine></a:R>");
    const auto nodes = SelectXMLNodes(root, LocalNameXPath("Machine", true));
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_STREQ(nodes[0].text().get(), "1");
    EXPECT_STREQ(nodes[2].text().get(), "3");
    // SelectChildNode returns the first match in document order, here the b-prefixed one.
    EXPECT_STREQ(SelectChildNode(root, "Machine", true).text().get(), "1");
    // Without local-name matching only the unprefixed element in no namespace is found.
    EXPECT_STREQ(SelectChildNode(root, "Machine", false).text().get(), "2");
    // A null context node yields an empty result or a null node rather than raising.
    EXPECT_TRUE(SelectXMLNodes(pugi::xml_node(), "*").empty());
    EXPECT_FALSE(SelectXMLNode(pugi::xml_node(), "*"));
}

TEST(StanForD2010Xml, ReadNodeTextTrimsAndRaisesForMissingOrEmptyMandatory)
{
    // Every check runs under both loading modes, so in-place parsing must give exactly the same
    // results as parsing a copy.
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "copied");
        const TLoaded doc("<R xmlns='urn:x'><Key> \t k1 \n</Key><Empty/><Blank>   </Blank><Mixed>a<b/>c</Mixed>"
                          "<Data><![CDATA[cd]]></Data><Amp>a &amp; b</Amp><Key>second</Key><Lead><b/>c</Lead>"
                          "<Tail>a<![CDATA[cd]]></Tail><Num> 42 </Num><Nul>&#32;</Nul></R>",
                          inPlace);
        const pugi::xml_node root = doc.Root;
        // Surrounding blanks, tabs and line ends are trimmed. The document holds two Key elements,
        // and the first one is read. Entities are decoded, so Amp yields "a & b".
        EXPECT_EQ(ReadNodeText(root, "Key", true, true), QStringLiteral("k1"));
        EXPECT_EQ(ReadNodeText(root, "Amp", true, true), QStringLiteral("a & b"));
        // A missing optional element, or a null parent, gives a null QString instead of an error.
        EXPECT_EQ(ReadNodeText(root, "Missing", false, true), QString());
        EXPECT_EQ(ReadNodeText(pugi::xml_node(), "Key", false, true), QString());
        // An element with more than one child node, or a CDATA section, holds no text.
        for (const char* name : {"Mixed", "Data", "Lead", "Tail"}) {
            EXPECT_EQ(ReadNodeText(root, name, false, true), QString()) << name;
            EXPECT_EQ(SoleText(SelectChildNode(root, name, true)), nullptr) << name;
        }
        // ElementInt trims " 42 " before converting it.
        EXPECT_EQ(ElementInt(SelectChildNode(root, "Num", true), "Num"), 42);
        // &#32; becomes a single space, which trims to nothing.
        EXPECT_EQ(ReadNodeText(root, "Nul", false, true), QString());
        // Text kept in the element is a child node all the same.
        EXPECT_TRUE(HasChildNodes(SelectChildNode(root, "Key", true)));
        EXPECT_FALSE(HasChildNodes(SelectChildNode(root, "Empty", true)));
        // pugixml's text() picks the first text child even when other nodes sit beside it, so it
        // is looser than SoleText, which returns nullptr for these elements.
        EXPECT_STREQ(SelectChildNode(root, "Tail", true).text().get(), "a");
        EXPECT_STREQ(SelectChildNode(root, "Lead", true).text().get(), "c");

        // An absent element (MachineKey) and present elements with no usable text (empty, blank,
        // mixed, CDATA, space only) all raise the same message, which names the element.
        for (const char* name : {"MachineKey", "Empty", "Blank", "Mixed", "Data", "Nul"}) {
            const QString expected =
                QStringLiteral("Nepareizs faila formāts!\r\nNav atrasts vai tukšs lauks \"<%1>\"!").arg(QLatin1String(name));
            EXPECT_EQ(MessageOf([&] { ReadNodeText(root, name, true, true); }), expected) << name;
            EXPECT_EQ(MessageOf([&] { ElementInt(SelectChildNode(root, name, true), name); }), expected) << name;
        }
        // A null parent with a mandatory read raises the same missing-field message.
        EXPECT_EQ(MessageOf([&] { ReadNodeText(pugi::xml_node(), "MachineKey", true, true); }), kMissingMachineKey);
    }
}

// " TRUE " reads as true, so the text is trimmed and letter case ignored. Any other word raises a
// message that quotes the element name and the raw value.
TEST(StanForD2010Xml, ReadNodeBoolAcceptsOnlyTrueAndFalse)
{
    pugi::xml_document doc;
    const pugi::xml_node root = Parse(doc, "<R><A> TRUE </A><B>false</B><C>yes</C></R>");
    EXPECT_TRUE(ReadNodeBool(root, "A", true, true));
    EXPECT_FALSE(ReadNodeBool(root, "B", true, true));
    EXPECT_EQ(MessageOf([&] { ReadNodeBool(root, "C", true, true); }),
              QStringLiteral("Nekorekta boolean lauka \"C\" vērtiba \"yes\"! Jābūt \"true\" vai \"false\"."));
    // A missing optional element is no boolean either.
    EXPECT_EQ(MessageOf([&] { ReadNodeBool(root, "D", false, true); }),
              QStringLiteral("Nekorekta boolean lauka \"D\" vērtiba \"\"! Jābūt \"true\" vai \"false\"."));
}

// The bounds are those of a 64-bit signed integer: the minimum is accepted, and one past the
// maximum is rejected.
TEST(StanForD2010Xml, NumbersFromText)
{
    EXPECT_TRUE(IsIntegerText(QStringLiteral("-9223372036854775808")));
    EXPECT_TRUE(IsIntegerText(QStringLiteral("42")));
    EXPECT_FALSE(IsIntegerText(QStringLiteral("9223372036854775808")));
    EXPECT_FALSE(IsIntegerText(QStringLiteral("4.2")));
    EXPECT_FALSE(IsIntegerText(QString()));

    // Either "." or "," is taken as the decimal separator, and blanks are trimmed. A text that
    // mixes both separators, has repeated separators, or has an exponent without digits raises
    // EConvertError.
    EXPECT_DOUBLE_EQ(StrToFloatAnySep(QStringLiteral("3.08000")), 3.08);
    EXPECT_DOUBLE_EQ(StrToFloatAnySep(QStringLiteral(" 0,0404 ")), 0.0404);
    EXPECT_DOUBLE_EQ(StrToFloatAnySep(QStringLiteral("-12")), -12.0);
    for (const char* bad : {"", "1,000.5", "1.2.3", "abc", "1e"})
        EXPECT_THROW(StrToFloatAnySep(QString::fromLatin1(bad)), EConvertError) << bad;

    // Numbers read from the document's UTF-8 text: the same values and errors as DecimalInt::Read.
    for (const char* text : {"  -17", " 007 ", "+5", "-0", "2147483647", "-2147483648", "2147483648", "1234567890",
                             "00000000042", "42\t", "12 x", "1.0", "$10", "+-1", "x", "", " ", "\xC4\x81"}) {
        // DecimalInt::Read on the trimmed text is the reference. Utf8TextToInt must give the same
        // number or the same message. Utf8ToInt gives an empty optional for blank text instead of
        // raising.
        const QString trimmed = StanForDTrim(QString::fromUtf8(text));
        const QString expected = OutcomeOf([&] { return DecimalInt::Read(trimmed); });
        EXPECT_EQ(OutcomeOf([&] { return Utf8TextToInt(text); }), expected) << text;
        if (trimmed.isEmpty())
            EXPECT_FALSE(Utf8ToInt(text).has_value()) << text;
        else
            EXPECT_EQ(OutcomeOf([&] { return *Utf8ToInt(text); }), expected) << text;
    }

    EXPECT_EQ(DecimalInt::Read(QStringLiteral("  -17")), -17);
    EXPECT_EQ(DecimalInt::Read(QStringLiteral("2147483647")), 2147483647);
    // DecimalInt::Read accepts leading blanks ("  -17") but not trailing ones ("12 "). Its range
    // is 32-bit: 2147483648 is one past the maximum.
    for (const char* bad : {"", "2147483648", "12 ", "1.0", "$10", "+-1", "x"})
        EXPECT_THROW(DecimalInt::Read(QString::fromLatin1(bad)), EConvertError) << bad;

    // ReadIntToDS trims the text and converts it to the field's own width. That is why 40000
    // raises for the int16_t field.
    std::optional<int32_t> f = 5;
    TCSStanDForFile::ReadIntToDS(f, QStringLiteral("  "));
    EXPECT_EQ(f, 5); // an empty text leaves the field as it is
    TCSStanDForFile::ReadIntToDS(f, QStringLiteral(" 12"));
    EXPECT_EQ(f, 12);
    std::optional<int16_t> s;
    EXPECT_THROW(TCSStanDForFile::ReadIntToDS(s, QStringLiteral("40000")), Exception);
    // ReadBoolToDS stores 1 for "True" and 0 for "no" in a numeric field.
    TCSStanDForFile::ReadBoolToDS(s, QStringLiteral("True"));
    EXPECT_EQ(s, 1);
    TCSStanDForFile::ReadBoolToDS(s, QStringLiteral("no"));
    EXPECT_EQ(s, 0);

    // An empty text gives 0. A bad text raises a message that names the field F and the value.
    EXPECT_EQ(TCSStanDForFile::IntFromStr(QString(), QStringLiteral("F")), 0);
    EXPECT_EQ(TCSStanDForFile::IntFromStr(QStringLiteral(" 8 "), QStringLiteral("F")), 8);
    EXPECT_EQ(MessageOf([] { TCSStanDForFile::IntFromStr(QStringLiteral("x1"), QStringLiteral("F")); }),
              QStringLiteral("Nekorekta HPR faila lauka \"F\" vērtība \"x1\"!"));
}

// The result is days since 1899-12-30, with the time as a fraction of a day. Digits after the
// seconds and the zone suffix (+02:00, Z) do not change it: the first case is 42921 + 78509/86400.
// With dateOnly the time is dropped.
TEST(StanForD2010Xml, ParseDateTimeReadsThePartsByPosition)
{
    // 2017-07-05 is day 42921 after 1899-12-30.
    struct Case {
        const char* text;
        bool dateOnly;
        double expected;
    };
    // Before day zero the time fraction moves away from zero: day -1 at 12:00 gives -1.5, not
    // -0.5.
    const Case cases[] = {
        {"2017-07-05T21:48:29.6341857+02:00", false, 42921 + (21 * 3600 + 48 * 60 + 29) / 86400.0},
        {" 2017-07-05T00:00:00Z ", false, 42921},
        {"2017-07-05T21:48:29", true, 42921},
        {"2017-07-05", true, 42921},
        {"1899-12-30T00:00:00", false, 0},
        {"1899-12-29T12:00:00", false, -1.5},
        {"2024-02-29", true, 45351},
        {"0001-01-01", true, -693593},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TCSStanDForFile::ParseDateTime(QString::fromLatin1(c.text), c.dateOnly), c.expected, 1e-9) << c.text;

    // A date without its time where the time is read, impossible dates and times, non-digits.
    for (const char* bad : {"2017-07-05", "2023-02-29", "2017-13-01", "2017-00-10", "0000-01-01",
                            "2017-07-05T24:00:00", "2017-07-05T23:60:00", "2017-07-05T23:00:6x", "20x7-07-05T00:00:00",
                            "", "2017-7-5T1:2:3"})
        EXPECT_THROW(TCSStanDForFile::ParseDateTime(QString::fromLatin1(bad), false), Exception) << bad;

    // Read from the document's UTF-8 text: the same days and the same errors, characters outside
    // ASCII counted as characters, not bytes.
    std::vector<const char*> texts = {"2017-7-5T1:2:3", "2017-07-05T23:00:6x", "20x7-07-05", "\t2017-07-05 ",
                                      "\xC4\x81017-07-05", "2017-07-\xC4\x81", "2017\xE2\x80\x9407-05T10:00:00", ""};
    // The valid cases are added to the bad texts. The UTF-8 reader must then match the QString
    // reader in both modes, error messages included.
    for (const Case& c : cases)
        texts.push_back(c.text);
    for (const char* text : texts)
        for (const bool dateOnly : {false, true})
            EXPECT_EQ(OutcomeOf([&] { return TCSStanDForFile::ParseDateTimeUtf8(text, dateOnly); }),
                      OutcomeOf([&] { return TCSStanDForFile::ParseDateTime(QString::fromUtf8(text), dateOnly); }))
                << text << dateOnly;
}

// The attribute is trimmed and compared without regard to letter case. Only an exact word matches,
// so "machines" and "Harvester" are unknown, and so are a missing attribute and a null node.
TEST(StanForD2010Xml, CategoriesIgnoreBlanksAndLetterCase)
{
    pugi::xml_document doc;
    const pugi::xml_node root = Parse(doc,
        "<R><M logMeasurementCategory=' Operator '/><M logMeasurementCategory='MACHINE'/>"
        "<M logMeasurementCategory='auditor'/><M logMeasurementCategory='Harvester'/><M/>"
        "<M logMeasurementCategory='MACH\xC4\xB0NE'/><M logMeasurementCategory='machines'/></R>");
    const auto m = SelectXMLNodes(root, "M");
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(TCSStanDForFile::GetLogMeasurementCategory(m[5]), csLogMeasUnknown);
    EXPECT_EQ(TCSStanDForFile::GetLogMeasurementCategory(m[6]), csLogMeasUnknown);
    EXPECT_EQ(TCSStanDForFile::GetLogMeasurementCategory(m[0]), csLogMeasOperator);
    EXPECT_EQ(TCSStanDForFile::GetLogMeasurementCategory(m[1]), csLogMeasMachine);
    EXPECT_EQ(TCSStanDForFile::GetLogMeasurementCategory(m[2]), csLogMeasAuditor);
    EXPECT_EQ(TCSStanDForFile::GetLogMeasurementCategory(m[3]), csLogMeasUnknown);
    EXPECT_EQ(TCSStanDForFile::GetLogMeasurementCategory(m[4]), csLogMeasUnknown);
    EXPECT_EQ(TCSStanDForFile::GetLogMeasurementCategory(pugi::xml_node()), csLogMeasUnknown);

    // Outer blanks are trimmed and letter case is ignored. Blanks inside the word are kept, so
    // "Single Tree Processing" is unknown.
    EXPECT_EQ(TCSStanDForFile::GetProcessingCategory(QStringLiteral(" SingleTreeProcessing")), csHprSingleTreeProcessing);
    EXPECT_EQ(TCSStanDForFile::GetProcessingCategory(QStringLiteral("multitreeprocessing")), csHprMultiTreeProcessing);
    EXPECT_EQ(TCSStanDForFile::GetProcessingCategory(QStringLiteral("SingleTreeFelling")), csHprSingleTreeFelling);
    EXPECT_EQ(TCSStanDForFile::GetProcessingCategory(QStringLiteral("MultiTreeFelling")), csHprMultiTreeFelling);
    EXPECT_EQ(TCSStanDForFile::GetProcessingCategory(QStringLiteral("Single Tree Processing")), csHprProcessingCatUnknown);
}

// Each encoding is detected from a byte order mark or from the declaration and converted, so the
// element text always comes back as the same UTF-8.
TEST(StanForD2010Xml, DocumentEncodingFromByteOrderMarkOrDeclaration)
{
    const QString name = QStringLiteral("BĒRZS ā");
    const auto textOf = [](const QByteArray& bytes) {
        pugi::xml_document doc;
        TCSStanDForFile::LoadDocument(doc, bytes);
        return QString::fromUtf8(doc.document_element().text().get());
    };
    const QByteArray utf8 = "<?xml version=\"1.0\"?><N>" + name.toUtf8() + "</N>";
    EXPECT_EQ(textOf(utf8), name);
    EXPECT_EQ(textOf("\xEF\xBB\xBF" + utf8), name);

    // WriteBom puts the UTF-16LE byte order mark in front of the encoded text.
    QStringEncoder toUtf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    EXPECT_EQ(textOf(toUtf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><N>") + name +
                             QStringLiteral("</N>"))),
              name);

    EXPECT_EQ(textOf("<?xml version='1.0' encoding='ISO-8859-1'?><N>caf\xE9</N>"), QStringLiteral("café"));
    // Baltic single-byte text: 0xC7 is "Ē" and 0xE2 is "ā" in windows-1257.
    EXPECT_EQ(textOf("<?xml version=\"1.0\" encoding=\"windows-1257\"?><N>B\xC7RZS \xE2</N>"), name);

    // An encoding name the loader cannot resolve raises, and so does mismatched markup.
    EXPECT_THROW(textOf("<?xml version=\"1.0\" encoding=\"x-no-such\"?><N/>"), Exception);
    EXPECT_THROW(textOf("<N><M></N>"), Exception);
    // A document without any element loads; it has no document element.
    EXPECT_EQ(textOf(""), QString());
    EXPECT_EQ(textOf("<?xml version=\"1.0\"?><!-- nothing -->"), QString());
}
