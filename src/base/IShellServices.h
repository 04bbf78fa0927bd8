#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

// What the program asks of the desktop: opening a file with its associated program and
// showing an error. Tests install their own so nothing is started or shown.
class IShellServices
{
public:
    virtual ~IShellServices() = default;
    // False when the desktop could not open the file, as far as is known when it returns.
    virtual bool OpenFile(const QString& fileName) = 0;
    // Opens the file and tells done, once, whether the desktop managed: at once, or later when
    // the desktop's opener has finished. By default what OpenFile says, at once.
    virtual void OpenFileThen(const QString& fileName, std::function<void(bool opened)> done)
    {
        const bool opened = OpenFile(fileName);
        if (done)
            done(opened);
    }
    virtual void ShowError(const QString& message) = 0;

    // Opens the file; failed runs once when it could not be opened, whenever that is known,
    // also when asking threw.
    void OpenFileOrElse(const QString& fileName, std::function<void()> failed)
    {
        auto once = std::make_shared<std::function<void()>>(std::move(failed));
        const auto fail = [once] {
            if (const std::function<void()> f = std::exchange(*once, nullptr))
                f();
        };
        try {
            OpenFileThen(fileName, [fail](bool opened) {
                if (!opened)
                    fail();
            });
        } catch (const std::exception&) {
            fail();
        }
    }
};
