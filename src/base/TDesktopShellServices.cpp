/*
 * Forwards every request to the user interface current at the moment of the call, so OpenFileThen
 * reports that interface's own answer, which may arrive late.
 */
#include "base/TDesktopShellServices.h"

#include "platform/ui/IUserInterface.h"

bool TDesktopShellServices::OpenFile(const QString& fileName)
{
    return IUserInterface::Current().OpenFile(fileName);
}

void TDesktopShellServices::OpenFileThen(const QString& fileName, std::function<void(bool opened)> done)
{
    IUserInterface::Current().OpenFileThen(fileName, std::move(done));
}

void TDesktopShellServices::ShowError(const QString& message)
{
    IUserInterface::Current().ShowError(message);
}
