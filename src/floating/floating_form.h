#pragma once
// The small always-on-top readout. It shows what the main window feeds it; it keeps no time.
#include <QLabel>
#include <QWidget>

class TFloatingForm : public QWidget {
    Q_OBJECT
public:
    explicit TFloatingForm(QWidget* parent = nullptr);
    QLabel* lblTime;
};
