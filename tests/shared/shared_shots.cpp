// Not a test: puts the shared pieces on screen for a few seconds so that a screenshot can be
// taken under Xvfb.
// Usage: shared_shots readout          the main window, readout at 300 pt and lap readout at 10 pt
//        shared_shots dialog [code]    the message dialog over the main window in a shipped language
#include "main/main_form.h"
#include "platform/sound.h"
#include "settings/app_ini.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"
#include "shared/vh_message.h"
#include "support/fakes/fake_clock.h"
#include "support/main_form_access.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("readout");
    TAppIni store;
    AppIni = &store;
    TNullSoundService sound;
    SetSoundService(&sound);
    TFakeClock clock;
    TMainForm main(clock);
    main.ApplySettings();
    main.move(0, 0);
    if (mode == "readout") {
        main.resize(1900, 1000);
        main.show();
        Access(main).actStartExecute();
        clock.AdvanceMs(754'380);
        Access(main).Watch().StampNow();
        Access(main).UpdateDisplay(false);
        Access(main).actLapExecute();
        clock.AdvanceMs(3'210);
        Access(main).Watch().StampNow();
        Access(main).UpdateDisplay(false);
        Access(main).actStopExecute();
        QFont big = Find<TReadoutLabel>(main, "lblTime")->font();
        big.setPointSize(300);
        Find<TReadoutLabel>(main, "lblTime")->setFont(big);
        QFont small = Find<TReadoutLabel>(main, "lblTimeLap")->font();
        small.setPointSize(10);
        Find<TReadoutLabel>(main, "lblTimeLap")->setFont(small);
        QTimer::singleShot(6000, &app, &QApplication::quit);
        return app.exec();
    }
    main.resize(720, 520);
    main.show();
    // The dialog in a language from the shipped files (Langs/ beside the program).
    const QString code = argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("en");
    SetLangsFolder(QStringLiteral(TICKWELL_LANGS_DIR));
    StartVhLanguages();
    VhLang->LoadLanguage(code);
    VhLang->ApplyLanguage();
    TVhMessageForm::SetAutoAnswer(
        [&app](TVhMessageForm&) { QTimer::singleShot(6000, &app, &QApplication::quit); });
    QTimer::singleShot(300, [&main, code] {
        const QString text =
            code == QLatin1String("cn")
                ? QStringLiteral("无法保存文件“结果."
                                 "txt”：磁盘已满。\n请释放一些空间后再试一次。\n第三行\n第四行\n第五行不显示")
            : code == QLatin1String("jp")
                ? QStringLiteral("ファイル「結果."
                                 "txt」を保存できません。ディスクがいっぱいです。\n空き容量を作ってからもう一"
                                 "度お試しください。\n三行目\n四行目\n五行目は表示されません")
                : QStringLiteral("Cannot save the file \"Results.txt\": the disk is full.\nFree some space "
                                 "and try again.\nThird line\nFourth line\nFifth line is not shown");
        TVhMessageForm::Run(text, true, {}, BeepHand, IconHand, &main);
    });
    const int result = app.exec();
    StopVhLanguages();
    return result;
}
