#pragma once

#include "base/IShellServices.h"

// Opens files and shows errors through the installed user-interface service.
class TDesktopShellServices : public IShellServices
{
public:
    bool OpenFile(const QString& fileName) override;
    void OpenFileThen(const QString& fileName, std::function<void(bool opened)> done) override;
    void ShowError(const QString& message) override;
};
