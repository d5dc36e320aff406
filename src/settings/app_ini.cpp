#include "settings/app_ini.h"

#include "core/paths.h"
#include "core/work_area_fit.h"
#include "platform/data_folder.h"
#include "platform/file_store.h"
#include "platform/program_folder.h"
#include "settings/ini_document.h"

#include <QDir>
#include <QHash>
#include <QLocale>
#include <QStandardPaths>
#include <QtDebug>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

TAppIni* AppIni = nullptr;

namespace {
const QString MainSection = QStringLiteral("Main");

std::function<void(const std::exception&)>& BackgroundHandler()
{
    static std::function<void(const std::exception&)> handler;
    return handler;
}
} // namespace

struct TAppIni::Impl {
    struct TChange {
        QString name;
        std::optional<QString> value; // none: deleted
    };

    QString fileName;
    TIniDocument doc;
    // This process's changes since the last write, in the order made. Replayed in order over
    // the file as another copy left it, they give what this process's own document holds.
    QList<TChange> changes;
    int updateDepth = 0;
    quint64 fileWrites = 0;
    // The file's bytes that doc was made from; while the file still holds them, a write
    // need not parse it again. Bytes, not dates: a file system's clock can be too coarse.
    QByteArray docBytes;
    QString loadError;
    std::optional<EFileError> loadFailure;
    int lockWaitMs = DefaultLockWaitMs;
    std::function<void()> onBusy;
    int strictDepth = 0;
    QString documentsFolder, soundsFolder, tempFolder;

    void Note(const QString& name, std::optional<QString> value)
    {
        changes.append(TChange{name, std::move(value)});
        // Writes that keep failing must not pile up: keep the last change of each name.
        if (changes.size() > 2 * (doc.ValueCount(MainSection) + 64))
            CompactChanges();
    }
    void CompactChanges()
    {
        QHash<QString, qsizetype> last;
        for (qsizetype i = 0; i < changes.size(); ++i)
            last.insert(changes[i].name.toCaseFolded(), i);
        QList<TChange> kept;
        for (qsizetype i = 0; i < changes.size(); ++i)
            if (last.value(changes[i].name.toCaseFolded()) == i)
                kept.append(changes[i]);
        changes = std::move(kept);
    }
    void ForgetChanges() { changes.clear(); }
    void Set(const QString& name, const QString& value)
    {
        doc.SetValue(MainSection, name, value);
        Note(name, value);
        if (updateDepth == 0)
            Flush();
    }
    QString LockName() const { return fileName + QStringLiteral(".lock"); }

    // Merges the changes into the file as it is on disk now and replaces it.
    void Flush()
    {
        if (fileName.isEmpty()) {
            ForgetChanges();
            return;
        }
        std::optional<TFileLock> lock;
        try {
            lock.emplace(LockName(), lockWaitMs);
        } catch (const ELockBusy&) {
            if (!onBusy || strictDepth > 0)
                throw;
            onBusy(); // the changes stay pending for the owner's next try
            return;
        }
        QByteArray bytes;
        const bool exists = ReadWholeFile(fileName, bytes);
        if (!exists || bytes == docBytes) {
            // No file, or the one doc was made from: doc holds all there is to keep.
            QByteArray written = doc.Serialize();
            WriteFileAtomically(fileName, written);
            docBytes = std::move(written);
        } else {
            TIniDocument merged = TIniDocument::Parse(TIniDocument::Decode(bytes));
            for (const TChange& c : std::as_const(changes)) {
                if (c.value)
                    merged.SetValue(MainSection, c.name, *c.value);
                else
                    merged.Remove(MainSection, c.name);
            }
            QByteArray written = merged.Serialize();
            WriteFileAtomically(fileName, written);
            // Reads now see the file as written, other copies' values included.
            doc = std::move(merged);
            docBytes = std::move(written);
        }
        ++fileWrites;
        ForgetChanges();
    }

