// The main window's command surface: the number table put on every caption at a language
// switch, the menu bar's accelerators, the web actions' addresses, the online stopwatch's
// button and the developer's screenshot command. Offscreen, with a fresh store per test.
#include "core/date_time.h"
#include "floating/floating_form.h"
#include "main/main_form.h"
#include "main/screenshot_tour.h"
#include "platform/shell_open.h"
#include "platform/web_request.h"
#include "settings/app_ini.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"
#include "shared/vh_web.h"
#include "support/fakes/fake_shell_open.h"
#include "support/fakes/fake_web_request.h"
#include "support/main_form_access.h"
#include "support/main_form_fixture.h"
#include "support/printers.h"

#include <QAction>
#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// Every number of the window's table, translated as "T" + number ("%1" kept where it stands).
QString TestLanguage()
{
    // Each key is a number from the window's table. Number 1000 becomes the caption that Choose()
    // looks for in the language menu. The value of 1001 shows up as hlang=07 in the web addresses
    // test. Number 0163 gives the online stopwatch site, and that site is what makes
    // actOpenWebsite visible after a switch.
    QString text = QStringLiteral(";\n1000=Testisch\n1001=$07\n0163=https://uhr.example/\n");
    // Each id is zero-padded to four digits for the key but left bare in the value, so 64 yields
    // "0064=T64" and 1 yields "0001=T1".
    for (int id : {101, 103, 102, 177, 115, 64, 65, 67,  99,  104, 184, 123, 124, 1,   59,  105, 114,
                   108, 3,   125, 9,   12,  13, 57, 116, 186, 111, 110, 8,   193, 194, 195, 196})
        text += QStringLiteral("%1=T%2\n").arg(id, 4, 10, QLatin1Char('0')).arg(id);
    // These two keep "%1", so the form fills in a name after the number. The rows below therefore
    // expect "T166 " or "T42 " followed by that name.
    return text + QStringLiteral("0166=T166 %1\n0042=T42 %1\n");
}

// The caption is taken by value and every '&' is dropped, so accelerator marks added by the form
// never affect a comparison.
QString Plain(QString caption)
{
    return caption.remove(u'&');
}

// A language folder with the shipped English file (a switch back finds every number there),
// a test language and a Japanese one; the site and the web are fakes.
struct Menus : TMainFormFixture {
    // File-backed store with a "Langs" folder holding the generated de.txt, a minimal jp.txt and a
    // copy of the shipped en.txt. Because createInSetUp is false, each test calls CreateForm
    // itself and can first write or copy language files.
    Menus()
        : TMainFormFixture(
              {.store = TTestStore::File,
               .langsFolder = QStringLiteral("Langs"),
               .langFiles =
                   {{"de.txt", TestLanguage().toUtf8()},
                    {"jp.txt",
                     QStringLiteral(";\n1000=Nihongo\n1001=$11\n0099=ラップ\n0013=ファイル\n").toUtf8()}},
               .langCopies = {QStringLiteral(TICKWELL_LANGS_DIR "/en.txt")},
               .createInSetUp = false})
    {
    }
    // References into the fixture's surroundings: the temporary folder, the settings store and the
    // language object that the form uses.
    const QTemporaryDir& dir = around.Folder();
    TAppIni& ini = around.Store();
    TVhLang& lang = around.Lang();
    // Fakes that record opened addresses and queue outgoing requests. Tests read and answer them
    // directly.
    TFakeShellOpenService shell;
    TFakeWebRequestService web;

