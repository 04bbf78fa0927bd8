/*
 * Turns the bytes of a StanForD 2010 XML message into a pugixml document, then reads the parts
 * that every message shares into fields and row vectors owned by the reader. Parsing honours a
 * byte-order mark or the encoding named in the declaration, and it converts other single-byte
 * encodings to UTF-8 first. ReadCommonData reads the header, the machine, and, unless told
 * otherwise, the species group, product and operator definitions. ReadHeaders empties every table
 * before anything is appended. FSugaIndex is filled together with FcdsSugas, so each key maps to
 * its row. Static helpers turn element and attribute texts into optional numbers and flags, and
 * turn fixed-position date-time texts into day counts.
 */
#include "import/StanForD2010Reader.h"

#include "import/DecimalInt.h"
#include "import/StanForD2010Errors.h"
#include "import/StanForD2010Xml.h"

#include <QStringDecoder>
#include <QTime>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <limits>
#include <string_view>

using namespace StanForD2010Errors;

namespace {

// The characters of a date-time text, as UTF-16 text or as ASCII bytes.
char16_t CharAt(QStringView s, qsizetype i)
{
    // One UTF-16 code unit, so a character outside the Basic Multilingual Plane takes two
    // positions.
    return s[i].unicode();
}

char16_t CharAt(std::string_view s, qsizetype i)
{
    // The byte goes through unsigned char, so a byte at 0x80 or above gives a value from 128 to
    // 255 rather than a negative one, and it then fails the digit test.
    return static_cast<unsigned char>(s[static_cast<size_t>(i)]);
}

// The text of a part, quoted in the error raised when the part is not all digits.
QString TextOf(QStringView s, qsizetype from, qsizetype n)
{
    return s.sliced(from, n).toString();
}

QString TextOf(std::string_view s, qsizetype from, qsizetype n)
{
    // Only ASCII text reaches the byte overload, so reading it as Latin-1 yields the same
    // characters.
    return QString::fromLatin1(s.data() + from, n);
}

// One part of a date-time text by position (1-based, as the layout is described): decimal
// digits only, 0 to 65535.
template <class View>
int DatePart(View s, int from, int len)
{
    // The start and end are clamped to the text, so a part past the end gives b == e and is
    // reported as not an integer. For example, in a 7-character text, DatePart(s, 9, 2) gives b =
    // 7 and e = 7, which raises with an empty text.
    const qsizetype size = qsizetype(s.size());
    const qsizetype b = std::min<qsizetype>(from - 1, size);
    const qsizetype e = std::min<qsizetype>(b + len, size);
    bool ok = b < e;
    int v = 0;
    // Digits accumulate left to right: the part "07" gives 0 * 10 + 0, then 0 * 10 + 7 = 7. The
    // first non-digit stops the loop and makes the whole part invalid.
    for (qsizetype i = b; ok && i < e; ++i) {
        const char16_t c = CharAt(s, i);
        if (c < u'0' || c > u'9')
            ok = false;
        else
            v = v * 10 + (c - u'0');
    }
    if (!ok)
        DecimalInt::RaiseNotAnInteger(TextOf(s, b, e - b));
    if (v > 65535)
        RaiseRangeError();
    return v;
}

// ParseDateTime of trimmed text.
template <class View>
double DateTimeOf(View s, bool bDateOnly)
{
    // The year is read from characters 1 to 4, the month from 6 to 7 and the day from 9 to 10. The
    // separators at positions 5 and 8 are never checked.
    const int y = DatePart(s, 1, 4);
    const int mo = DatePart(s, 6, 2);
    const int d = DatePart(s, 9, 2);
    if (!DateTime::IsValidDate(y, mo, d))
        RaiseConvertError(QStringLiteral("Invalid argument to date encode"));
    // The whole number of days comes first; the time of day becomes a fraction of a day below.
    double result = static_cast<double>(DateTime::DaysOf(y, mo, d));
    if (!bDateOnly) {
        // The hours, minutes and seconds are read from characters 12 to 13, 15 to 16 and 18 to 19;
        // the characters at 11, 14 and 17 are skipped unchecked.
        const int h = DatePart(s, 12, 2);
        const int mi = DatePart(s, 15, 2);
        const int se = DatePart(s, 18, 2);
        if (h >= 24 || mi >= 60 || se >= 60)
            RaiseConvertError(QStringLiteral("Invalid argument to time encode"));
        // Before 1899-12-30 the day counts down while the time of day still counts up.
        const double time = (h * 3600 + mi * 60 + se) / 86400.0;
        // For example, day -2 at 06:00:00 gives time = 21600 / 86400 = 0.25 and a result of -2.25,
        // while day 3 at the same hour gives 3.25. Day 0 takes the addition branch.
        result = result < 0 ? result - time : result + time;
    }
    return result;
}

// Whether the ASCII text is the lower-case word in any letter case.
bool IsWordAnyCase(std::string_view text, std::string_view word)
{
    // Texts of different lengths can never match, so the scan is skipped.
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only the text is lower-cased, so the word must already be given in lower case.
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != word[i])
            return false;
    }
    return true;
}

