// Results out and back in: clipboard, text file, load, printable page. The text and the page
// are built in core (results_text, results_page); this file gathers the values from the
// stopwatch and the controls and does the dialogs, files and desktop services.
#include "main/main_form.h"

#include "core/lap_chart.h"
#include "core/lap_csv.h"
#include "core/results_page.h"
#include "core/results_text.h"
#include "platform/clipboard.h"
#include "platform/file_store.h"
#include "platform/shell_open.h"
#include "settings/app_ini.h"
#include "shared/vh_consts.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"
#include "shared/vh_message.h"
#include "shared/vh_web.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>
#include <stdexcept>

namespace {
// The application's error path shows only messages that begin with a blank.
[[noreturn]] void RaiseUserError(const QString& text)
{
    throw std::runtime_error((QLatin1Char(' ') + text).toStdString());
}

// Far more than 100 000 laps; a bigger file is not a results file, and reading it whole
// could exhaust the memory.
constexpr qint64 MaxResultsFileSize = 64 * 1024 * 1024;

// "name" has no extension, "name.csv" and "name." have one, whatever the folders are called.
bool HasExtension(const QString& fileName)
{
    return QFileInfo(fileName).fileName().contains(QLatin1Char('.'));
}

// Replaced atomically by the file store, so a full disk or a crash never leaves a truncated
// file in place of an older one; what went wrong is worded for the user.
void SaveUserFile(const QString& fileName, const QByteArray& bytes)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    const QFileInfo info(fileName);
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        RaiseUserError(
            LangText(187, QStringLiteral("Cannot save \"%1\": it is read-only or not a file.")).arg(shown));
    try {
        // Nobody locks the user's files, and two copies may print at once.
        WriteFileAtomically(fileName, bytes, TTemporaryName::Unique);
    } catch (const EFileError& e) {
        RaiseUserError(LangText(188, QStringLiteral("Cannot save \"%1\": %2")).arg(shown, e.Reason()));
    }
}

QStringList ReadResultsFile(const QString& fileName)
{
    // Regular files only, without blocking, and only up to the cap.
    QByteArray bytes;
    if (!ReadWholeFile(fileName, bytes, MaxResultsFileSize))
        RaiseUserError(LangText(189, QStringLiteral("Cannot read \"%1\": it no longer exists."))
                           .arg(QDir::toNativeSeparators(fileName)));
    return SplitLines(DecodeResultsFile(bytes));
}

// "Text files (*.txt)|*.txt|All files (*.*)|*.*" as Qt's name filters.
QStringList QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList names;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        // Qt reads the pattern from the name; "*.*" would hide files without a dot.
        names << name.replace(QStringLiteral("(*.*)"), QStringLiteral("(*)"));
    }
    return names;
}

// The long time format without the zone name, which the desktop's own long time leaves out.
QString LongTimeText(const QLocale& locale, const QTime& time)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return locale.toString(time, format.trimmed());
}

// BeginBusy until the end of the scope, on every path.
class TBusyCursor {
public:
    TBusyCursor() { BeginBusy(false); }
    ~TBusyCursor() { EndBusy(false); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
} // namespace

void TMainForm::CreateExportActions()
{
    auto make = [this](const char* name, const QString& caption, const QKeySequence& key,
                       void (TMainForm::*handler)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(caption);
        a->setStatusTip(caption);
        a->setShortcut(key);
        a->setShortcutContext(Qt::ApplicationShortcut);
        connect(a, &QAction::triggered, this, handler);
        addAction(a);
        return a;
    };
    actCopy = make("actCopy", LangText(102, QStringLiteral("Copy to Clipboard")),
                   QKeySequence(Qt::CTRL | Qt::Key_C), &TMainForm::actCopyExecute);
    actSave = make("actSave", LangText(101, QStringLiteral("Save to File")),
                   QKeySequence(Qt::CTRL | Qt::Key_S), &TMainForm::actSaveExecute);
    actLoad = make("actLoad", LangText(103, QStringLiteral("Load from File")),
                   QKeySequence(Qt::CTRL | Qt::Key_O), &TMainForm::actLoadExecute);
    actPrint = make("actPrint", LangText(115, QStringLiteral("Print")), QKeySequence(Qt::CTRL | Qt::Key_P),
                    &TMainForm::actPrintExecute);
    TranslateExport();
}

void TMainForm::TranslateExport()
{
    const QString text = LangText(111, QStringLiteral("Text files")) + QStringLiteral(" (*.txt)|*.txt|");
    const QString all = LangText(110, QStringLiteral("All files")) + QStringLiteral(" (*.*)|*.*");
    // Spreadsheets are written, never read back: loading stays with the results text.
    sdText.Filter =
        text + LangText(196, QStringLiteral("Spreadsheet (CSV)")) + QStringLiteral(" (*.csv)|*.csv|") + all;
    odText.Filter = text + all;
}

void TMainForm::RunGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        aeMainException(e);
    }
}

