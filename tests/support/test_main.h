#pragma once
// The one test main, with what a group of tests needs around it: the application object and
// the time zone. Groups with the usual needs link tickwell_test_main (a QApplication on the
// offscreen platform) or tickwell_test_main_plain (no application object) and write none.
#include <QByteArray>
#include <QCoreApplication>
#include <functional>
#include <memory>

struct TTestMainOptions {
    enum class TApplicationKind { None, Core, Widgets };
    TApplicationKind application = TApplicationKind::Widgets;
    // Builds the application object instead (a subclass under test); argc must outlive it.
    std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)> makeApplication;
    // Set before anything reads the local time; empty keeps the machine's zone.
    QByteArray timeZone;
};

int RunTests(int argc, char** argv, const TTestMainOptions& options = {});