// The category of a logMeasurementCategory attribute's text.
TCsHrvLogMeasCateg LogMeasurementCategoryOf(std::string_view sValue)
{
    // Compared byte by byte: no character outside ASCII lower-cases to a letter of these words.
    const std::string_view s = TrimmedUtf8(sValue);
    // For example, " MACHINE " trims and matches here. Any other text, including an empty one,
    // falls through to csLogMeasUnknown.
    if (IsWordAnyCase(s, "machine"))
        return csLogMeasMachine;
    if (IsWordAnyCase(s, "operator"))
        return csLogMeasOperator;
    if (IsWordAnyCase(s, "auditor"))
        return csLogMeasAuditor;
    return csLogMeasUnknown;
}

// The encoding named by the XML declaration, lower-cased; empty when there is none.
QByteArray DeclaredEncoding(const QByteArray& bytes)
{
    // The declaration must be the very first bytes. ParseDocument only calls this when there is no
    // byte-order mark, so a mark never hides it.
    if (!bytes.startsWith("<?xml"))
        return {};
    // The first "?>" anywhere in the bytes ends the declaration. If it lies past 4096 bytes, the
    // file is treated as having no declaration.
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0 || end > 4096)
        return {};
    const QByteArray decl = bytes.left(end);
    qsizetype i = decl.indexOf("encoding");
    if (i < 0)
        return {};
    // 8 is the length of "encoding"; XML allows white space on either side of the '='.
    i += 8;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n'))
        ++i;
    if (i >= decl.size() || decl[i] != '=')
        return {};
    ++i;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n'))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return {};
    // Either quote character may open the value, and the same character must close it. For
    // example, encoding = 'ISO-8859-1' gives "iso-8859-1", which ParseDocument matches as Latin-1.
    const char q = decl[i++];
    const qsizetype j = decl.indexOf(q, i);
    if (j < 0)
        return {};
    return decl.mid(i, j - i).trimmed().toLower();
}

} // namespace

// The record starts cleared and namespaced element lookup is on. Both must be set before any Read
// method is called.
TCSStanDForFile::TCSStanDForFile(void* aOwner, TCsStanDForFileType aFileType)
    : FCurFileType(aFileType), Owner(aOwner)
{
    // The call is qualified, so the base tables are set up directly instead of through the
    // override table.
    TCSStanDForFile::CreateDataSets();
    FFileInfoRec.Clear();
    FUseNS = true;
    FIsForDWH = false;
}

TCSStanDForFile::~TCSStanDForFile()
{
    // In a destructor the derived part is already gone, and the qualified call states that only
    // the base tables are emptied.
    TCSStanDForFile::FreeDataSets();
}

void TCSStanDForFile::CreateDataSets()
{
    // The working tables are plain row vectors owned by the reader: creating them is starting
    // them empty.
    TCSStanDForFile::EmptyDataSets();
}

void TCSStanDForFile::EmptyDataSets()
{
    // FSugaIndex is cleared with FcdsSugas: a stale index would point lookups at rows that no
    // longer exist.
    FcdsSugas.clear();
    FSugaIndex.clear();
    FcdsSugBarkDeduct.clear();
    FcdsSugGerDistLimit.clear();
    FcdsSugGerDBH.clear();
    FcdsSortList.clear();
    FcdsSortGar.clear();
    FcdsSortMatrica.clear();
    FcdsSortLengthClass.clear();
    FcdsOperat.clear();
}

void TCSStanDForFile::FreeDataSets()
{
    TCSStanDForFile::EmptyDataSets();
}

void TCSStanDForFile::LoadDocument(pugi::xml_document& doc, const QByteArray& bytes)
{
    QByteArray copy = bytes; // shares the bytes; parsing in place would write into them
    ParseDocument(doc, copy, false);
}

void TCSStanDForFile::LoadDocumentInPlace(pugi::xml_document& doc, QByteArray& bytes)
{
    ParseDocument(doc, bytes, true);
}