    void SetUp() override
    {
        // Installed before the base SetUp, so anything it builds already uses the fakes.
        SetShellOpenService(&shell);
        SetWebRequestService(&web);
        TMainFormFixture::SetUp();
    }
    void TearDown() override
    {
        // The form is destroyed first, while both services are still installed.
        form.reset();
        // Any request still queued is answered with an empty reply, so none is left waiting once
        // the service is removed.
        while (!web.Requests.isEmpty())
            web.Answer({});
        SetWebRequestService(nullptr);
        SetShellOpenService(nullptr);
        // EveryWebActionOpensItsAddress turns this global on; resetting it keeps it out of the
        // next test.
        IsStoreEdition = false;
        TMainFormFixture::TearDown();
    }
    // Writes into the fixture's language folder, replacing any file of that name. It must run
    // before CreateForm or BuildLangList so the new text is read.
    void WriteLang(const QString& name, const QString& text)
    {
        QFile f(dir.filePath(QStringLiteral("Langs/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // Triggers the language menu item whose caption, without '&', equals name. It fails the test
    // when no item carries that name.
    void Choose(const QString& name)
    {
        for (QAction* item : Find<QMenu>(*form, "miLanguage")->actions())
            if (Plain(item->text()) == name)
                return item->trigger();
        FAIL() << "no language item " << name.toStdString();
    }
    // Returns the addresses opened since the last call and clears the record, so each check sees
    // only what one trigger opened.
    QStringList Opened()
    {
        QStringList urls;
        for (const QUrl& u : shell.Opened)
            urls << u.toString();
        shell.Opened.clear();
        return urls;
    }
};

TEST_F(Menus, ALanguageSwitchPutsEveryNumberOfTheTableOnItsTargetAndBack)
{
    // Built here rather than in SetUp, as the fixture asks.
    CreateForm();
    TMainForm& f = *form;
    // target labels a failing row, read fetches the live text, and the two strings are the
    // expected English and Testisch values.
    struct Row {
        const char* target;
        std::function<QString()> read;
        QString english;
        QString translated;
    };
    // Captions without the menus' accelerator marks, which have a test of their own.
    auto action = [](QAction* a) { return [a] { return Plain(a->text()) + u'|' + a->toolTip(); }; };
    // For items whose tooltip equals their caption, e.g. "Save to File|Save to File".
    auto same = [](const QString& s) { return s + u'|' + s; };
    // The help caption carries the program's version in both languages.
    const QString version = GetAppVersion();
    // Each row is read three times: in English, after switching to Testisch, and after switching
    // back.
    const std::vector<Row> rows = {
        {"actSave", action(Find<QAction>(f, "actSave")), same("Save to File"), same("T101")},
        {"actLoad", action(Find<QAction>(f, "actLoad")), same("Load from File"), same("T103")},
        {"actCopy", action(Find<QAction>(f, "actCopy")), same("Copy to Clipboard"), same("T102")},
        {"actOpenWebsite", action(Find<QAction>(f, "actOpenWebsite")), same("Online Stopwatch"),
         same("T177")},
        {"actPrint", action(Find<QAction>(f, "actPrint")), same("Print"), same("T115")},
        {"actStart", action(Find<QAction>(f, "actStart")), same("Start"), same("T64")},
        {"actStop", action(Find<QAction>(f, "actStop")), same("Stop"), same("T65")},
        {"actReset", action(Find<QAction>(f, "actReset")), same("Reset"), same("T67")},
        {"actLap", action(Find<QAction>(f, "actLap")), same("Lap"), same("T99")},
        {"miOptions", [&] { return Plain(Find<QMenu>(f, "miOptions")->title()); }, "Options", "T104"},
        {"miTimeFormat", [&] { return Plain(Find<QMenu>(f, "miTimeFormat")->title()); }, "Time format",
         "T184"},
        {"actFullscreen", action(Find<QAction>(f, "actFullscreen")), same("Full Screen"), same("T123")},
        {"btnExitFullScreen hint", [&] { return Find<QPushButton>(f, "btnExitFullScreen")->toolTip(); },
         "Exit Full Screen", "T124"},
        {"tbAdd",
         [&] {
             // Caption and tooltip joined with '|', read from the toolbar button rather than its
             // action.
             return Find<QToolButton>(f, "tbAdd")->text() + u'|' + Find<QToolButton>(f, "tbAdd")->toolTip();
         },
         same("Add"), same("T1")},
        {"miStayOnTop", [&] { return Plain(Find<QAction>(f, "miStayOnTop")->text()); }, "Stay on top", "T59"},
        {"miLanguage", [&] { return Plain(Find<QMenu>(f, "miLanguage")->title()); }, "Language", "T105"},
        {"miMetronomeOn", [&] { return Plain(Find<QAction>(f, "miMetronomeOn")->text()); },
         "Turn on metronome (ticking every second)", "T114"},
        {"miShowFloatingWindow", [&] { return Plain(Find<QAction>(f, "miShowFloatingWindow")->text()); },
         "Show stopwatch in floating window", "T108"},
        {"actDelete", action(Find<QAction>(f, "actDelete")), same("Delete"), same("T3")},
        {"actUndo", action(Find<QAction>(f, "actUndo")), same("Undo"), same("T195")},
        {"miMarkLaps", [&] { return Plain(Find<QAction>(f, "miMarkLaps")->text()); },
         "Mark Fastest and Slowest Lap", "T193"},
        {"miShowLapChart", [&] { return Plain(Find<QAction>(f, "miShowLapChart")->text()); },
         "Show Lap Chart", "T194"},
        {"actChangeTheme", action(Find<QAction>(f, "actChangeTheme")), same("Night Mode"), same("T125")},
        {"actHomePage", action(Find<QAction>(f, "actHomePage")), same("Tickwell Home Page"),
         same("T166 Tickwell")},
        {"actBellrise", action(Find<QAction>(f, "actBellrise")), same("Bellrise Home Page"),
         same("T166 Bellrise")},
        {"tbBellrise keeps its name",
         [&] {
             // This button's caption stays the same in both languages; only its tooltip follows
             // number 166.
             return Find<QToolButton>(f, "tbBellrise")->text() + u'|' +
                    Find<QToolButton>(f, "tbBellrise")->toolTip();
         },
         "Bellrise|Bellrise Home Page", "Bellrise|T166 Bellrise"},
        {"tbHomePage hint", [&] { return Find<QToolButton>(f, "tbHomePage")->toolTip(); },
         "Tickwell Home Page", "T166 Tickwell"},
        {"actExit", action(Find<QAction>(f, "actExit")), same("Exit"), same("T9")},
        {"actHelp", action(Find<QAction>(f, "actHelp")), "Help: Tickwell Portable " + version + "|Help",
         "T12: Tickwell Portable " + version + "|T12"},
        {"miFile", [&] { return Plain(Find<QMenu>(f, "miFile")->title()); }, "File", "T13"},
        {"miStopwatch", [&] { return Plain(Find<QMenu>(f, "miStopwatch")->title()); }, "Stopwatch", "T57"},
        {"miHelps", [&] { return Plain(Find<QMenu>(f, "miHelps")->title()); }, "Help", "T12"},
        {"actAutostart caption", [&] { return Plain(Find<QAction>(f, "actAutostart")->text()); },
         "Run Tickwell at startup", "T42 Tickwell"},
        {"actDonate", action(Find<QAction>(f, "actDonate")), same("Donate"), same("T116")},
        {"actRate", action(Find<QAction>(f, "actRate")), same("Rate and review"), same("T186")},
        {"sdText filter", [&] { return Access(f).sdText().Filter; },
         "Text files (*.txt)|*.txt|Spreadsheet (CSV) (*.csv)|*.csv|All files (*.*)|*.*",
         "T111 (*.txt)|*.txt|T196 (*.csv)|*.csv|T110 (*.*)|*.*"},
        {"odText filter", [&] { return Access(f).odText().Filter; },
         "Text files (*.txt)|*.txt|All files (*.*)|*.*", "T111 (*.txt)|*.txt|T110 (*.*)|*.*"},
        {"LapPrefix", [&] { return Access(f).LapPrefix(); }, "Lap ", "T99 "},
        {"btnStart", [&] { return Find<QPushButton>(f, "btnStart")->text(); }, "Start", "T64"},
        {"floating pmiClose", [&] { return Plain(Access(f).FloatingForm()->pmiClose->text()); }, "Close",
         "T8"},
        {"floating btnFullscreen hint", [&] { return Access(f).FloatingForm()->btnFullscreen->toolTip(); },
         "Full Screen", "T123"},
    };
    // translated picks which expected column each reader is compared with.
    auto check = [&](bool translated) {
        for (const Row& r : rows)
            EXPECT_EQ(r.read(), translated ? r.translated : r.english) << r.target;
    };
    // English baseline before any switch.
    check(false);
    EXPECT_FALSE(Find<QAction>(f, "actOpenWebsite")->isVisible()) << "English names no online stopwatch site";
    // Every number in the table now comes from TestLanguage.
    Choose(QStringLiteral("Testisch"));
    check(true);
    EXPECT_TRUE(Find<QAction>(f, "actOpenWebsite")->isVisible())
        << "a site other than the maker's is offered at once";
    // The copied shipped en.txt holds every number, so every caption must return to its English
    // text.
    Choose(QStringLiteral("English"));
    check(false);
    EXPECT_FALSE(Find<QAction>(f, "actOpenWebsite")->isVisible());
}

// Object names in order, a separator as "-"; hidden items are listed too.
QStringList Names(const QList<QAction*>& actions, QToolBar* bar = nullptr)
{
    // A bar is passed only for toolbars, so actions there are named after the button widget that
    // shows them.
    QStringList names;
    for (QAction* a : actions) {
        // Separators are tested first, then submenus, then toolbar widgets; a plain action falls
        // through to its own object name.
        if (a->isSeparator())
            names << QStringLiteral("-");
        else if (a->menu())
            names << a->menu()->objectName();
        else if (QWidget* w = bar ? bar->widgetForAction(a) : nullptr)
            names << w->objectName();
        else
            names << a->objectName();
    }
    return names;
}

TEST_F(Menus, MenusAndToolBarHoldTheirItemsInOrder)
{
    CreateForm();
    // Top-level menus in their bar order.
    EXPECT_EQ(Names(form->menuBar()->actions()),
              (QStringList{"miFile", "miStopwatch", "miOptions", "miHelps"}));
    EXPECT_EQ(Names(Find<QMenu>(*form, "miFile")->actions()),
              (QStringList{"actCopy", "-", "actSave", "actLoad", "-", "actPrint", "-", "actExit"}));
    EXPECT_EQ(Names(Find<QMenu>(*form, "miStopwatch")->actions()),
              (QStringList{"actStart", "actStop", "-", "actLap", "actReset", "-", "actOpenWebsite", "-",
                           "actDelete", "actUndo"}));
    EXPECT_EQ(Names(Find<QMenu>(*form, "miOptions")->actions()),
              (QStringList{"miTimeFormat", "miMetronomeOn", "miShowFloatingWindow", "miMarkLaps",
                           "miShowLapChart", "-", "actAutostart", "actChangeTheme", "miStayOnTop",
                           "actFullscreen", "miGlobalShortcuts", "-", "miLanguage"}));
    // Shown only once the desktop says it offers global shortcuts; a window on no bus never is.
    EXPECT_FALSE(Find<QAction>(*form, "miGlobalShortcuts")->isVisible());
    EXPECT_EQ(Names(Find<QMenu>(*form, "miHelps")->actions()),
              (QStringList{"actHelp", "-", "actHomePage", "actBellrise", "-", "actRate", "actDonate"}));
    // The context menu holds only Delete.
    EXPECT_EQ(Names(Find<QMenu>(*form, "pmMain")->actions()), QStringList{"actDelete"});
    // The toolbar is passed so its entries report button names such as "tbCopy" instead of action
    // names.
    EXPECT_EQ(Names(Find<QToolBar>(*form, "tbrMain")->actions(), Find<QToolBar>(*form, "tbrMain")),
              (QStringList{"tbCopy", "tbSave", "tbOpenWebsite", "tbPrint", "-", "tbChangeTheme", "-",
                           "tbFullscreen", "-", "tbAdd", "-", "tbHomePage", "tbDonate", "tbRate", "tbHelp",
                           "-", "tbBellrise"}));
    // Text buttons show their caption beside the picture; the others only the picture.
    for (QToolButton* b : {Find<QToolButton>(*form, "tbCopy"), Find<QToolButton>(*form, "tbSave"),
                           Find<QToolButton>(*form, "tbOpenWebsite"), Find<QToolButton>(*form, "tbPrint"),
                           Find<QToolButton>(*form, "tbBellrise")})
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << b->objectName().toStdString();
    for (QToolButton* b :
         {Find<QToolButton>(*form, "tbChangeTheme"), Find<QToolButton>(*form, "tbFullscreen"),
          Find<QToolButton>(*form, "tbHomePage"), Find<QToolButton>(*form, "tbDonate"),
          Find<QToolButton>(*form, "tbRate"), Find<QToolButton>(*form, "tbHelp")})
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly) << b->objectName().toStdString();
    // These actions must each carry an icon, since toolbar buttons and menu items show it.
    for (QAction* a : {Find<QAction>(*form, "actExit"), Find<QAction>(*form, "actOpenWebsite"),
                       Find<QAction>(*form, "actHomePage"), Find<QAction>(*form, "actDonate"),
                       Find<QAction>(*form, "actRate"), Find<QAction>(*form, "actBellrise"),
                       Find<QAction>(*form, "actCopy"), Find<QAction>(*form, "actSave"),
                       Find<QAction>(*form, "actLoad"), Find<QAction>(*form, "actPrint")})
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
}

TEST_F(Menus, ALanguageWithoutWordSpacesPutsTheLapNumberRightAfterTheWord)
{
    CreateForm();
    // jp.txt sets number 0099 to a word with no trailing space.
    Choose(QStringLiteral("Nihongo"));
    // Unlike English "Lap ", the prefix has no space.
    EXPECT_EQ(Access(*form).LapPrefix(), QStringLiteral("ラップ"));
    // Start, one lap after 1000, then 500 more before building. That gives one finished lap and
    // the one still running.
    Access(*form).actStartExecute();
    Pass(1000);
    Access(*form).actLapExecute();
    Pass(500);
    Access(*form).BuildResultsText();
    // Lines are newest first: the running lap 2 comes before lap 1, each as prefix, number, then a
    // tab.
    ASSERT_EQ(Access(*form).ResultLines().size(), 2);
    EXPECT_TRUE(Access(*form).ResultLines()[0].startsWith(QStringLiteral("ラップ2\t")))
        << Access(*form).ResultLines()[0].toStdString();
    EXPECT_TRUE(Access(*form).ResultLines()[1].startsWith(QStringLiteral("ラップ1\t")))
        << Access(*form).ResultLines()[1].toStdString();
}

TEST_F(Menus, TheMenuBarGetsAcceleratorsUnlessTheLanguageMarksItsOwn)
{
    CreateForm();
    // Raw titles, with '&' kept, for the four menu bar entries.
    auto titles = [&] {
        QStringList t;
        for (QMenu* m : {Find<QMenu>(*form, "miFile"), Find<QMenu>(*form, "miStopwatch"),
                         Find<QMenu>(*form, "miOptions"), Find<QMenu>(*form, "miHelps")})
            t << m->title();
        return t;
    };
    // English: each title takes its first letter.
    EXPECT_EQ(titles(), (QStringList{"&File", "&Stopwatch", "&Options", "&Help"}));
    Choose(QStringLiteral("Nihongo")); // Japanese: no automatic marks
    // jp.txt only translates "File"; the titles it leaves in English also get no marks while
    // Japanese is chosen.
    EXPECT_EQ(titles(), (QStringList{"ファイル", "Stopwatch", "Options", "Help"}));
    Choose(QStringLiteral("Testisch")); // every title begins with T: each takes the next free sign
    // Traced: T13 takes T; T57 cannot, so it takes 5; T104 takes 1; T12 finds T and 1 taken and
    // takes 2.
    EXPECT_EQ(titles(), (QStringList{"&T13", "T&57", "T&104", "T1&2"}));
}

// Each menu's marks, its items' letters after "&", in order ("" for an item without one).
QStringList Marks(const QMenu* menu)
{
    // One entry per non-separator item, in menu order, so positions match the menu's items.
    QStringList marks;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        const QString t = a->text();
        qsizetype at = -1;
        // Stops one short of the end, so a trailing '&' marks nothing. An "&&" pair is an escaped
        // ampersand and is skipped by the extra ++i.
        for (qsizetype i = 0; i + 1 < t.size(); ++i) {
            if (t[i] == u'&' && t[i + 1] != u'&') {
                // The letter after the first single '&': "Sa&ve" gives "v", while "A&&B" gives
                // nothing.
                at = i + 1;
                break;
            }
            if (t[i] == u'&')
                ++i;
        }
        // Lowercased, so "S" and "s" count as the same letter.
        marks << (at < 0 ? QString() : t.mid(at, 1).toLower());
    }
    return marks;
}

TEST_F(Menus, EveryMenuItemGetsALetterOfItsOwnUnlessTheLanguageMarksItsOwn)
{
    CreateForm();
    const char* menus[] = {"miFile", "miStopwatch", "miOptions", "miLanguage", "miHelps", "pmMain"};
    for (const char* name : menus) {
        // Hidden items are included, so they must also take part in the letter sharing.
        const QStringList marks = Marks(Find<QMenu>(*form, name));
        QStringList given = marks;
        given.removeAll(QString());
        // No entry may be empty; every item must carry a mark.
        EXPECT_EQ(given.size(), marks.size()) << name << ": " << marks.join(u',').toStdString();
        // Within one menu the letters must differ.
        EXPECT_EQ(QSet<QString>(given.begin(), given.end()).size(), given.size())
            << name << ": " << marks.join(u',').toStdString();
    }
    // Start s, Stop t (s is taken), Lap l, Reset r, the hidden online stopwatch item o, Delete d,
    // Undo u.
    EXPECT_EQ(Marks(Find<QMenu>(*form, "miStopwatch")), (QStringList{"s", "t", "l", "r", "o", "d", "u"}));
    // The captions elsewhere stay plain.
    EXPECT_EQ(Find<QPushButton>(*form, "btnStart")->text(), QStringLiteral("Start"));
    // The lap prefix is a plain caption too and takes no '&'.
    EXPECT_EQ(Access(*form).LapPrefix(), QStringLiteral("Lap "));

    Choose(QStringLiteral("Nihongo")); // Japanese writes its own marks, and has none here
    for (const char* name : menus) {
        const QStringList marks = Marks(Find<QMenu>(*form, name));
        EXPECT_TRUE(std::all_of(marks.begin(), marks.end(), [](const QString& m) { return m.isEmpty(); }))
            << name << ": " << marks.join(u',').toStdString();
    }
}

TEST_F(Menus, CtrlQEndsTheProgramAsExitDoes)
{
    CreateForm();
    QAction* exit = Find<QAction>(*form, "actExit");
    // The platform's standard Quit key is bound to Exit.
    EXPECT_EQ(exit->shortcut(), QKeySequence(QKeySequence::Quit));
    exit->trigger();
    // Triggering the action, as the shortcut would, starts the program's shutdown.
    EXPECT_TRUE(form->IsTerminating());
}

TEST_F(Menus, TheLanguageMenuIsInTheOrderOfTheLanguagesOwnNames)
{
    // Every shipped file: "Dansk" comes before "Deutsch", "Suomi" after "Español".
    for (const QFileInfo& file : QDir(QStringLiteral(TICKWELL_LANGS_DIR)).entryInfoList({"*.txt"})) {
        const QString to = dir.filePath(QStringLiteral("Langs/") + file.fileName());
        // QFile::copy does not overwrite an existing file, so the fixture's files of the same name
        // are removed first.
        QFile::remove(to); // the fixture's own German and Japanese
        ASSERT_TRUE(QFile::copy(file.filePath(), to));
    }
    // Rescans the folder so the form's language menu lists every shipped file.
    BuildLangList();
    CreateForm();
    // Put in order when first opened.
    QMenu* menu = Find<QMenu>(*form, "miLanguage");
    // Opening the menu is what sorts it, so it is popped up before its items are read.
    menu->popup(QPoint(0, 0));
    QStringList names;
    for (const QAction* item : menu->actions())
        names << Plain(item->text());
    menu->hide();
    // The shipped folder holds at least 23 languages.
    ASSERT_GE(names.size(), 23);
    // Compared with an English collator rather than by raw code points, so accented captions take
    // their alphabetical place.
    QCollator collator(QLocale(QLocale::English));
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    EXPECT_EQ(names, sorted);
    EXPECT_LT(names.indexOf(QStringLiteral("Dansk")), names.indexOf(QStringLiteral("Deutsch")));
    EXPECT_GT(names.indexOf(QStringLiteral("Suomi")), names.indexOf(QStringLiteral("Español")));
}

TEST_F(Menus, EveryWebActionOpensItsAddress)
{
    CreateForm();
    // Base address of the product site; the other addresses in the table are built on it.
    const QString site = ProductSiteUrl();
    struct Row {
        QAction* action;
        QString english;
        QString germanFromStore;
    };
    // Each action with the address it opens in English, and after Testisch is chosen in the store
    // edition. Rate opens the same review address both times.
    const Row rows[] = {
        {Find<QAction>(*form, "actHomePage"), site, site + "?hlang=07&app"},
        {Find<QAction>(*form, "actHelp"), site + "online/", site + "online/?hlang=07&app"},
        {Find<QAction>(*form, "actDonate"), site + "donate/", site + "donate/?hlang=07&app"},
        {Find<QAction>(*form, "actBellrise"), SiblingSiteUrl("advanced-stopwatch/"),
         SiblingSiteUrl("advanced-stopwatch/?hlang=07&app")},
        {Find<QAction>(*form, "actRate"), StoreReviewUrl(), StoreReviewUrl()},
    };
    // Each trigger must open exactly one address; Opened() clears the record between rows.
    for (const Row& r : rows) {
        r.action->trigger();
        EXPECT_EQ(Opened(), QStringList{r.english}) << r.action->objectName().toStdString();
    }
    Choose(QStringLiteral("Testisch"));
    // Store edition together with Testisch appends "?hlang=07&app" to the sites' addresses.
    IsStoreEdition = true;
    for (const Row& r : rows) {
        r.action->trigger();
        EXPECT_EQ(Opened(), QStringList{r.germanFromStore}) << r.action->objectName().toStdString();
    }
}

TEST_F(Menus, TheOnlineStopwatchContinuesFromTheWindowsState)
{
    CreateForm();
    Choose(QStringLiteral("Testisch"));
    // The site from number 0163 of TestLanguage with "stopwatch/" appended.
    const QString base = QStringLiteral("https://uhr.example/stopwatch/");
    Find<QAction>(*form, "actOpenWebsite")->trigger();
    // A reset watch sends enabled=0 and msec=0, plus the current time format (1) and theme (0).
    EXPECT_EQ(Opened(), QStringList{base + "#enabled=0&msec=0&format=1&theme=0"}) << "reset";

    // Laps are taken at 125 and at 500 (125 + 375). "laps=125.500" lists these elapsed times,
    // joined by dots.
    Access(*form).actStartExecute();
    Pass(125);
    Access(*form).actLapExecute();
    Pass(375);
    Access(*form).actLapExecute();
    Pass(375);
    Find<QAction>(*form, "actOpenWebsite")->trigger();
    // While running, the address carries the start moment in ISO form instead of an elapsed time.
    const QString start = DateTimeToIso(LocalFromUtcStamp(Access(*form).Watch().StartStamp));
    EXPECT_EQ(Opened(), QStringList{base + "#start=" + start + "&laps=125.500&format=1&theme=0"})
        << "running";

    // Stopped after a further 375, so msec is 125 + 375 + 375 = 875. Format 3 and the dark theme
    // then change format and theme in the address.
    Access(*form).actStopExecute();
    Find<QAction>(*form, "miTimeFormat3")->trigger();
    Access(*form).SetLightTheme(false);
    Find<QAction>(*form, "actOpenWebsite")->trigger();
    EXPECT_EQ(Opened(), QStringList{base + "#enabled=0&msec=875&laps=125.500&format=3&theme=1"}) << "stopped";
    // Back to the light theme so the form ends as it began.
    Access(*form).SetLightTheme(true);
}

TEST_F(Menus, TheMakersSiteIsAskedInTheBackgroundAndItsYesShowsTheButton)
{
    // Replaces the copied English file with one whose 0163 site is on OnlineClockDomain.
    WriteLang(QStringLiteral("en.txt"), QStringLiteral(";\n1000=English\n1001=$09\n0163=https://") +
                                            OnlineClockDomain() + QStringLiteral("/\n"));
    CreateForm();
    // Hidden until the background check answers.
    EXPECT_FALSE(Find<QAction>(*form, "actOpenWebsite")->isVisible());
    // Exactly one check is sent, to the domain's "/check-btn/" path.
    ASSERT_EQ(web.Requests.size(), 1);
    EXPECT_EQ(web.Requests[0].Url.toString(), "https://" + OnlineClockDomain() + "/check-btn/");
    // Answer removes the request from the queue and delivers the reply. A "yes" shows the item and
    // records true under "TMainFormInfo".
    web.Answer(QStringLiteral("yes"));
    EXPECT_TRUE(Find<QAction>(*form, "actOpenWebsite")->isVisible());
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("TMainFormInfo"), false));
    // Japanese inherits the maker's site from English but is not offered it; English is again,
    // from the cache.
    Choose(QStringLiteral("Nihongo"));
    EXPECT_FALSE(Find<QAction>(*form, "actOpenWebsite")->isVisible());
    Choose(QStringLiteral("English"));
    // Shown again from the stored answer, and no new request is sent.
    EXPECT_TRUE(Find<QAction>(*form, "actOpenWebsite")->isVisible());
    EXPECT_TRUE(web.Requests.isEmpty());
}