    // A file in another encoding is written back as UTF-8 with a byte-order mark, line for
    // line, before anything reads it; a failure leaves it for the next write.
    void Load()
    {
        QByteArray bytes;
        docBytes.clear();
        loadError.clear();
        loadFailure.reset();
        bool read = false;
        try {
            if (!ReadWholeFile(fileName, bytes))
                return;
            read = true;
            bool utf8Bom = false;
            QString text = TIniDocument::Decode(bytes, &utf8Bom);
            if (!utf8Bom) {
                TFileLock lock(LockName(), lockWaitMs);
                // Another copy may have converted or rewritten it meanwhile.
                if (ReadWholeFile(fileName, bytes))
                    text = TIniDocument::Decode(bytes, &utf8Bom);
                if (!utf8Bom) {
                    QString lines = text;
                    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
                    if (!lines.isEmpty() && !lines.endsWith(QLatin1Char('\n')))
                        lines += QLatin1Char('\n');
                    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
                    bytes = QByteArray("\xEF\xBB\xBF") + lines.toUtf8();
                    WriteFileAtomically(fileName, bytes);
                }
            }
            doc = TIniDocument::Parse(text);
            docBytes = bytes;
        } catch (const EFileError& e) {
            // Start-up goes on with what could be read. Only a file that could not be read at
            // all is an error for the user (the window says it); a failed conversion is
            // retried by the next write.
            if (read) {
                qWarning("%s", e.what());
                doc = TIniDocument::Parse(TIniDocument::Decode(bytes));
            } else {
                loadError = QString::fromUtf8(e.what());
                loadFailure = e;
            }
        }
    }
};

TAppIni::TAppIni() : d(std::make_unique<Impl>()) {}

TAppIni::~TAppIni() = default;

void TAppIni::SetFileName(const QString& fileName)
{
    if (fileName == d->fileName)
        return;
    d->fileName = fileName;
    d->doc = TIniDocument();
    d->docBytes.clear();
    d->loadError.clear();
    d->loadFailure.reset();
    d->ForgetChanges();
    // An empty name would select the per-user registry store on the system this design came
    // from; that backend is not provided here, so the values then live in memory only.
    if (fileName.isEmpty())
        return;
    d->Load();
}

QString TAppIni::FileName() const
{
    return d->fileName;
}

QString TAppIni::LoadError() const
{
    return d->loadError;
}

const EFileError* TAppIni::LoadFailure() const
{
    return d->loadFailure ? &*d->loadFailure : nullptr;
}

void TAppIni::SetLockWait(int ms)
{
    d->lockWaitMs = std::max(ms, 0);
}

int TAppIni::LockWait() const
{
    return d->lockWaitMs;
}

bool TAppIni::HasPendingChanges() const
{
    return !d->changes.isEmpty();
}

void TAppIni::SetBusyWritesDeferred(std::function<void()> onBusy)
{
    d->onBusy = std::move(onBusy);
}

void TAppIni::WritePending()
{
    if (d->updateDepth == 0 && !d->changes.isEmpty())
        d->Flush();
}

TAppIniStrictWrites::TAppIniStrictWrites(TAppIni& ini) : ini_(ini)
{
    ++ini_.d->strictDepth;
}

TAppIniStrictWrites::~TAppIniStrictWrites()
{
    --ini_.d->strictDepth;
}

bool TAppIni::ValueExists(const QString& name) const
{
    return d->doc.Find(MainSection, name) != nullptr;
}

bool TAppIni::DeleteValue(const QString& name)
{
    d->doc.Remove(MainSection, name);
    d->Note(name, std::nullopt);
    return true;
}

int TAppIni::ValueCount() const
{
    return d->doc.ValueCount(MainSection);
}

// --- text forms

QString TAppIni::FloatToText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // "1e-05" becomes "1E-5": no plus sign, no leading zeros in the exponent.
        const int exponent = text.mid(e + 1).toInt();
        text = text.left(e) + QLatin1Char('E') + QString::number(exponent);
    }
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

