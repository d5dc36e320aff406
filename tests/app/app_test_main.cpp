#include "app/application.h"
#include "support/test_main.h"

// The application object itself is under test here.
int main(int argc, char** argv)
{
    TTestMainOptions options;
    options.makeApplication = [](int& c, char** v) -> std::unique_ptr<QCoreApplication> {
        return std::make_unique<TApplication>(c, v);
    };
    return RunTests(argc, argv, options);
}
