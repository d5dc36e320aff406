/*
 * Builds the table of special files that can stand where a regular file belongs, each row with a
 * maker for a path and the words its error is expected to hold.
 */
#include "support/special_files.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {
// Mode 0644 before the umask; returns false when the path already exists.
bool MakeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

// The target sits beside the link, so the test's folder holds both.
bool LinkTo(const QString& path, const std::function<bool(const QString&)>& makeTarget)
{
    // For example, Data.ini becomes a link to Data.ini.target in the same folder.
    const QString target = path + QStringLiteral(".target");
    return makeTarget(target) && QFile::link(target, path);
}
} // namespace

const std::vector<TSpecialFileCase>& SpecialFileCases()
{
    // Built once on the first call and kept for the whole run; the order of rows sets the order of
    // the parameterized cases.
    static const std::vector<TSpecialFileCase> cases{
        {"fifo", MakeFifo, "it is not a regular file"},
        {"link_to_dev_zero", [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); },
         "it is not a regular file"},
        {"folder", [](const QString& p) { return QDir().mkdir(p); }, "Is a directory"},
        {"link_to_fifo", [](const QString& p) { return LinkTo(p, MakeFifo); }, "it is not a regular file"},
        {"link_to_folder",
         [](const QString& p) { return LinkTo(p, [](const QString& t) { return QDir().mkdir(t); }); },
         "Is a directory"},
    };
    return cases;
}

std::string SpecialFileCaseName(const ::testing::TestParamInfo<TSpecialFileCase>& info)
{
    // The name becomes the googletest case suffix, so names must stay unique and made of letters,
    // digits and underscores.
    return info.param.name;
}

void PrintTo(const TSpecialFileCase& c, std::ostream* os)
{
    *os << c.name;
}
