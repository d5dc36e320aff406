#pragma once
// What may stand where a stored file belongs ("Data.ini"): none of these may be read without
// end, hold the program up or be written over. Each row puts its file at a path and gives the
// words the error names it with.
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

struct TSpecialFileCase {
    const char* name;
    std::function<bool(const QString& path)> make;
    const char* reason;
};

const std::vector<TSpecialFileCase>& SpecialFileCases();
std::string SpecialFileCaseName(const ::testing::TestParamInfo<TSpecialFileCase>& info);
void PrintTo(const TSpecialFileCase& c, std::ostream* os);