bool TAppIni::TextToFloat(const QString& text, double& value)
{
    // Either separator reads, so a change of the locale loses no saved time.
    QString s = text;
    const QString localePoint = QLocale().decimalPoint();
    if (localePoint != QLatin1String(".") && localePoint != QLatin1String(","))
        s.replace(localePoint, QStringLiteral("."));
    if (s.contains(QLatin1Char(',')))
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    // Digits, one point, an optional exponent; nothing else (no blanks, no "inf").
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        ++i;
    qsizetype digits = 0;
    while (i < n && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
            ++i;
        const qsizetype start = i;
        while (i < n && s[i].unicode() >= '0' && s[i].unicode() <= '9')
            ++i;
        if (i == start)
            return false;
    }
    if (i != n)
        return false;
    // Checked to be plain ASCII above; from_chars is exact and much faster than toDouble.
    const QByteArray ascii = s.toLatin1();
    const char* first = ascii.constData();
    const char* last = first + ascii.size();
    if (*first == '+')
        ++first;
    double v = 0;
    const auto result = std::from_chars(first, last, v);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool TAppIni::TextToInteger(const QString& text, int& value)
{
    const qsizetype n = text.size();
    auto digit = [&](qsizetype i, int base) -> int {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (base == 16 && c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (base == 16 && c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    };
    if (n > 2 && text[0] == QLatin1Char('0') &&
        (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X'))) {
        // Up to eight hex digits: the 32 bits as they stand, so 0xFFFFFFFF is -1.
        if (n - 2 > 8)
            return false;
        quint32 v = 0;
        for (qsizetype i = 2; i < n; ++i) {
            const int dg = digit(i, 16);
            if (dg < 0)
                return false;
            v = v * 16 + static_cast<quint32>(dg);
        }
        value = static_cast<int>(v);
        return true;
    }
    qsizetype i = 0;
    const bool negative = n > 0 && text[0] == QLatin1Char('-');
    if (negative)
        ++i;
    if (i == n)
        return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        const int dg = digit(i, 10);
        if (dg < 0)
            return false;
        v = v * 10 + dg;
        if (v > static_cast<qint64>(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return false;
    value = static_cast<int>(v);
    return true;
}

// --- reads and writes

bool TAppIni::ReadBool(const QString& name, bool def) const
{
    const QString* text = d->doc.Find(MainSection, name);
    int v = 0;
    return text && TextToInteger(*text, v) ? v != 0 : def;
}

int TAppIni::ReadInteger(const QString& name, int def) const
{
    const QString* text = d->doc.Find(MainSection, name);
    int v = 0;
    return text && TextToInteger(*text, v) ? v : def;
}

double TAppIni::ReadFloat(const QString& name, double def) const
{
    const QString* text = d->doc.Find(MainSection, name);
    double v = 0;
    return text && TextToFloat(*text, v) ? v : def;
}

QString TAppIni::ReadString(const QString& name, const QString& def) const
{
    const QString* text = d->doc.Find(MainSection, name);
    return text ? *text : def;
}

void TAppIni::WriteBool(const QString& name, bool value)
{
    d->Set(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TAppIni::WriteInteger(const QString& name, int value)
{
    d->Set(name, QString::number(value));
}

void TAppIni::WriteFloat(const QString& name, double value)
{
    d->Set(name, FloatToText(value));
}

void TAppIni::WriteString(const QString& name, const QString& value)
{
    d->Set(name, value);
}

void TAppIni::ReadList(const QString& prefix, QStringList& list) const
{
    list.clear();
    const int count = std::clamp(ReadInteger(prefix + QStringLiteral("ListCount"), 0), 0, ValueCount());
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list << ReadString(prefix + QStringLiteral("List") + QString::number(i), QString());
}

void TAppIni::WriteList(const QString& prefix, const QStringList& list)
{
    TAppIniUpdate group(*this);
    WriteInteger(prefix + QStringLiteral("ListCount"), static_cast<int>(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i)
        WriteString(prefix + QStringLiteral("List") + QString::number(i), list[i]);
    for (qsizetype n = list.size();; ++n) {
        const QString name = prefix + QStringLiteral("List") + QString::number(n);
        if (!ValueExists(name))
            break;
        DeleteValue(name);
    }
}

// --- window placement

void TAppIni::WriteWindowPlacement(const QString& name, const TWindowPlacement& placement)
{
    try {
        TAppIniUpdate group(*this);
        if (placement.PositionKnown) {
            WriteInteger(name + QStringLiteral("Top"), placement.Rect.top());
            WriteInteger(name + QStringLiteral("Left"), placement.Rect.left());
        }
        WriteInteger(name + QStringLiteral("Height"), placement.Rect.height());
        WriteInteger(name + QStringLiteral("Width"), placement.Rect.width());
        WriteInteger(name + QStringLiteral("State"), placement.Maximized ? 1 : 0);
    } catch (const std::exception& e) {
        HandleBackgroundError(e);
    }
}

TWindowPlacement TAppIni::ReadWindowPlacement(const QString& name, const TWindowPlacement& current,
                                              const QList<QRect>& workAreas) const
{
    const QRect& r = current.Rect;
    const int top = ReadInteger(name + QStringLiteral("Top"), r.top());
    const int left = ReadInteger(name + QStringLiteral("Left"), r.left());
    const int height = ReadInteger(name + QStringLiteral("Height"), r.height());
    const int width = ReadInteger(name + QStringLiteral("Width"), r.width());
    return {PullOntoWorkAreas(left, top, width, height, workAreas),
            ReadInteger(name + QStringLiteral("State"), current.Maximized ? 1 : 0) != 0};
}

// --- groups

void TAppIni::BeginUpdate()
{
    ++d->updateDepth;
}

void TAppIni::EndUpdate()
{
    if (d->updateDepth > 0 && --d->updateDepth == 0 && !d->changes.isEmpty())
        d->Flush();
}

void TAppIni::EndUpdateWithoutWrite()
{
    if (d->updateDepth > 0)
        --d->updateDepth;
}

quint64 TAppIni::FileWrites() const
{
    return d->fileWrites;
}

// --- folders

void TAppIni::PrepareFolders(const QString& programFolder)
{
    const QString program = WithTrailingSlash(programFolder);
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    d->documentsFolder = WithTrailingSlash(documents);

    d->soundsFolder = FindDataFolder(QStringLiteral("Sounds"), program);

    QString temp = qEnvironmentVariable("TMP");
    if (temp.isEmpty())
        temp = qEnvironmentVariable("TEMP");
    // TMPDIR (or /tmp) is where this system keeps temporary files.
    if (temp.isEmpty() && QDir(QDir::tempPath()).exists())
        temp = QDir::tempPath();
    d->tempFolder = temp.isEmpty() ? d->documentsFolder : WithTrailingSlash(temp);
}

QString TAppIni::GetDocumentsFolder() const
{
    return d->documentsFolder;
}

QString TAppIni::GetSoundsFolder() const
{
    return d->soundsFolder;
}

QString TAppIni::GetTempFolder() const
{
    return d->tempFolder;
}

// --- the unit

void StartAppIniClass()
{
    AppIni = new TAppIni;
    AppIni->PrepareFolders(ProgramFolder());
    AppIni->SetFileName(DataFolder() + QStringLiteral("Data.ini"));
}

void StopAppIniClass()
{
    delete AppIni;
    AppIni = nullptr;
}

void SetBackgroundErrorHandler(std::function<void(const std::exception&)> handler)
{
    BackgroundHandler() = std::move(handler);
}

void HandleBackgroundError(const std::exception& error)
{
    if (BackgroundHandler())
        BackgroundHandler()(error);
    else
        qWarning("%s", error.what());
}