void TMainForm::HandleActionError(const QString& message)
{
    if (!message.startsWith(QLatin1Char(' ')))
        return;
    const QString text = message.trimmed();
    if (ShowError)
        ShowError(text);
    else
        ShowErrorMessage(text);
}

QString TMainForm::RunFileDialog(const TFileDialogState& dialog, bool save)
{
    if (ChooseFile)
        return ChooseFile(dialog, save);
    QFileDialog box(this);
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Saving replaces a chosen file without asking, as the program always did.
    box.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Where the program's theme differs from the desktop's, the dialog is drawn in the program's.
    box.setOption(QFileDialog::DontUseNativeDialog, StyledDialogs);
    box.setNameFilters(QtNameFilters(dialog.Filter));
    // Until a file was saved or loaded, the dialogs start in the documents folder.
    box.setDirectory(dialog.InitialDir.isEmpty() ? DocumentsFolder() : dialog.InitialDir);
    if (save && !dialog.FileName.isEmpty())
        box.selectFile(QFileInfo(dialog.FileName).fileName());
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return {};
    chosenFilter_ = static_cast<int>(box.nameFilters().indexOf(box.selectedNameFilter()));
    return box.selectedFiles().constFirst();
}

QString TMainForm::FormatExportTime(double t) const
{
    return ::FormatExportTime(t, Watch.ShowDays, TimeSeparator);
}

void TMainForm::BuildResultsText()
{
    TResultsValues v;
    v.lapPrefix = LapPrefix;
    // After a reset the readouts show zero; so does the export, not the run before the reset.
    if (!Watch.IsClear) {
        v.lap = Watch.LapTime();
        v.total = Watch.Total();
        v.laps = Watch.Laps;
        v.showDays = Watch.ShowDays;
    }
    ResultLines = BuildResultsLines(v, TimeSeparator);
}

void TMainForm::actCopyExecute()
{
    BuildResultsText();
    CopyTextToClipboard(JoinResultsLines(ResultLines));
    ResultLines.clear();
}

// The handlers catch what their work raises, so an error reaches the user however the action
// is bound (menu, tool bar, shortcut).
void TMainForm::actSaveExecute()
{
    RunGuarded([this] { SaveResultsFile(); });
}

void TMainForm::SaveResultsFile()
{
    chosenFilter_ = 0;
    QString fileName = RunFileDialog(sdText, true);
    if (fileName.isEmpty())
        return;
    // The spreadsheet type is the save dialog's second; a name ending in ".csv" asks for it too.
    const bool csv = chosenFilter_ == 1 ||
                     QFileInfo(fileName).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0;
    if (!HasExtension(fileName))
        fileName += csv ? QStringLiteral(".csv") : QStringLiteral(".txt");
    sdText.FileName = fileName;
    if (csv) {
        SaveUserFile(fileName, EncodeLapCsv(BuildLapCsv(LapCsvValues())));
        sdText.InitialDir = QFileInfo(fileName).absolutePath();
        return;
    }
    BuildResultsText();
    // On failure ResultLines stays filled until the next operation, as after any failed save.
    SaveUserFile(fileName, EncodeResultsFile(ResultLines));
    sdText.InitialDir = QFileInfo(fileName).absolutePath();
    ResultLines.clear();
}