void TCSStanDForFile::ParseDocument(pugi::xml_document& doc, QByteArray& bytes, bool inPlace)
{
    // encoding_auto stays in force for a byte-order mark or a wide text, and pugixml detects those
    // itself.
    pugi::xml_encoding enc = pugi::encoding_auto;
    QByteArray converted;
    const QByteArray* src = &bytes;
    // Reading past the end gives 0x100, which equals no byte, so a file shorter than three bytes
    // can never match a mark or a zero byte.
    const auto b = [&](int i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u; };
    const bool hasBom = (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) || (b(0) == 0xFE && b(1) == 0xFF) ||
                        (b(0) == 0xFF && b(1) == 0xFE);
    // A zero in either of the first two bytes can only come from a UTF-16 or UTF-32 text without a
    // mark.
    const bool wide = b(0) == 0 || b(1) == 0;
    if (!hasBom && !wide) {
        const QByteArray sEnc = DeclaredEncoding(bytes);
        // No declared encoding means UTF-8, the XML default; ASCII is a subset of it.
        if (sEnc.isEmpty() || sEnc == "utf-8" || sEnc == "utf8" || sEnc == "us-ascii" || sEnc == "ascii") {
            enc = pugi::encoding_utf8;
        } else if (sEnc == "iso-8859-1" || sEnc == "latin1" || sEnc == "iso_8859-1" || sEnc == "latin-1") {
            enc = pugi::encoding_latin1;
        } else if (sEnc.startsWith("utf-16") || sEnc.startsWith("utf-32")) {
            // A wide encoding declared in single-byte text cannot be right; read it as written.
            enc = pugi::encoding_utf8;
        } else {
            // Any other name is looked up by Qt. A name Qt does not know raises instead of
            // guessing.
            QStringDecoder decoder(sEnc.constData());
            if (!decoder.isValid())
                RaiseXmlError(QStringLiteral("Unsupported encoding \"%1\"").arg(QString::fromLatin1(sEnc)));
            // The whole file is decoded and re-encoded as UTF-8. Its declaration still names the
            // old encoding, so the parser is told utf8 explicitly.
            const QString text = decoder.decode(bytes);
            if (decoder.hasError())
                RaiseXmlError(QStringLiteral("Invalid \"%1\" text").arg(QString::fromLatin1(sEnc)));
            converted = text.toUtf8();
            src = &converted;
            enc = pugi::encoding_utf8;
        }
    }
    // A converted text is local: the document gets its own copy of it. Loaded in place, an
    // element's text is kept in the element instead of in a text node of its own: most elements
    // of a large file hold one number, and a node each would make the document a third larger.
    const pugi::xml_parse_result r = inPlace && src == &bytes
        ? doc.load_buffer_inplace(bytes.data(), static_cast<size_t>(bytes.size()),
                                  pugi::parse_default | pugi::parse_embed_pcdata, enc)
        : doc.load_buffer(src->constData(), static_cast<size_t>(src->size()), pugi::parse_default, enc);
    // Every other parse failure raises with pugixml's description and the byte offset where
    // parsing stopped.
    if (!r && r.status != pugi::status_no_document_element)
        RaiseXmlError(QStringLiteral("%1 (offset %2)").arg(QString::fromUtf8(r.description())).arg(r.offset));
}

void TCSStanDForFile::ReadCommonData(const pugi::xml_node& elRoot, const pugi::xml_node& elMachine,
                                     bool bOnlyHeader, bool bLoadLigums, bool bLoadFullIzstradatajs,
                                     bool bLoadMasina)
{
    // With a missing node nothing is emptied or read, so the tables keep what an earlier read left
    // in them.
    if (!elRoot || !elMachine)
        return;
    // ReadHeaders empties the tables before the definitions are appended, so this order keeps rows
    // of an earlier document out.
    ReadHeaders(elRoot, elMachine, bLoadLigums, bLoadFullIzstradatajs, bLoadMasina);
    if (!bOnlyHeader)
        ReadDefinitions(elMachine);
}