TEST_F(Menus, WithoutTheScreenshotFolderTheCommandDoesNothing)
{
    const QByteArray home = qgetenv("HOME");
    // HOME points at the empty temporary folder, so the folder the command looks for is not there.
    qputenv("HOME", dir.path().toUtf8());
    CreateForm();
    Find<QAction>(*form, "actCreateScreenshots")->trigger();
    // Restored right after the trigger, before any expectation is checked.
    qputenv("HOME", home);
    // No beep, no picture and no folder created.
    EXPECT_TRUE(sound.beeps.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.png"}, QDir::Files).isEmpty());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("Ravelin"))).exists());
}

TEST_F(Menus, TheScreenshotTourTakesThreePicturesPerLanguageAndEndsInEnglishAndLight)
{
    // Uses the shipped folder directly, so the tour sees every real language.
    SetLangsFolder(QStringLiteral(TICKWELL_LANGS_DIR));
    BuildLangList();
    CreateForm();
    const QString folder = dir.filePath(QStringLiteral("shots/"));
    QDir().mkpath(folder);
    // The tour drives the main and floating windows and switches themes through the form. With
    // SettleMs 0 it waits no time between pictures.
    TScreenshotTour tour;
    tour.MainWindow = form.get();
    tour.FloatingWindow = Access(*form).FloatingForm();
    tour.SetLightTheme = [this](bool light) { Access(*form).SetLightTheme(light); };
    tour.Folder = folder;
    tour.SettleMs = 0;
    // Shown before the tour starts its pictures.
    form->show();
    ASSERT_TRUE(CreateScreenshots(tour));

    QStringList expected;
    // Three file names per language code, each built from that code's suffix.
    for (const QString& code : ScreenshotLanguageCodes())
        for (const char* name : {"stopwatch%1.png", "stopwatch%1-dark.png", "floating%1.png"})
            expected << QString::fromLatin1(name).arg(ScreenshotSuffix(code));
    expected.sort();
    // 23 codes times 3 pictures.
    EXPECT_EQ(expected.size(), 69);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
    // One code's suffix is empty, which gives the plain "stopwatch.png".
    EXPECT_TRUE(expected.contains("stopwatch.png") && expected.contains("floating-nl.png") &&
                expected.contains("stopwatch-br-dark.png") && expected.contains("stopwatch-kr.png"));
    // Night pictures are darker than light ones.
    const QImage light(folder + "stopwatch-de.png");
    const QImage night(folder + "stopwatch-de-dark.png");
    ASSERT_FALSE(light.isNull());
    ASSERT_FALSE(night.isNull());
    // Grey level of the centre pixel, compared between the light and night pictures.
    auto centre = [](const QImage& i) { return qGray(i.pixel(i.width() / 2, i.height() / 2)); };
    EXPECT_GT(centre(light), centre(night));

    // Exactly these three beeps, in this order.
    EXPECT_EQ(sound.beeps, (QList<QPair<int, int>>{{600, 500}, {440, 500}, {300, 500}}));
    // After the tour the form is back in English with the light theme, and the floating window is
    // hidden.
    EXPECT_EQ(lang.Code, QStringLiteral("en"));
    EXPECT_EQ(Plain(Find<QAction>(*form, "actStart")->text()), QStringLiteral("Start"));
    EXPECT_TRUE(Access(*form).IsLightTheme());
    EXPECT_FALSE(Access(*form).FloatingForm()->isVisible()) << "hidden again as it was";
    // The tour's theme switches are not written to the store.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("LightTheme")));
}
} // namespace
namespace {
// Every shipped language at a few widths: the tool bar sheds its captions before a button would
// go behind the bar's overflow arrow.
TEST_F(Menus, NoLanguageSendsAToolButtonIntoTheOverflow)
{
    // Uses the real shipped files for every language the tour knows.
    SetLangsFolder(QStringLiteral(TICKWELL_LANGS_DIR));
    BuildLangList();
    CreateForm();
    form->show();
    // Layout and overflow only happen once the window is actually shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (const QString& code : ScreenshotLanguageCodes()) {
        // Loaded and applied directly, without going through the language menu.
        lang.LoadLanguage(code);
        lang.ApplyLanguage();
        for (int width : {420, 560, 640, 704, 760, 900}) {
            form->resize(width, form->height());
            // Posted resize and layout events are run so the toolbar has settled before it is
            // inspected.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            for (QAction* a : Find<QToolBar>(*form, "tbrMain")->actions()) {
                // Hidden actions, such as the online stopwatch one, have no button to show. Every
                // visible one must keep its button on the bar, not behind the overflow arrow.
                if (a->isVisible()) {
                    EXPECT_TRUE(Find<QToolBar>(*form, "tbrMain")->widgetForAction(a)->isVisible())
                        << code.toStdString() << " at " << width << ": "
                        << Find<QToolBar>(*form, "tbrMain")->widgetForAction(a)->objectName().toStdString();
                }
            }
        }
    }
}

