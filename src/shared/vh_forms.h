#pragma once
// TVhForm: what every window of the program shares. It keeps the list of open windows so
// that a language change can translate each of them, and sizes a dialog around a button.
// It is a mixin beside the Qt window class, so main windows and dialogs alike can use it;
// it does not translate anything by itself.
#include <QList>

class QAbstractButton;
class QWidget;

class TVhForm {
public:
    // self: the window this form is; registered until destruction.
    explicit TVhForm(QWidget* self);
    virtual ~TVhForm();
    TVhForm(const TVhForm&) = delete;
    TVhForm& operator=(const TVhForm&) = delete;

    // Sets the window's texts from the language tables. A window calls it once its controls
    // exist (a base constructor cannot reach the override), and TranslateOpenForms again
    // after every language change. Overrides call the base first.
    virtual void Translate();

    // Client height := button bottom + bottomMargin, width := button right + rightMargin,
    // margins given at 96 pixels per inch; each set only when it changes.
    void FitClientToButton(const QAbstractButton* button, int bottomMargin, int rightMargin);

    QWidget* Form() const { return self_; }

    // The windows alive now, oldest first.
    static QList<TVhForm*> OpenForms();

private:
    QWidget* self_;
};

// Accelerator letters on a menu bar's titles or a menu's items, and on every sub-menu's items,
// each unique within its own menu (automatic); otherwise the captions stay as the language
// wrote them, marks or none.
void SetMenuAccelerators(QWidget* menuOrBar, bool automatic);

// Translates and repaints every open window. An exception from one window ends the round and
// is swallowed, as a half-translated window is better than a failed language change.
void TranslateOpenForms();
