/*
 * Gathers small helpers: a replaceable shell-services slot through which files are opened and
 * errors shown, unique temporary file names, interim-date display text built on KpDaTi,
 * conversions of date and number format strings into spreadsheet format strings, and the default
 * wait-cursor hook. ShellServices makes desktop services on first use unless SetShellServices has
 * installed others. ShellOpenFile and its late failure callback both fetch the services from that
 * slot, so a failure is reported through whatever is installed when it becomes known.
 */
#include "base/KelpUtils.h"

#include "base/KpDaTi.h"
#include "base/KpUt.h"
#include "base/TDesktopShellServices.h"
#include "platform/rtl/DelphiFormat.h"
#include "platform/ui/IUserInterface.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace {

// A function-local static, so the slot exists at first use whatever the order of static
// initialisation; it stays empty until ShellServices or SetShellServices fills it.
std::shared_ptr<IShellServices>& ShellSlot()
{
    static std::shared_ptr<IShellServices> slot;
    return slot;
}

// Returns true for an empty string, since the loop never runs; the caller checks the length first.
bool AllDigits(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

} // namespace

// A separator is added only when the folder ends in neither slash, e.g. "C:\tmp" gives "C:\tmp/"
// followed by an upper-case UUID without braces and with no extension.
QString KelpUtils::NewTempFileName(const QString& folder)
{
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
        dir += QLatin1Char('/');
    return dir + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

IShellServices& KelpUtils::ShellServices()
{
    auto& slot = ShellSlot();
    // Filled on the first call, and again after SetShellServices(nullptr) has emptied the slot.
    if (!slot)
        slot = std::make_shared<TDesktopShellServices>();
    return *slot;
}

void KelpUtils::SetShellServices(std::shared_ptr<IShellServices> services)
{
    ShellSlot() = std::move(services);
}

void KelpUtils::ShellOpenFile(const QString& fileName)
{
    // Blank or whitespace-only names are ignored without any message.
    if (fileName.trimmed().isEmpty())
        return;
    IShellServices& shell = ShellServices();
    const QFileInfo file(fileName);
    // A missing file is reported by the name as given; an existing file that fails to open is
    // reported by its absolute native path.
    if (!file.exists()) {
        shell.ShowError(Format(QStringLiteral("Fails \"%s\" nav atrasts!"), {Value(fileName)}));
        return;
    }
    // The file is there: saying it is missing would be false, and saying nothing would hide
    // where it went. Typically no program on the machine opens files of its type; the desktop
    // may say so only later, when its opener ends.
    const QString path = QDir::toNativeSeparators(file.absoluteFilePath());
    // The callback fetches the services again rather than capturing shell, and holds path by
    // value, because the failure may be reported after this method has returned.
    shell.OpenFileOrElse(fileName, [path] {
        ShellServices().ShowError(Format(QStringLiteral("Fails \"%s\" ir izveidots, bet to neizdevās atvērt. "
                                                        "Iespējams, datorā nav programmas, kas atver šāda tipa failus."),
                                         {Value(path)}));
    });
}

QString KelpUtils::InterimDateToDisplayText(const QString& value, bool monthStart)
{
    // Only ten-digit strings are converted; anything else comes back unchanged. The last two
    // digits choose the interim type: "00" means none, any other pair InterimAfterLast.
    if (value.size() != 10 || !AllDigits(value))
        return value;
    QString suffix = value.mid(8, 2);
    TInterimType type = suffix == QLatin1String("00") ? TInterimType::InterimNo
                                                      : TInterimType::InterimAfterLast;
    DateTime date = KpDaTi::GetDateValueInDateTimeWithInterim(value, type);
    // For a month start the date moves one day later and is shown as a plain date with suffix
    // "00".
    if (monthStart) {
        date = date + 1.0;
        suffix = QStringLiteral("00");
        type = TInterimType::InterimNo;
    }
    return KpDaTi::GetInterimDisplayText(date, type, suffix, monthStart, false);
}

DateTime KelpUtils::GetDateValueInDateTimeWithInterim(const QString& text, TInterimType type)
{
    return KpDaTi::GetDateValueInDateTimeWithInterim(text, type);
}

QString KelpUtils::GetInterimDisplayText(DateTime date, TInterimType type,
                                         const QString& interimValue, bool monthOnly,
                                         bool showTime)
{
    return KpDaTi::GetInterimDisplayText(date, type, interimValue, monthOnly, showTime);
}

// Minute "n" becomes "m" and "z" becomes "0", both case-sensitive, so "hh:nn:ss.zzz ampm" gives
// "hh:mm:ss.000 AM/PM".
QString KelpUtils::DateFormatToSheetFormat(const QString& format)
{
    QString r = format;
    r.replace(QLatin1Char('n'), QLatin1Char('m'));
    r.replace(QLatin1Char('z'), QLatin1Char('0'));
    r.replace(QStringLiteral("ampm"), QStringLiteral("AM/PM"), Qt::CaseInsensitive);
    // "AM/PM" just written must not be matched again as "a/p"; it is upper case and starts
    // with "AM", which "a/p" does not match.
    r.replace(QStringLiteral("a/p"), QStringLiteral("AM/PM"), Qt::CaseInsensitive);
    return r;
}

QString KelpUtils::NumberFormatToSheetFormat(const QString& format)
{
    QString r = format;
    // Both cases of "s" are escaped so the sheet shows them literally; a space before "%" becomes
    // "00\%", so "0.0 %" gives "0.000\%".
    r.replace(QStringLiteral("S"), QStringLiteral("\\S"));
    r.replace(QStringLiteral("s"), QStringLiteral("\\s"));
    r.replace(QStringLiteral(" %"), QStringLiteral("00\\%"));
    return r;
}

void KelpUtils::DefaultWaitCursor(bool onFlag)
{
    IUserInterface::Current().WaitCursor(onFlag);
}

void KelpUtils::InstallDefaultHooks()
{
    // Until this runs, WaitCursorProc keeps whatever it held before.
    WaitCursorProc = &KelpUtils::DefaultWaitCursor;
}