void TCSStanDForFile::ReadHeaders(const pugi::xml_node& elRoot, const pugi::xml_node& elMachine, bool bLoadLigums,
                                  bool bLoadFullIzstradatajs, bool bLoadMasina)
{
    // This is a virtual call, so an override in a derived reader runs here and can empty its own
    // tables too.
    EmptyDataSets();

    // Units are read only for the HPR type; other types leave FFileInfoRec.Units as it was.
    if (FCurFileType == csStDForHPR) {
        // A missing attribute has an empty value in pugixml, so its unit becomes an empty string.
        auto attr = [&](const char* name) { return QString::fromUtf8(elRoot.attribute(name).value()); };
        FFileInfoRec.Units.WeightUnit = attr("weightUnit");
        FFileInfoRec.Units.DiameterUnit = attr("diameterUnit");
        FFileInfoRec.Units.VolumeUnit = attr("volumeUnit");
        FFileInfoRec.Units.LengthUnit = attr("lengthUnit");
        FFileInfoRec.Units.AreaUnit = attr("areaUnit");
    }

    // Any type other than HPR or HQC reads the operational monitoring header.
    const char* sHeader = FCurFileType == csStDForHPR   ? "HarvestedProductionHeader"
                          : FCurFileType == csStDForHQC ? "HarvestingQualityControlHeader"
                                                        : "OperationalMonitoringHeader";
    const pugi::xml_node elHeader = SelectChildNode(elRoot, sHeader, FUseNS);
    // A missing header is reported as a missing CreationDate, the mandatory field read from it.
    if (!elHeader)
        RaiseValidation(MissingFieldText(QStringLiteral("CreationDate")));
    FFileInfoRec.FileInfo.sFileDate = ReadNodeText(elHeader, "CreationDate", true, FUseNS);
    // The mandatory date text is parsed here, so a malformed creation date stops the read.
    FFileInfoRec.FileInfo.dFileDate = ParseDateTime(FFileInfoRec.FileInfo.sFileDate, false);

    // HQC messages are not read for object or contractor data.
    if (FCurFileType != csStDForHQC) {
        const pugi::xml_node elObject = SelectChildNode(elMachine, "ObjectDefinition", FUseNS);
        if (!elObject)
            RaiseValidation(MissingFieldText(QStringLiteral("ObjectDefinition")));
        FFileInfoRec.CirsmaInfo.CirsmaID = ReadNodeText(elObject, "ObjectUserID", false, FUseNS);
        FFileInfoRec.CirsmaInfo.CirsmaName = ReadNodeText(elObject, "ObjectName", false, FUseNS);
        if (bLoadLigums)
            FFileInfoRec.CirsmaInfo.Ligums = ReadNodeText(elObject, "RealEstateIDObject", false, FUseNS);

        const pugi::xml_node elContr = SelectChildNode(elMachine, "LoggingContractor", FUseNS);
        // The contractor is optional; without it, the contractor fields are not assigned.
        if (elContr) {
            TcsStandForContractor& c = FFileInfoRec.LoggingContractor;
            c.Nosauk = ReadNodeText(elContr, "BusinessName", false, FUseNS);
            if (bLoadFullIzstradatajs) {
                c.Kods = ReadNodeText(elContr, "BusinessID", false, FUseNS);
                c.VardsUzvards = ReadNodeText(elContr, "LastName", false, FUseNS);
                c.Addrese = ReadNodeText(SelectChildNode(elContr, "Address", FUseNS), "Street", false, FUseNS);
                c.Epasts = ReadNodeText(elContr, "Email", false, FUseNS);
                c.Tel = ReadNodeText(elContr, "Phone", false, FUseNS);
            }
        }
    }

    TcsStandForDMachine& m = FFileInfoRec.Machine;
    m.RegNr = ReadNodeText(elMachine, "MachineOwnerID", false, FUseNS);
    // MachineKey is the only mandatory machine field read here.
    m.MachineKey = ReadNodeText(elMachine, "MachineKey", true, FUseNS);
    if (bLoadMasina) {
        m.RegId = ReadNodeText(elMachine, "MachineUserID", false, FUseNS);
        m.MachineBaseManufacturer = ReadNodeText(elMachine, "MachineBaseManufacturer", false, FUseNS);
        m.MachineBaseModel = ReadNodeText(elMachine, "MachineBaseModel", false, FUseNS);
        m.MachineHeadManufacturer = ReadNodeText(elMachine, "MachineHeadManufacturer", false, FUseNS);
        m.MachineHeadModel = ReadNodeText(elMachine, "MachineHeadModel", false, FUseNS);
    }
}

void TCSStanDForFile::ReadDefinitions(const pugi::xml_node& elMachine)
{
    // Species groups come first. MOM messages have no product definitions read, and operators come
    // last.
    ReadSpeciesGroupDefinitions(elMachine);
    if (FCurFileType != csStDForMOM)
        ReadProductDefinitions(elMachine);
    ReadOperatorDefinitions(elMachine);
}

qsizetype TCSStanDForFile::FindSuga(const QString& sKey) const
{
    // A key that was never inserted yields -1.
    return FSugaIndex.value(sKey, -1);
}

void TCSStanDForFile::ReadSpeciesGroupDefinitions(const pugi::xml_node& node)
{
    for (const pugi::xml_node& elDef : TNamedChildren(node, "SpeciesGroupDefinition", FUseNS)) {
        // The name and key are read before the duplicate check, so a definition that lacks either
        // raises even when its key is already known.
        const QString sName = ReadNodeText(elDef, "SpeciesGroupName", true, FUseNS);
        const QString sKey = ReadNodeText(elDef, "SpeciesGroupKey", true, FUseNS);
        // The first definition of a key wins: later ones with that key are skipped, bark data
        // included.
        if (FindSuga(sKey) >= 0)
            continue;
        TSugaRow row;
        row.SUGA_KEY = sKey;
        row.SUGA = sName;
        row.KOKU_SKAITS = 0;
        if (FIsForDWH)
            ReadSpeciesBark(row, elDef);
        // The index is taken before push_back, so it is the position the row is about to have.
        FSugaIndex.insert(row.SUGA_KEY, static_cast<qsizetype>(FcdsSugas.size()));
        FcdsSugas.push_back(std::move(row));
    }
}