TLapCsvValues TMainForm::LapCsvValues() const
{
    TLapCsvValues v;
    v.lapPrefix = LapPrefix;
    // Recorded laps only, as the list shows them; the lap in progress is not one yet.
    v.laps = Watch.Laps;
    v.header =
        QStringList{LangText(204, QStringLiteral("Number")),   LangText(205, QStringLiteral("Name")),
                    LangText(206, QStringLiteral("Lap time")), LangText(207, QStringLiteral("Total time")),
                    LangText(208, QStringLiteral("Lap (s)")),  LangText(209, QStringLiteral("Total (s)"))};
    v.format = [this](double d) { return FormatElapsed(d); };
    return v;
}

void TMainForm::actLoadExecute()
{
    RunGuarded([this] { LoadResultsFile(); });
}

void TMainForm::LoadResultsFile()
{
    const QString fileName = RunFileDialog(odText, false);
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    const QStringList lines = ReadResultsFile(fileName);
    odText.InitialDir = QFileInfo(fileName).absolutePath();
    // Checked before the stopwatch is stopped and reset: the wrong file (a picture, an empty
    // file, text in another encoding) must not wipe the run.
    if (!ParseResultsLines(lines).readable)
        RaiseUserError(
            LangText(190,
                     QStringLiteral("\"%1\" holds no results: its first line has no lap time and total."))
                .arg(QDir::toNativeSeparators(fileName)));
    ResultLines = lines;
    LoadResultsText();
    ResultLines.clear();
}

void TMainForm::LoadResultsText()
{
    // One command from the stop to the last stamp: nothing runs in between.
    const TCommandSerializer::TScope command(Commands);
    // Pausing the refresh thread waits until it has let go, so the stamps set below stay.
    SetRunning(false);
    actResetExecute();
    if (ResultLines.isEmpty())
        return;
    if (!Watch.LoadResults(ParseResultsLines(ResultLines)))
        return;
    // The loaded results are a change: the run before them is no longer undone.
    DropUndo();

    LapsList.LapsLoaded();
    ShowReplacedLaps();
}

void TMainForm::actPrintExecute()
{
    RunGuarded([this] { WriteHtmlPage(); });
}

QString TMainForm::DocumentsFolder() const
{
    QString folder = AppIni ? AppIni->GetDocumentsFolder() : QString();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder;
}

QString TMainForm::HtmlPageFileName() const
{
    return QDir(DocumentsFolder()).filePath(QStringLiteral("tickwell.html"));
}

void TMainForm::WriteHtmlPage()
{
    TBusyCursor busy;
    TResultsPage page;
    page.title = QStringLiteral("Tickwell ") + GetProductVersion();
    page.stopwatchText = LangText(57, QStringLiteral("Stopwatch"));
    page.timeText = LangText(26, QStringLiteral("Time"));
    page.lapPrefix = LapPrefix;
    page.readout = lblTime->text();
    page.lapReadout = lblTimeLap->text();
    if (!Watch.Laps.isEmpty()) {
        page.laps.reserve(Watch.Laps.size());
        for (qsizetype k = 0; k < Watch.Laps.size(); ++k) {
            const double total = Watch.Laps[k];
            page.laps.append(
                {FormatElapsed(k > 0 ? total - Watch.Laps[k - 1] : total), FormatElapsed(total)});
        }
    }
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    page.printedAt = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                     LongTimeText(locale, now.time());
    // Worded now: NoticeText was made at start-up, before any language was loaded.
    page.notice = BuildNoticeText(QDate::currentDate().year());
    page.siteUrl = ProductSiteUrl();
    page.statistics = LapStatsText();
    page.chartSvg = BuildLapChartSvg(
        Watch.Laps,
        {LangText(203, QStringLiteral("Lap chart")), LangText(197, QStringLiteral("Fastest")),
         LangText(198, QStringLiteral("Slowest")), LangText(199, QStringLiteral("Average"))},
        [this](double d) { return FormatElapsed(d); });
    page.language = HtmlLanguageTag(VhLang ? VhLang->Code : QStringLiteral("en"));

    const QString fileName = HtmlPageFileName();
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        RaiseUserError(LangText(191, QStringLiteral("Cannot create the folder \"%1\"."))
                           .arg(QDir::toNativeSeparators(QFileInfo(fileName).absolutePath())));
    SaveUserFile(fileName, EncodeResultsPage(BuildResultsPage(page)));
    ShellOpenService().Open(QUrl::fromLocalFile(fileName));
}
