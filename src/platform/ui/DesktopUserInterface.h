#pragma once

#include "platform/ui/IUserInterface.h"

// The user-interface service of the desktop program: boxes through UiServices (so the tests'
// message-box and bell hooks see them too), Qt's override cursor and the desktop's file
// associations (on Linux through xdg-open, whose exit code is the only word on whether
// anything opened).
class DesktopUserInterface : public IUserInterface
{
public:
    void Beep() override;
    void ShowError(const QString& text) override;
    bool ConfirmYesNo(const QString& text) override;
    void WaitCursor(bool on) override;
    bool OpenFile(const QString& fileName) override;
    // Where xdg-open is on PATH it runs on its own and done hears its end: opened only when it
    // started and exited with 0. Elsewhere what the desktop services say, at once.
    void OpenFileThen(const QString& fileName, std::function<void(bool opened)> done) override;

    // Installs a DesktopUserInterface as the current service; called once at start-up.
    static void InstallAsCurrent();
};