void TCSStanDForFile::ReadSpeciesBark(TSugaRow& row, const pugi::xml_node& elDef)
{
    std::optional<int32_t> dbhHeight;
    // DBHHeight is mandatory; an empty element text leaves the field without a value.
    ReadXMLIntToDS(dbhHeight, elDef, "DBHHeight", true, FUseNS);
    row.DBHHEIGHT = dbhHeight;

    const pugi::xml_node elBark = SelectChildNode(elDef, "BarkFunction", FUseNS);
    const auto missing = [&](const char* sElement) {
        RaiseValidation(QStringLiteral("Sugai \"%1\" nav elements \"%2\"!").arg(row.SUGA, QLatin1String(sElement)));
    };
    if (!elBark)
        missing("BarkFunction");
    const pugi::xml_attribute aCat = elBark.attribute("barkFunctionCategory");
    if (!aCat)
        RaiseValidation(QStringLiteral("Elemenatam \"%1\" netika atrasts obligāts atribūts \"%2\"!")
                            .arg(QStringLiteral("BarkFunction"), QStringLiteral("barkFunctionCategory")));
    const QString sCat = QString::fromUtf8(aCat.value());
    // The category is kept, cut to 250 characters, even when it is none of the categories handled
    // below.
    row.BARKFUNCTION = sCat.left(250);

    // The comparison is a whole-text, case-insensitive match: "german" matches "German" but not
    // "German Distance Based".
    const auto is = [&](const char* name) { return sCat.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("Swedish Zacco")) {
        const pugi::xml_node el = SelectChildNode(elBark, "SwedishZacco", FUseNS);
        if (!el)
            missing("SwedishZacco");
        ReadFloatToDS(row.SWEACCOCONSTANT, ReadNodeText(el, "ConstantA", false, FUseNS));
        ReadFloatToDS(row.SWEACCOFACTORB, ReadNodeText(el, "FactorB", false, FUseNS));
    } else if (is("Skogforsk 2004, Scots pine")) {
        const pugi::xml_node el = SelectChildNode(elBark, "Skogforsk2004ScotsPine", FUseNS);
        if (!el)
            missing("Skogforsk2004ScotsPine");
        ReadFloatToDS(row.LATITUDE, ReadNodeText(el, "Latitude", false, FUseNS));
    } else if (is("German") || is("German Distance Based")) {
        const bool distance = is("German Distance Based");
        const char* sElement = distance ? "GermanDistanceBased" : "German";
        const pugi::xml_node el = SelectChildNode(elBark, sElement, FUseNS);
        if (!el)
            missing(sElement);
        for (const pugi::xml_node& elDed : SelectXMLNodes(el, LocalNameXPath("BarkDeduction", FUseNS))) {
            TSugBarkDeductRow ded;
            ded.SUGA_KEY = row.SUGA_KEY;
            const auto attrInt = [&](std::optional<int32_t>& f, const char* name) {
                // A missing attribute has empty text, which leaves that limit without a value.
                ReadIntToDS(f, StanForDTrim(QString::fromUtf8(elDed.attribute(name).value())));
            };
            attrInt(ded.DISTANCECLLOWLIM, "distanceClassLowerLimit");
            attrInt(ded.DBHCLLOWLIM, "dBHClassLowerLimit");
            attrInt(ded.LOWERDIAMLIM, "lowerDiameterLimit");
            ReadFloatToDS(ded.BARKDEDUCTION, QString::fromUtf8(elDed.text().get()));
            // A deduction is kept only when at least one limit has a value. A limit of 0 still
            // counts, because the test asks whether the optional is set.
            if (ded.DISTANCECLLOWLIM || ded.DBHCLLOWLIM || ded.LOWERDIAMLIM)
                FcdsSugBarkDeduct.push_back(std::move(ded));
        }
        if (distance) {
            // Distance and DBH class limits are read only for the distance-based function.
            for (const pugi::xml_node& elLim : SelectXMLNodes(el, LocalNameXPath("DistanceClassLowerLimit", FUseNS))) {
                TSugGerDistLimitRow lim;
                lim.SUGA_KEY = row.SUGA_KEY;
                ReadIntToDS(lim.DISTANCECLLOWLIM, QString::fromUtf8(elLim.text().get()));
                FcdsSugGerDistLimit.push_back(std::move(lim));
            }
            for (const pugi::xml_node& elLim : SelectXMLNodes(el, LocalNameXPath("DBHClassLowerLimit", FUseNS))) {
                TSugGerDBHRow lim;
                lim.SUGA_KEY = row.SUGA_KEY;
                ReadIntToDS(lim.DBHCLLOWLIM, QString::fromUtf8(elLim.text().get()));
                FcdsSugGerDBH.push_back(std::move(lim));
            }
        }
    }
}

