/*
 * Tests the message dialog TVhMessageForm and the TVhForm helpers. The fixture points the global
 * AppIni at an ini file in a temporary folder, so the ExceptMessage list of remembered messages
 * starts empty. Afterwards it restores AppIni along with the dialog's static auto-answer hook and
 * countdown interval. Each test installs a hook that receives the shown form and closes it in a
 * chosen way, so modal runs finish without a user.
 */
#include "settings/app_ini.h"
#include "shared/vh_forms.h"
#include "shared/vh_message.h"
#include "support/printers.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// Turns a row name into a test name by replacing each non-alphanumeric character with an
// underscore.
std::string RowName(const char* text)
{
    std::string n = text;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}

// A settings store of its own and no answer left over from another test.
class MessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ini.SetFileName(dir.filePath(QStringLiteral("Data.ini")));
        // Keeps the old AppIni pointer so TearDown can put it back.
        previous = AppIni;
        AppIni = &ini;
    }
    void TearDown() override
    {
        // The hook and the interval are static, so they are reset here or they would carry into
        // later tests. Every test is returned to an interval of 1000.
        TVhMessageForm::SetAutoAnswer(nullptr);
        TVhMessageForm::SetCountdownInterval(1000);
        AppIni = previous;
    }
    // Reads the ExceptMessage list, where suppressed message texts or their keys are stored.
    QStringList Remembered() const
    {
        QStringList list;
        ini.ReadList(QStringLiteral("ExceptMessage"), list);
        return list;
    }
    QTemporaryDir dir;
    TAppIni ini;
    TAppIni* previous = nullptr;
};

TEST_F(MessageTest, CountdownConfirmsByItself)
{
    // With a 1 ms interval the countdown ticks 60 times. The captions recorded at each timeout run
    // from "OK (59)" down to "OK (1)" and then plain "OK", after which Execute returns true as if
    // OK were pressed.
    TVhMessageForm::SetCountdownInterval(1);
    TVhMessageForm form;
    QStringList captions;
    QObject::connect(form.tmrOk, &QTimer::timeout, [&] { captions << form.btnOk->text(); });
    int shown = 0;
    // The hook only counts and leaves the dialog open, so the countdown has to close it.
    TVhMessageForm::SetAutoAnswer([&](TVhMessageForm&) { ++shown; });
    EXPECT_TRUE(form.Execute(QStringLiteral("Left alone"), true, {}, 0, IconAsterisk, nullptr));
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(captions.size(), 60);
    EXPECT_EQ(captions.first(), QStringLiteral("OK (59)"));
    EXPECT_EQ(captions.at(captions.size() - 2), QStringLiteral("OK (1)"));
    EXPECT_EQ(captions.last(), QStringLiteral("OK"));
    EXPECT_FALSE(form.tmrOk->isActive());
    EXPECT_TRUE(Remembered().isEmpty());
}

TEST_F(MessageTest, DontShowAgainWithCancelSuppressesTheMessageInAnyCase)
{
    int shown = 0;
    TVhMessageForm::SetAutoAnswer([&](TVhMessageForm& form) {
        ++shown;
        form.chkNeverAsk->setChecked(true);
        QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    });
    // Cancel with the check box ticked returns false but still stores the text. The later run in a
    // different case matches it, is not shown, and returns true.
    EXPECT_FALSE(TVhMessageForm::Run(QStringLiteral("Disk is full"), true));
    EXPECT_EQ(Remembered(), QStringList({QStringLiteral("Disk is full")}));
    EXPECT_TRUE(TVhMessageForm::Run(QStringLiteral("DISK IS FULL"), true));
    EXPECT_EQ(shown, 1);
    // Another message is still shown, and its key is added beside the first.
    EXPECT_FALSE(TVhMessageForm::Run(QStringLiteral("Body text"), true, QStringLiteral("some-key")));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Remembered(), QStringList({QStringLiteral("Disk is full"), QStringLiteral("some-key")}));
    // When a key is given, the key is stored instead of the body, and matching it ignores case.
    EXPECT_TRUE(TVhMessageForm::Run(QStringLiteral("Other body"), true, QStringLiteral("SOME-key")));
    EXPECT_EQ(shown, 2);
}

