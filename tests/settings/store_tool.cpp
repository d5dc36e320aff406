// Drives one settings store from standard input, one command a line, answering "ok" after
// each so that a test can interleave two processes:
//   set NAME VALUE     write a text
//   del NAME           delete a name (written with the next write)
//   churn N            forever: write Gen=g and G0..G(N-1)=g as one group, g = 1, 2, ...,
//                      answering "ok" after each group
//   quit
// A command the store refuses is answered "error" and the message instead.
#include "platform/file_store.h"
#include "settings/app_ini.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    TAppIni ini;
    ini.SetFileName(QString::fromLocal8Bit(argv[1]));
    QTextStream in(stdin);
    QTextStream out(stdout);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList words = line.split(QLatin1Char(' '));
        const QString& verb = words.value(0);
        if (verb == QLatin1String("set")) {
            try {
                ini.WriteString(words.value(1), words.mid(2).join(QLatin1Char(' ')));
            } catch (const EFileError& e) {
                out << "error" << e.what() << Qt::endl;
                continue;
            }
        } else if (verb == QLatin1String("del")) {
            ini.DeleteValue(words.value(1));
        } else if (verb == QLatin1String("churn")) {
            const int n = words.value(1).toInt();
            for (int g = 1;; ++g) {
                {
                    TAppIniUpdate group(ini);
                    ini.WriteInteger(QStringLiteral("Gen"), g);
                    for (int i = 0; i < n; ++i)
                        ini.WriteInteger(QStringLiteral("G") + QString::number(i), g);
                }
                out << "ok" << Qt::endl;
            }
        } else if (verb == QLatin1String("quit")) {
            break;
        }
        out << "ok" << Qt::endl;
    }
    return 0;
}
