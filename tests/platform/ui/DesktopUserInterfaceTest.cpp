/*
 * Tests DesktopUserInterface's message boxes, its use of the UiServices hooks, its wait cursor and
 * its file opening. BoxAnswer is armed before a blocking call. Its callback then reads the modal
 * box and clicks a chosen button, so the call returns without a person. The hook test clears both
 * hooks afterwards, so later tests get real boxes. The opener test runs three exit codes and
 * expects one answer for each open.
 */
#include "platform/ui/DesktopUserInterface.h"
#include "platform/ui/UiServices.h"
#include "StandInOpener.h"

#include <QAbstractButton>
#include <QDir>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the next modal message box with the given button and records what it showed.
struct BoxAnswer
{
    explicit BoxAnswer(QMessageBox::StandardButton b) : button(b) {}

    QMessageBox::StandardButton button;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;

    void Arm()
    {
        // A zero-delay timer fires only once the box's own modal loop runs, so Arm must come
        // before the call it answers.
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            caption = box->windowTitle();
            icon = box->icon();
            buttons = box->standardButtons();
            // Clicking closes the box and ends its loop, so the blocking call returns this button.
            box->button(button)->click();
        });
    }
};

TEST(DesktopUserInterface, ErrorAndConfirmationBoxes)
{
    const QString name = QApplication::applicationDisplayName();
    DesktopUserInterface ui;
    BoxAnswer ok(QMessageBox::Ok);
    ok.Arm();
    ui.ShowError(QStringLiteral("Kļūda"));
    EXPECT_EQ(ok.text, QStringLiteral("Kļūda"));
    EXPECT_EQ(ok.caption, name);
    EXPECT_EQ(ok.icon, QMessageBox::Critical);
    EXPECT_EQ(ok.buttons, QMessageBox::Ok);

    BoxAnswer yes(QMessageBox::Yes);
    yes.Arm();
    // Yes maps to true here and No to false below.
    EXPECT_TRUE(ui.ConfirmYesNo(QStringLiteral("Turpināt?")));
    EXPECT_EQ(yes.icon, QMessageBox::Question);
    EXPECT_EQ(yes.buttons, QMessageBox::Yes | QMessageBox::No);

    BoxAnswer no(QMessageBox::No);
    no.Arm();
    EXPECT_FALSE(ui.ConfirmYesNo(QStringLiteral("Turpināt?")));
}

// Tests replace the boxes and the bell in one place, UiServices, also for code below the widgets.
TEST(DesktopUserInterface, BoxesAndBellTakeUiServicesHooks)
{
    QStringList shown;
    int beeps = 0;
    UiServices::SetMessageBoxHook([&](QWidget*, const QString& text, const QString&,
                                      QMessageBox::Icon, QMessageBox::StandardButtons) {
        shown << text;
        return QMessageBox::Yes;
    });
    UiServices::SetBeepHook([&] { ++beeps; });
    DesktopUserInterface ui;
    ui.ShowError(QStringLiteral("a"));
    EXPECT_TRUE(ui.ConfirmYesNo(QStringLiteral("b")));
    ui.Beep();
    // Clearing both hooks restores the real boxes and bell for the tests that follow.
    UiServices::SetMessageBoxHook(nullptr);
    UiServices::SetBeepHook(nullptr);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(beeps, 1);
}

TEST(DesktopUserInterface, WaitCursorOffRestoresTheNormalCursorAtOnce)
{
    DesktopUserInterface ui;
    ui.WaitCursor(true);
    // Two calls with true and one with false must leave no override cursor, so turning it off does
    // not count nested calls.
    ui.WaitCursor(true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.WaitCursor(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The desktop's opener may start and still fail ("no method available"): only its end says
// whether anything opened, and that answer is given once.
TEST(DesktopUserInterface, OpeningAFileAnswersWithTheOpenersExitCode)
{
    // The space in the name checks that the path reaches the opener as one whole argument.
    const QString file = QDir::temp().filePath(QStringLiteral("Koki ar atstarpi.ods"));
    // Only 0 counts as opened, so the expected answers are [false], [true], [false].
    for (const int exitCode : {1, 0, 4}) {
        SCOPED_TRACE(exitCode);
        StandInOpener opener(exitCode);
        ASSERT_TRUE(opener.Ready());
        QList<bool> answers;
        // The interface is a temporary that ends with this statement, and the answer is checked
        // only after WaitUntilEnded.
        DesktopUserInterface().OpenFileThen(file, [&answers](bool opened) { answers << opened; });
        ASSERT_TRUE(StandInOpener::WaitUntilEnded());
        EXPECT_EQ(answers, QList<bool>{exitCode == 0});
        EXPECT_EQ(opener.Asked(), QStringList{file});
    }
}

} // namespace
