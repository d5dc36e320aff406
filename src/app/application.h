#pragma once
// The application object. What a handler on the main thread raises ends here instead of
// ending the process: it goes to the error path, which shows it to the user only when its
// message begins with a blank.
#include <QApplication>

class TApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};