void TCSStanDForFile::ReadProductDefinitions(const pugi::xml_node& elMachine)
{
    for (const pugi::xml_node& elDef : SelectXMLNodes(elMachine, LocalNameXPath("ProductDefinition", FUseNS))) {
        TSortListRow row;
        // The mandatory key is cut to 50 characters, and the same cut key labels the product's
        // length-class and matrix rows.
        row.SORT_KEY = ReadNodeText(elDef, "ProductKey", true, FUseNS).left(50);
        pugi::xml_node elProd = SelectChildNode(elDef, "ClassifiedProductDefinition", FUseNS);
        // When both definitions are present, the classified one is used.
        const bool classified = elProd;
        if (!classified)
            elProd = SelectChildNode(elDef, "UnclassifiedProductDefinition", FUseNS);
        if (!elProd)
            RaiseValidation(QStringLiteral("Sortimentam nav neviens no ClassifiedProductDefinition vai "
                                           "UnclassifiedProductDefinition elementiem!"));
        row.UNCLASSIFIED = classified ? 0 : 1;
        row.SORTIMENTS = ReadNodeText(elProd, "ProductName", true, FUseNS).left(50);
        row.PRODUCTINFO = ReadNodeText(elProd, "ProductInfo", false, FUseNS).left(50);
        if (classified) {
            if (FIsForDWH)
                ReadProductDetails(row, elProd);
            // The length classes' lower limits that are whole numbers.
            const pugi::xml_node elLen = SelectChildNode(elProd, "LengthDefinition", FUseNS);
            for (const pugi::xml_node& elClass : SelectXMLNodes(elLen, LocalNameXPath("LengthClass", FUseNS))) {
                const QString sLimit = ReadNodeText(elClass, "LengthClassLowerLimit", false, FUseNS);
                // A lower limit that IsIntegerText rejects is left out of FcdsSortGar without an
                // error. An integer outside the 32-bit range raises.
                if (!IsIntegerText(sLimit))
                    continue;
                const qlonglong v = sLimit.toLongLong();
                if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                    RaiseRangeError();
                TSortGarRow gar;
                gar.SORT_KEY = row.SORT_KEY;
                gar.LOWER_LIMIT = static_cast<int32_t>(v);
                FcdsSortGar.push_back(std::move(gar));
            }
        }
        // The product row is appended after its length-class rows.
        FcdsSortList.push_back(std::move(row));
    }
}

