#pragma once
// The program's message box: an icon, up to four lines of text, OK (and optionally Cancel), a
// "Don't show again" box remembered in the settings, and an OK button that counts down and
// confirms the dialog by itself after a minute.
#include "shared/vh_forms.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// The system icons a message can carry.
inline constexpr int IconHand = 32513; // error
inline constexpr int IconQuestion = 32514;
inline constexpr int IconExclamation = 32515; // warning
inline constexpr int IconAsterisk = 32516;    // information
// The error sound.
inline constexpr int BeepHand = 16;

// The text up to (not including) its fourth line break, so at most four lines remain. CR LF,
// a lone CR and a lone LF each count as one break.
QString CutToFourLines(const QString& text);

class TVhMessageForm : public QDialog, public TVhForm {
    Q_OBJECT
public:
    explicit TVhMessageForm(QWidget* parent = nullptr);
    ~TVhMessageForm() override;

    // Shows the message and waits for it to close; only a box with Cancel blocks the other
    // windows meanwhile. True when it ended with OK (also by the countdown) or when
    // its key (the text when key is empty) was remembered before; then nothing is shown.
    bool Execute(const QString& text, bool withCancel, const QString& key, int beepType, int icon,
                 QWidget* owner);

    // A dialog made for one message and released after it: what callers use.
    static bool Run(const QString& text, bool withCancel, const QString& key = {}, int beepType = 0,
                    int icon = IconAsterisk, QWidget* owner = nullptr);

    void Translate() override;

    // For tests: answer runs inside the modal loop of every dialog shown while it is set,
    // once the dialog is on screen; the countdown's tick interval (1000 ms normally).
    using TAnswer = std::function<void(TVhMessageForm&)>;
    static void SetAutoAnswer(TAnswer answer);
    static void SetCountdownInterval(int ms);

    QLabel* imgInfo;
    QLabel* lblInfo;
    QFrame* shpBottom;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QCheckBox* chkNeverAsk;
    QTimer* tmrOk;

    int Countdown = 60;
    // The OK button's caption without the countdown.
    QString OkCaption = QStringLiteral("OK");

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tmrOkTimer();
    // exec() without blocking the other windows; the dialog's result.
    int ExecModeless();
    void FitTextArea();
    bool withCancel_ = true;
};

// The program's error box: no Cancel, the error icon and sound, over the active window.
void ShowErrorMessage(const QString& text);

// Closes every message box on screen, as its close button would.
void CloseMessageBoxes();
