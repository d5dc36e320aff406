#include "floating/floating_form.h"

#include <QVBoxLayout>

TFloatingForm::TFloatingForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TFloatingForm"));
    lblTime = new QLabel(this);
    lblTime->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(lblTime);
}