// The item that starts the program at log-on, and its hint, read for this desktop in every
// shipped language.
TEST_F(Menus, TheAutostartItemAndItsHintNameNoOtherSystem)
{
    // Same setup as the overflow test: the shipped files, with the form built after them.
    SetLangsFolder(QStringLiteral(TICKWELL_LANGS_DIR));
    BuildLangList();
    CreateForm();
    const QAction* autostart = Find<QAction>(*form, "actAutostart");
    for (const QString& code : ScreenshotLanguageCodes()) {
        lang.LoadLanguage(code);
        lang.ApplyLanguage();
        // The caption must name the program and not "Windows".
        EXPECT_TRUE(Plain(autostart->text()).contains(QStringLiteral("Tickwell"))) << code.toStdString();
        EXPECT_FALSE(Plain(autostart->text()).contains(QStringLiteral("Windows"))) << code.toStdString();
        // The hint must read the same as the caption once '&' is removed.
        EXPECT_EQ(autostart->toolTip(), Plain(autostart->text())) << code.toStdString();
    }
}
} // namespace

namespace {
// What a save that fails at the end costs, said in the language switched to, from the real files.
struct TLossCase {
    // Test name, language code, whether the watch is started and whether a lap is taken, then the
    // expected sentence with %1 for the time.
    const char* name;
    const char* code;
    bool start;
    bool lap;
    const char* said;
};
// Failure messages show the case by its name instead of its raw bytes.
void PrintTo(const TLossCase& c, std::ostream* os)
{
    *os << c.name;
}

// Real en, de and fr files in the default store. The test body uses the form without calling
// CreateForm, so this setup builds it in SetUp.
struct LossText : TMainFormFixture, ::testing::WithParamInterface<TLossCase> {
    LossText()
        : TMainFormFixture({.langsFolder = QStringLiteral("Langs"),
                            .langCopies = {QStringLiteral(TICKWELL_LANGS_DIR "/en.txt"),
                                           QStringLiteral(TICKWELL_LANGS_DIR "/de.txt"),
                                           QStringLiteral(TICKWELL_LANGS_DIR "/fr.txt")}})
    {
    }
};

TEST_P(LossText, IsSaidInTheChosenLanguage)
{
    const TLossCase& c = GetParam();
    // Loaded directly, without the language menu.
    ASSERT_TRUE(around.Lang().LoadLanguage(QString::fromLatin1(c.code)));
    around.Lang().ApplyLanguage();
    if (c.start)
        Access(*form).actStartExecute();
    if (c.lap)
        Access(*form).actLapExecute();
    // No time passes after the start, so the start time is the clock's current time shown as local
    // HH:mm:ss.
    const QString since = QDateTime::fromMSecsSinceEpoch(MSecsSinceEpochFromStamp(clock.Now()))
                              .toLocalTime()
                              .toString(QStringLiteral("HH:mm:ss"));
    // Taking a lap switches the sentence from losing changes to losing laps.
    EXPECT_EQ(Access(*form).LossAfterFailedSave(), QString::fromUtf8(c.said).arg(since));
}

// The fourth argument names each instance after its case, e.g. "de_laps".
INSTANTIATE_TEST_SUITE_P(
    Languages, LossText,
    ::testing::Values(TLossCase{"de_start", "de", true, false, "die Änderungen seit %1 sind verloren"},
                      TLossCase{"de_laps", "de", true, true, "die Runden seit %1 sind verloren"},
                      TLossCase{"fr_start", "fr", true, false, "les modifications depuis %1 sont perdues"},
                      TLossCase{"fr_laps", "fr", true, true, "les tours depuis %1 sont perdus"}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