struct CloseRow {
    const char* name;
    bool withCancel;
    char how; // e Escape, c close box, o OK, n Cancel
    bool result;
};
// Derives from MessageTest so each row gets the fixture's own ini file and resets.
class MessageCloseTable : public MessageTest, public ::testing::WithParamInterface<CloseRow> {};
TEST_P(MessageCloseTable, ResultFollowsHowTheDialogWasClosed)
{
    const CloseRow row = GetParam();
    bool cancelShown = true;
    TVhMessageForm::SetAutoAnswer([&](TVhMessageForm& form) {
        // Read inside the hook, while the dialog is on screen.
        cancelShown = form.btnCancel->isVisible();
        switch (row.how) {
        case 'e':
            QTest::keyClick(&form, Qt::Key_Escape);
            break;
        case 'c':
            form.close();
            break;
        case 'o':
            QTest::mouseClick(form.btnOk, Qt::LeftButton);
            break;
        case 'n':
            QTest::mouseClick(form.btnCancel, Qt::LeftButton);
            break;
        }
    });
    EXPECT_EQ(TVhMessageForm::Run(QStringLiteral("Message"), row.withCancel), row.result);
    EXPECT_EQ(cancelShown, row.withCancel);
    EXPECT_TRUE(Remembered().isEmpty());
}
// Escape counts as OK when there is no Cancel button and as Cancel when there is. The close box
// never counts as OK, and no way of closing stores anything while the check box is unticked.
INSTANTIATE_TEST_SUITE_P(VhMessage, MessageCloseTable,
                         ::testing::Values(CloseRow{"escape without cancel is OK", false, 'e', true},
                                           CloseRow{"escape with cancel is cancel", true, 'e', false},
                                           CloseRow{"close box without cancel is not OK", false, 'c', false},
                                           CloseRow{"OK button", true, 'o', true},
                                           CloseRow{"OK button alone", false, 'o', true},
                                           CloseRow{"cancel button", true, 'n', false}),
                         [](const auto& info) { return RowName(info.param.name); });

struct CutRow {
    const char* name;
    QString text;
    QString shown;
};
class FourLinesTable : public ::testing::TestWithParam<CutRow> {};
TEST_P(FourLinesTable, KeepsAtMostFourLines)
{
    EXPECT_EQ(CutToFourLines(GetParam().text), GetParam().shown);
}
// Text is kept up to the fourth line break, and CR LF, LF and lone CR all count as breaks. A break
// after the fourth line is dropped and empty lines still count, so "1\n\n\n\nx" keeps four lines,
// "1" and three empty ones.
INSTANTIATE_TEST_SUITE_P(
    VhMessage, FourLinesTable,
    ::testing::Values(CutRow{"six CR LF lines", "1\r\n2\r\n3\r\n4\r\n5\r\n6", "1\r\n2\r\n3\r\n4"},
                      CutRow{"six LF lines", "1\n2\n3\n4\n5\n6", "1\n2\n3\n4"},
                      CutRow{"five lines ending in a break", "1\r2\r3\r4\r5\r", "1\r2\r3\r4"},
                      CutRow{"four lines stay", "1\r\n2\r\n3\r\n4", "1\r\n2\r\n3\r\n4"},
                      CutRow{"empty fourth line", "1\n\n\n\nx", "1\n\n\n"},
                      CutRow{"one line", "just one", "just one"}),
    [](const auto& info) { return RowName(info.param.name); });

TEST_F(MessageTest, SixLinesAreShownAsFourWithRoomForEach)
{
    // Chinese glyphs come from a taller fallback font than the Latin ones.
    const QStringList messages = {QStringLiteral("one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix"),
                                  QStringLiteral("第一行\r\n第二行\r\n第三行\r\n第四行\r\n第五行\r\n第六行")};
    for (const QString& message : messages) {
        QString shownText;
        bool allRoom = false, buttonsBelowText = false;
        TVhMessageForm::SetAutoAnswer([&](TVhMessageForm& form) {
            shownText = form.lblInfo->text();
            // The four lines are not clipped, and the buttons do not cover them.
            allRoom = form.lblInfo->heightForWidth(form.lblInfo->width()) <= form.lblInfo->height();
            buttonsBelowText = form.btnOk->y() >= form.lblInfo->geometry().bottom();
            form.accept();
        });
        TVhMessageForm::Run(message, false);
        // Only the first four of the six CR LF lines reach the label.
        EXPECT_EQ(shownText.split(QStringLiteral("\r\n")), message.split(QStringLiteral("\r\n")).mid(0, 4));
        EXPECT_TRUE(allRoom) << message.toStdString();
        EXPECT_TRUE(buttonsBelowText) << message.toStdString();
    }
}