void TCSStanDForFile::ReadProductDetails(TSortListRow& row, const pugi::xml_node& elProd)
{
    // Looks up a mandatory part of a classified product and raises, naming the product, when it is
    // missing.
    const auto part = [&](const char* sName) {
        const pugi::xml_node el = SelectChildNode(elProd, sName, FUseNS);
        if (!el)
            RaiseValidation(QStringLiteral("Sortimentam \"%1\" nav elements \"%2\"!").arg(row.SORTIMENTS, QLatin1String(sName)));
        return el;
    };
    // Diameter, length and price definitions make a classified product; the rest is read when
    // written (files of earlier versions of the message leave it out).
    const pugi::xml_node elDistr = SelectChildNode(elProd, "LengthDistributionDefinition", FUseNS);
    ReadBoolToDS(row.DISTR_ALLOWED, ReadNodeText(elDistr, "DistributionAllowed", false, FUseNS));
    row.DISTR_CAT = ReadNodeText(elDistr, "DistributionCategory", false, FUseNS).left(250);
    ReadFloatToDS(row.DISTR_MAXDEV, ReadNodeText(elDistr, "MAXDeviation", false, FUseNS));
    ReadBoolToDS(row.DISTR_WITHINPROD, ReadNodeText(elDistr, "DistributionWithinProduct", false, FUseNS));

    const pugi::xml_node elDiam = part("DiameterDefinition");
    const pugi::xml_node elClasses = SelectChildNode(elDiam, "DiameterClasses", FUseNS);
    ReadIntToDS(row.DIAM_MCLASS, ReadNodeText(elClasses, "DiameterClassMAX", false, FUseNS));
    ReadBoolToDS(row.DIAM_UBARK, ReadNodeText(elClasses, "DiameterUnderBark", false, FUseNS));
    ReadIntToDS(row.DIAM_MBUTT, ReadNodeText(elDiam, "DiameterMAXButt", false, FUseNS));
    ReadIntToDS(row.DIAM_MTOP, ReadNodeText(elDiam, "DiameterMINTop", false, FUseNS));
    ReadIntToDS(row.VOL_DIAMPOS, ReadNodeText(elDiam, "DiameterTopPosition", false, FUseNS));

    const pugi::xml_node elLen = part("LengthDefinition");
    ReadIntToDS(row.LENGTHCLASSMAX, ReadNodeText(elLen, "LengthClassMAX", false, FUseNS));
    // With FIsForDWH set, every length class gets a row here, while FcdsSortGar above takes only
    // the integer lower limits.
    for (const pugi::xml_node& elClass : SelectXMLNodes(elLen, LocalNameXPath("LengthClass", FUseNS))) {
        TSortLengthClassRow cls;
        cls.SORT_KEY = row.SORT_KEY;
        ReadIntToDS(cls.LENGTH_LOWER_LIMIT, ReadNodeText(elClass, "LengthClassLowerLimit", false, FUseNS));
        ReadIntToDS(cls.LENGTHCLASSMARGIN, ReadNodeText(elClass, "LengthClassMargin", false, FUseNS));
        FcdsSortLengthClass.push_back(std::move(cls));
    }

    const pugi::xml_node elPrice = part("PriceDefinition");
    row.VOL_DIAMCAT = ReadNodeText(elPrice, "VolumeDiameterCategory", false, FUseNS).left(250);
    row.VOL_LENCAT = ReadNodeText(elPrice, "VolumeLengthCategory", false, FUseNS).left(250);
    ReadBoolToDS(row.VOLUMEUNDERBARK, ReadNodeText(elPrice, "VolumeUnderBark", false, FUseNS));

    const pugi::xml_node elCut = SelectChildNode(elProd, "CuttingWindowDefinition", FUseNS);
    ReadIntToDS(row.CUT_DOWN, ReadNodeText(elCut, "LowerLengthLimit", false, FUseNS));
    ReadIntToDS(row.CUT_UP, ReadNodeText(elCut, "UpperLengthLimit", false, FUseNS));

    ReadBoolToDS(row.MANUALFREEBUCK, ReadNodeText(elProd, "ManualFreeBuck", false, FUseNS));
    ReadBoolToDS(row.TOPLOGFREEBUCK, ReadNodeText(elProd, "TopLogFreeBuck", false, FUseNS));
    row.PRODUCTID = ReadNodeText(elProd, "ProductUserID", false, FUseNS).left(250);
    row.SPECIESGROUPKEY = ReadNodeText(elProd, "SpeciesGroupKey", false, FUseNS).left(50);

    const pugi::xml_node elMatrixes = SelectChildNode(elProd, "ProductMatrixes", FUseNS);
    for (const pugi::xml_node& elItem : SelectXMLNodes(elMatrixes, LocalNameXPath("ProductMatrixItem", FUseNS))) {
        TSortMatricaRow m;
        m.SORT_KEY = row.SORT_KEY;
        // Both class limits and the Price and Distribution elements are mandatory for each matrix
        // item.
        ReadXMLAtribIntToDS(m.DIAM_LOWER_LIMIT, elItem, "diameterClassLowerLimit", true);
        ReadXMLAtribIntToDS(m.LENGTH_LOWER_LIMIT, elItem, "lengthClassLowerLimit", true);
        ReadXMLIntToDS(m.PRICE, elItem, "Price", true, FUseNS);
        ReadXMLIntToDS(m.DISTRIBUTION, elItem, "Distribution", true, FUseNS);
        // Each matrix row repeats its product's species group key.
        m.SPECIESGROUPKEY = row.SPECIESGROUPKEY;
        FcdsSortMatrica.push_back(std::move(m));
    }
}

void TCSStanDForFile::ReadOperatorDefinitions(const pugi::xml_node& elMachine)
{
    for (const pugi::xml_node& elDef : SelectXMLNodes(elMachine, LocalNameXPath("OperatorDefinition", FUseNS))) {
        TOperatRow row;
        // The key is mandatory and cut to 50 characters; the user ID and names are optional and
        // cut to 50 and 100.
        row.OPERATORKEY = ReadNodeText(elDef, "OperatorKey", true, FUseNS).left(50);
        row.OPERATORUSERID = ReadNodeText(elDef, "OperatorUserID", false, FUseNS).left(50);
        const pugi::xml_node elContact = SelectChildNode(elDef, "ContactInformation", FUseNS);
        row.FIRSTNAME = ReadNodeText(elContact, "FirstName", false, FUseNS).left(100);
        row.LASTNAME = ReadNodeText(elContact, "LastName", false, FUseNS).left(100);
        FcdsOperat.push_back(std::move(row));
    }
}

double TCSStanDForFile::ParseDateTime(const QString& sDate, bool bDateOnly)
{
    // The text is trimmed first, so the fixed positions count from its first non-blank character.
    const QString s = StanForDTrim(sDate);
    return DateTimeOf(QStringView(s), bDateOnly);
}

