#include "shared/vh_message.h"

#include "core/text_lines.h"
#include "settings/settings_schema.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"
#include "shared/vh_log.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <memory>

namespace {
TVhMessageForm::TAnswer autoAnswer;
int countdownInterval = 1000;

QStyle::StandardPixmap IconPixmap(int icon)
{
    switch (icon) {
    case IconHand:
        return QStyle::SP_MessageBoxCritical;
    case IconQuestion:
        return QStyle::SP_MessageBoxQuestion;
    case IconExclamation:
        return QStyle::SP_MessageBoxWarning;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

// Qt hides a window whose flags change; it is shown again where it was.
void SetStayOnTop(QWidget* window, bool onTop)
{
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window->setGeometry(geometry);
    if (visible)
        window->show();
}
} // namespace

QString CutToFourLines(const QString& text)
{
    int breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype br = LineBreakAt(text, i);
        if (br == 0)
            continue;
        if (++breaks == 4)
            return text.left(i);
        i += br - 1;
    }
    return text;
}

TVhMessageForm::TVhMessageForm(QWidget* parent) : QDialog(parent), TVhForm(this)
{
    setObjectName(QStringLiteral("VhMessageForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The text sits on the window (entry field) colour, the buttons on a button-face band.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    // The band first, so the buttons lie above it.
    shpBottom = new QFrame(this);
    shpBottom->setObjectName(QStringLiteral("shpBottom"));
    shpBottom->setAutoFillBackground(true);
    // Children take over the dialog's background role unless they name their own.
    shpBottom->setBackgroundRole(QPalette::Button);

    imgInfo = new QLabel(this);
    imgInfo->setObjectName(QStringLiteral("imgInfo"));
    imgInfo->setGeometry(ScaleDpi(18), ScaleDpi(18), ScaleDpi(32), ScaleDpi(32));
    imgInfo->setCursor(Qt::PointingHandCursor);

    lblInfo = new QLabel(QStringLiteral("Info"), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setTextFormat(Qt::PlainText);
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // English until translated, like every other built-in text.
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    chkNeverAsk = new QCheckBox(QStringLiteral("Don't show again"), this);
    chkNeverAsk->setObjectName(QStringLiteral("chkNeverAsk"));

    lblInfo->setGeometry(ScaleDpi(64), ScaleDpi(8), ScaleDpi(393), ScaleDpi(52));
    btnOk->setGeometry(ScaleDpi(306), ScaleDpi(84), ScaleDpi(75), ScaleDpi(25));
    btnCancel->setGeometry(ScaleDpi(386), ScaleDpi(84), ScaleDpi(75), ScaleDpi(25));
    chkNeverAsk->setGeometry(ScaleDpi(20), ScaleDpi(89), ScaleDpi(237), ScaleDpi(17));
    setFixedSize(ScaleDpi(482), ScaleDpi(122));
    FitTextArea();

    tmrOk = new QTimer(this);
    tmrOk->setObjectName(QStringLiteral("tmrOk"));
    tmrOk->setInterval(countdownInterval);
    connect(tmrOk, &QTimer::timeout, this, &TVhMessageForm::tmrOkTimer);

    Translate();
    // What the designer's create handler did.
    WriteLog(QStringLiteral("Message Form Create"), true);
    setWindowTitle(QStringLiteral("Tickwell ") + GetProductVersion());
}

TVhMessageForm::~TVhMessageForm() = default;

void TVhMessageForm::Translate()
{
    TVhForm::Translate();
    OkCaption = LangText(15, QStringLiteral("OK"));
    btnCancel->setText(LangText(16, btnCancel->text()));
    chkNeverAsk->setText(LangText(178, QStringLiteral("Don't show again")));
    // Room for the translated text up to the OK button, centred on the buttons' row.
    const QSize hint = chkNeverAsk->sizeHint();
    const int w = qBound(ScaleDpi(237), hint.width(), btnOk->x() - chkNeverAsk->x() - ScaleDpi(4));
    const int h = qMax(ScaleDpi(17), hint.height());
    chkNeverAsk->setGeometry(chkNeverAsk->x(), btnOk->y() + (btnOk->height() - h) / 2, w, h);
}

void TVhMessageForm::FitTextArea()
{
    // The designed area holds four lines of an 8-point font. Fonts here are larger and CJK
    // glyphs come from taller fallback fonts, so the area grows to the text (at least four
    // lines, at most twelve) and the rows below it move down with it.
    const int lineSpacing = lblInfo->fontMetrics().lineSpacing();
    const int needed = qMax(lblInfo->heightForWidth(lblInfo->width()), 4 * lineSpacing) + ScaleDpi(4);
    const int height = qBound(ScaleDpi(52), needed, 12 * lineSpacing);
    const int shift = height - lblInfo->height();
    if (shift == 0)
        return;
    lblInfo->resize(lblInfo->width(), height);
    for (QWidget* row :
         {static_cast<QWidget*>(btnOk), static_cast<QWidget*>(btnCancel), static_cast<QWidget*>(chkNeverAsk)})
        row->move(row->x(), row->y() + shift);
    setFixedHeight(this->height() + shift);
}

void TVhMessageForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FitClientToButton(btnCancel, 13, 21);
    shpBottom->setGeometry(0, height() - ScaleDpi(50), width(), ScaleDpi(50));
}

void TVhMessageForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QPalette band = shpBottom->palette();
    band.setColor(QPalette::Button, palette().color(QPalette::Button));
    shpBottom->setPalette(band);
    QPalette text = lblInfo->palette();
    text.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    lblInfo->setPalette(text);
    KeepOnWorkArea(this);
    if (autoAnswer) {
        const TAnswer answer = autoAnswer;
        QTimer::singleShot(0, this, [this, answer] { answer(*this); });
    }
}

void TVhMessageForm::keyPressEvent(QKeyEvent* event)
{
    // Without Cancel, Escape is one more way to say OK.
    if (!withCancel_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TVhMessageForm::Execute(const QString& text, bool withCancel, const QString& key, int beepType, int icon,
                             QWidget* owner)
{
    Q_UNUSED(beepType); // the desktop has one bell for all kinds
    Countdown = 60;
    QStringList remembered = Settings::RememberedMessages.Read(AppIni);
    const QString messageKey = key.isEmpty() ? text : key;
    for (const QString& entry : std::as_const(remembered))
        if (entry.compare(messageKey, Qt::CaseInsensitive) == 0)
            return true;

    const int iconSize = ScaleDpi(32);
    imgInfo->setPixmap(style()->standardIcon(IconPixmap(icon), nullptr, this).pixmap(iconSize, iconSize));
    QApplication::beep();

    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    bool ownerOnTop = false;
    withCancel_ = withCancel;
    lblInfo->setText(CutToFourLines(text));
    FitTextArea();
    btnOk->setText(OkCaption);
    if (!withCancel) {
        btnOk->move(btnCancel->pos());
        btnCancel->hide();
    }
    if (ownerWindow && ownerWindow != this) {
        setParent(ownerWindow, windowFlags());
        const QRect o = ownerWindow->frameGeometry();
        // Not shown yet, the dialog has no frame of its own; the owner's tells its size.
        const QSize outer = size() + (o.size() - ownerWindow->size());
        move(o.x() + (o.width() - outer.width()) / 2, o.y() + (o.height() - outer.height()) / 2);
        // A stay-on-top owner would cover its own message.
        ownerOnTop = ownerWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (ownerOnTop)
            SetStayOnTop(ownerWindow, false);
    } else {
        CenterOnWorkArea(this);
    }

    tmrOk->setInterval(countdownInterval);
    tmrOk->start();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // A box that only tells leaves the other windows alone: a stopwatch's keys and the floating
    // window's buttons must not wait for someone to read it. A question waits for its answer.
    const int result = withCancel ? exec() : ExecModeless();
    tmrOk->stop();
    if (ownerOnTop)
        SetStayOnTop(ownerWindow, true);

    // Remembered whichever button closed the dialog.
    if (chkNeverAsk->isChecked() && AppIni) {
        try {
            remembered << messageKey;
            Settings::RememberedMessages.Write(AppIni, remembered);
        } catch (...) {
        }
    }
    return result == QDialog::Accepted;
}

int TVhMessageForm::ExecModeless()
{
    setWindowModality(Qt::NonModal);
    QPointer<TVhMessageForm> alive(this);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    loop.exec(QEventLoop::DialogExec);
    if (!alive)
        return QDialog::Rejected;
    // The program's exit ends the loop with the box still up.
    hide();
    return result();
}

void TVhMessageForm::tmrOkTimer()
{
    --Countdown;
    if (Countdown > 0) {
        btnOk->setText(OkCaption + QStringLiteral(" (") + QString::number(Countdown) + QLatin1Char(')'));
        return;
    }
    btnOk->setText(OkCaption);
    tmrOk->stop();
    done(QDialog::Accepted);
}

bool TVhMessageForm::Run(const QString& text, bool withCancel, const QString& key, int beepType, int icon,
                         QWidget* owner)
{
    auto form = std::make_unique<TVhMessageForm>();
    return form->Execute(text, withCancel, key, beepType, icon, owner);
}

void TVhMessageForm::SetAutoAnswer(TAnswer answer)
{
    autoAnswer = std::move(answer);
}

void TVhMessageForm::SetCountdownInterval(int ms)
{
    countdownInterval = ms > 0 ? ms : 1000;
}

void CloseMessageBoxes()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<TVhMessageForm*>(w); box && box->isVisible())
            box->close();
}

void ShowErrorMessage(const QString& text)
{
    TVhMessageForm::Run(text, false, {}, BeepHand, IconHand, QApplication::activeWindow());
}
