/*
 * Checks that an exception thrown inside an event handler goes to the handler installed with
 * SetBackgroundErrorHandler, and that the event loop keeps delivering later events. Two
 * processEvents passes give both the posted event and the zero-delay timer a chance to run.
 */
#include "settings/app_ini.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
class TThrowingObject final : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error(" The disk is full.");
        return QObject::event(e);
    }
};

TEST(Application, AnErrorRaisedInAHandlerReachesTheErrorPathAndTheLoopGoesOn)
{
    QStringList seen;
    SetBackgroundErrorHandler([&seen](const std::exception& e) { seen << QString::fromUtf8(e.what()); });
    TThrowingObject thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    bool laterEventRan = false;
    QTimer::singleShot(0, [&laterEventRan] { laterEventRan = true; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Cleared before any ASSERT can return early, because the installed lambda holds a reference
    // to the local list.
    SetBackgroundErrorHandler(nullptr);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first(), QStringLiteral(" The disk is full."));
    EXPECT_TRUE(laterEventRan);
}
} // namespace