// While the dialog is up, the owner's stay-on-top flag is off. Afterwards the flag is back, and
// the owner is still visible with its geometry unchanged.
TEST_F(MessageTest, OverAStayOnTopOwnerItIsCentredAndTheOwnerStaysOnTopAfterwards)
{
    QWidget owner;
    owner.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    owner.setGeometry(60, 40, 700, 500);
    owner.show();
    bool ownerOnTopMeanwhile = true;
    QPoint dialogCentre, ownerCentre;
    TVhMessageForm::SetAutoAnswer([&](TVhMessageForm& form) {
        ownerOnTopMeanwhile = owner.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        dialogCentre = form.frameGeometry().center();
        ownerCentre = owner.frameGeometry().center();
        form.accept();
    });
    EXPECT_TRUE(TVhMessageForm::Run(QStringLiteral("Over the owner"), true, {}, 0, IconExclamation, &owner));
    EXPECT_FALSE(ownerOnTopMeanwhile);
    // The two centres may differ by up to 2 pixels, counted as x plus y, to allow for rounding.
    EXPECT_LE((dialogCentre - ownerCentre).manhattanLength(), 2)
        << dialogCentre.x() << "," << dialogCentre.y() << " vs " << ownerCentre.x() << "," << ownerCentre.y();
    EXPECT_TRUE(owner.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(owner.isVisible());
    EXPECT_EQ(owner.geometry(), QRect(60, 40, 700, 500));
}

// Escape closes a dialog that has no Cancel button. The same error is shown twice because errors
// are never stored in ExceptMessage, and the title starts with the program name and a space.
TEST_F(MessageTest, ErrorMessageOffersOnlyOkAndIsNeverRemembered)
{
    int shown = 0;
    bool cancelShown = true;
    QString title;
    TVhMessageForm::SetAutoAnswer([&](TVhMessageForm& form) {
        ++shown;
        cancelShown = form.btnCancel->isVisible();
        title = form.windowTitle();
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    ShowErrorMessage(QStringLiteral(" Cannot save the file."));
    ShowErrorMessage(QStringLiteral(" Cannot save the file."));
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(cancelShown);
    EXPECT_TRUE(title.startsWith(QStringLiteral("Tickwell ")));
    EXPECT_TRUE(Remembered().isEmpty());
}

// A window that records its translations; one may refuse.
class TRecordingForm : public QWidget, public TVhForm {
public:
    // TVhForm is handed the widget itself, and the test relies on TVhForm::OpenForms tracking each
    // instance for as long as it lives.
    explicit TRecordingForm(bool fail) : TVhForm(this), fail_(fail) {}
    void Translate() override
    {
        TVhForm::Translate();
        ++translations;
        if (fail_)
            throw std::runtime_error("broken form");
    }
    int translations = 0;

private:
    bool fail_;
};

// The form destroyed in the inner block must drop out of OpenForms, leaving three. The test
// expects TranslateOpenForms to go through them in creation order, swallow the exception from
// broken and never reach last.
TEST(VhForms, TranslateOpenFormsStopsQuietlyAtAFailingForm)
{
    TRecordingForm first(false), broken(true), last(false);
    {
        TRecordingForm closed(false);
    }
    EXPECT_NO_THROW(TranslateOpenForms());
    EXPECT_EQ(first.translations, 1);
    EXPECT_EQ(broken.translations, 1);
    EXPECT_EQ(last.translations, 0);
    EXPECT_EQ(TVhForm::OpenForms().size(), 3);
}

TEST(VhForms, FitClientToButtonSizesTheClientAroundTheButton)
{
    TRecordingForm form(false);
    QPushButton button(&form);
    button.setGeometry(306, 84, 75, 25);
    form.resize(600, 300);
    // With margins of 13 and 21, the client becomes the button's right edge plus 21 wide, 306 + 75
    // + 21 = 402, and its bottom plus 13 high, 84 + 25 + 13 = 122.
    form.FitClientToButton(&button, 13, 21);
    // Offscreen runs at 96 pixels per inch, where margins are not scaled.
    EXPECT_EQ(form.size(), QSize(306 + 75 + 21, 84 + 25 + 13));
}
} // namespace
