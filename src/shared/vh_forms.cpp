#include "shared/vh_forms.h"

#include "shared/vh_lib.h"

#include <QAbstractButton>
#include <QWidget>

namespace {
QList<TVhForm*>& Registry()
{
    static QList<TVhForm*> forms;
    return forms;
}
} // namespace

TVhForm::TVhForm(QWidget* self) : self_(self)
{
    Registry().append(this);
}

TVhForm::~TVhForm()
{
    Registry().removeAll(this);
}

void TVhForm::Translate()
{
    // Nothing to do in the base: Qt chooses glyphs by script through font fallback, so a
    // window's font needs no character set for Chinese, Japanese or any other language.
}

void TVhForm::FitClientToButton(const QAbstractButton* button, int bottomMargin, int rightMargin)
{
    if (!button || !self_)
        return;
    const int height = button->y() + button->height() + ScaleDpi(bottomMargin);
    const int width = button->x() + button->width() + ScaleDpi(rightMargin);
    // A fixed-size dialog keeps its size fixed at the new value.
    const bool fixed = self_->minimumSize() == self_->maximumSize();
    if (height != self_->height()) {
        if (fixed)
            self_->setFixedHeight(height);
        else
            self_->resize(self_->width(), height);
    }
    if (width != self_->width()) {
        if (fixed)
            self_->setFixedWidth(width);
        else
            self_->resize(width, self_->height());
    }
}

QList<TVhForm*> TVhForm::OpenForms()
{
    return Registry();
}

void TranslateOpenForms()
{
    try {
        for (TVhForm* form : TVhForm::OpenForms()) {
            form->Translate();
            if (form->Form())
                form->Form()->update();
        }
    } catch (...) {
    }
}