double TCSStanDForFile::ParseDateTimeUtf8(const char* sDate, bool bDateOnly)
{
    const std::string_view s = TrimmedUtf8(sDate);
    // Positions count characters: in ASCII text, bytes.
    if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return DateTimeOf(s, bDateOnly);
    // Otherwise the text is converted, so positions count UTF-16 units. A two-byte character in
    // the year would otherwise push the month one byte to the right.
    return ParseDateTime(QString::fromUtf8(s.data(), qsizetype(s.size())), bDateOnly);
}

TCsHrvLogMeasCateg TCSStanDForFile::GetLogMeasurementCategory(const pugi::xml_node& elNode)
{
    // A null node or a missing attribute gives csLogMeasUnknown rather than an error.
    if (!elNode)
        return csLogMeasUnknown;
    const pugi::xml_attribute a = elNode.attribute("logMeasurementCategory");
    if (!a)
        return csLogMeasUnknown;
    return LogMeasurementCategoryOf(a.value());
}

TCSHprProcessingCat TCSStanDForFile::GetProcessingCategory(const QString& sValue)
{
    // The text is trimmed and lower-cased, then matched whole, so "SingleTreeFelling" maps to
    // csHprSingleTreeFelling.
    const QString s = StanForDTrim(sValue).toLower();
    if (s == QLatin1String("singletreeprocessing"))
        return csHprSingleTreeProcessing;
    if (s == QLatin1String("multitreeprocessing"))
        return csHprMultiTreeProcessing;
    if (s == QLatin1String("singletreefelling"))
        return csHprSingleTreeFelling;
    if (s == QLatin1String("multitreefelling"))
        return csHprMultiTreeFelling;
    return csHprProcessingCatUnknown;
}

void TCSStanDForFile::ReadIntToDS(std::optional<int32_t>& aField, const QString& sValue)
{
    // A blank or all-white text leaves the field as it is. A non-blank text goes to
    // DecimalInt::Read untrimmed.
    if (!StanForDTrim(sValue).isEmpty())
        aField = DecimalInt::Read(sValue);
}

void TCSStanDForFile::ReadIntToDS(std::optional<int16_t>& aField, const QString& sValue)
{
    if (StanForDTrim(sValue).isEmpty())
        return;
    const int32_t v = DecimalInt::Read(sValue);
    // The value is read as 32 bits and then narrowed. For example, 40000 raises a range error
    // instead of wrapping to a negative number.
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        RaiseRangeError();
    aField = static_cast<int16_t>(v);
}

void TCSStanDForFile::ReadFloatToDS(std::optional<double>& aField, const QString& sValue)
{
    if (!StanForDTrim(sValue).isEmpty())
        aField = StrToFloatAnySep(sValue);
}

void TCSStanDForFile::ReadBoolToDS(std::optional<int16_t>& aField, const QString& sValue)
{
    const QString s = StanForDTrim(sValue);
    if (!s.isEmpty())
        aField = s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

void TCSStanDForFile::ReadXMLIntToDS(std::optional<int32_t>& aField, const pugi::xml_node& iParent,
                                     const std::string& sNodeName, bool isMandatory, bool bUseNamespace)
{
    const pugi::xml_node el = SelectChildNode(iParent, sNodeName, bUseNamespace);
    // A missing element that is not mandatory leaves the field untouched.
    if (!el) {
        if (isMandatory)
            RaiseValidation(QStringLiteral("Netika atrasts elements \"%1\"!").arg(QString::fromStdString(sNodeName)));
        return;
    }
    ReadIntToDS(aField, QString::fromUtf8(el.text().get()));
}

void TCSStanDForFile::ReadXMLAtribIntToDS(std::optional<int32_t>& aField, const pugi::xml_node& iNode,
                                          const char* sAtribName, bool isMandatory)
{
    const pugi::xml_attribute a = iNode.attribute(sAtribName);
    if (!a) {
        if (isMandatory)
            RaiseValidation(QStringLiteral("Elemenatam \"%1\" netika atrasts obligāts atribūts \"%2\"!")
                                .arg(QString::fromUtf8(iNode.name()), QString::fromUtf8(sAtribName)));
        return;
    }
    // The attribute text is trimmed before reading.
    ReadIntToDS(aField, StanForDTrim(QString::fromUtf8(a.value())));
}

int32_t TCSStanDForFile::IntFromStr(const QString& sInt, const QString& sFieldName)
{
    // Only an exactly empty text gives 0. Text of blanks alone is trimmed and handed to
    // DecimalInt::Read.
    if (sInt.isEmpty())
        return 0;
    try {
        return DecimalInt::Read(StanForDTrim(sInt));
    } catch (const Exception&) {
        RaiseValidation(QStringLiteral("Nekorekta HPR faila lauka \"%1\" vērtība \"%2\"!").arg(sFieldName, sInt));
    }
}

void TCSStanDForFile::AddLogMsg(const QString& sMsg)
{
    // Each log line is the local time as hh:mm:ss, a tab, and the message.
    FParsingLog.append(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + u'\t' + sMsg);
}
