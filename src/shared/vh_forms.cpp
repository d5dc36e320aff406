#include "shared/vh_forms.h"

#include "core/accelerators.h"
#include "shared/vh_lib.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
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

void SetMenuAccelerators(QWidget* menuOrBar, bool automatic)
{
    QList<QAction*> items;
    for (QAction* a : menuOrBar->actions()) {
        if (!a->isSeparator() && !a->text().isEmpty())
            items.append(a);
    }
    // The marks set here are remembered, so that a language with its own marks finds the
    // captions no file of it sets (language names, time formats) without ours.
    static const char* const Marked = "automaticAccelerator";
    if (automatic) {
        QStringList captions;
        for (QAction* a : std::as_const(items))
            captions.append(a->text());
        const QStringList marked = AssignAccelerators(captions);
        for (qsizetype i = 0; i < items.size(); ++i) {
            items[i]->setText(marked[i]);
            items[i]->setProperty(Marked, marked[i]);
        }
    } else {
        for (QAction* a : std::as_const(items)) {
            if (a->text() == a->property(Marked).toString())
                a->setText(WithoutAccelerator(a->text()).replace(u'&', QStringLiteral("&&")));
            a->setProperty(Marked, QVariant());
        }
    }
    for (QAction* a : std::as_const(items)) {
        if (a->menu())
            SetMenuAccelerators(a->menu(), automatic);
    }
}
