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
#include <QMetaObject>
#include <QObject>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QVarLengthArray>
#include <QtDebug>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <vector>

TAppIni* AppIni = nullptr;

namespace {
const QString MainSection = QStringLiteral("Main");
const QByteArray MainSectionUtf8 = QByteArrayLiteral("Main");

// Numbers written as prefix + index (WriteFloatRange), kept as numbers until the writing
// thread formats them: a save that renames a million laps costs its caller a copy, no texts.
struct TFloatRange {
    QString prefix;
    int first = 0;
    QList<double> values;
    QString point;
    QString Name(qsizetype i) const { return prefix + QString::number(first + i); }
    QString Text(qsizetype i) const { return TAppIni::FloatToText(values[i], point); }
};

// Changes in the order made, kept as one UTF-8 text: a save of a million laps hands over a few
// blocks, not millions of small ones that the window's thread would later have to tidy away.
class TChangeList {
public:
    struct TChange {
        QByteArrayView name;
        std::optional<QByteArrayView> value; // none: deleted
    };
    void Add(const QString& name, const std::optional<QString>& value)
    {
        const QByteArray n = TIniDocument::OneLine(name).toUtf8();
        const QByteArray v = value ? TIniDocument::OneLine(*value).toUtf8() : QByteArray();
        Add(n, value ? std::optional<QByteArrayView>(v) : std::nullopt);
    }
    void Add(QByteArrayView name, std::optional<QByteArrayView> value)
    {
        items_.push_back(TItem{text_.size(), name.size(), value ? value->size() : -1});
        text_.append(name);
        if (value)
            text_.append(*value);
    }
    void AddRange(std::shared_ptr<const TFloatRange> range)
    {
        items_.push_back(TItem{static_cast<qsizetype>(ranges_.size()), 0, RangeItem});
        ranges_.push_back(std::move(range));
    }
    bool HasRanges() const { return !ranges_.empty(); }
    // The same changes with each range written out as its single values; only such a list
    // may be indexed.
    TChangeList Expanded() const
    {
        TChangeList out;
        QByteArray name;
        for (const TItem& t : items_) {
            if (t.valueSize != RangeItem) {
                const TChange c = Item(t);
                out.Add(c.name, c.value);
                continue;
            }
            const TFloatRange& r = *ranges_[static_cast<size_t>(t.at)];
            const QByteArray prefix = TIniDocument::OneLine(r.prefix).toUtf8();
            for (qsizetype i = 0; i < r.values.size(); ++i) {
                name = prefix;
                name.append(QByteArray::number(r.first + i));
                const QByteArray value = r.Text(i).toUtf8();
                out.Add(QByteArrayView(name), std::optional<QByteArrayView>(value));
            }
        }
        return out;
    }
    qsizetype size() const { return static_cast<qsizetype>(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    void clear()
    {
        items_.clear();
        text_.clear();
        ranges_.clear();
    }
    void Append(const TChangeList& other)
    {
        Q_ASSERT(!other.HasRanges());
        for (qsizetype i = 0; i < other.size(); ++i) {
            const TChange c = other[i];
            Add(c.name, c.value);
        }
    }
    TChange operator[](qsizetype i) const { return Item(items_[static_cast<size_t>(i)]); }

private:
    static constexpr qsizetype RangeItem = -2;
    struct TItem {
        qsizetype at, nameSize, valueSize; // valueSize -1: deleted; RangeItem: ranges_[at]
    };
    TChange Item(const TItem& t) const
    {
        Q_ASSERT(t.valueSize != RangeItem);
        const QByteArrayView name(text_.constData() + t.at, t.nameSize);
        if (t.valueSize < 0)
            return {name, std::nullopt};
        return {name, QByteArrayView(text_.constData() + t.at + t.nameSize, t.valueSize)};
    }
    QByteArray text_;
    std::vector<TItem> items_;
    std::vector<std::shared_ptr<const TFloatRange>> ranges_;
};

void Apply(TIniDocument& doc, const TChangeList::TChange& c)
{
    if (c.value)
        doc.SetValueUtf8(MainSectionUtf8, c.name, *c.value);
    else
        doc.RemoveUtf8(MainSectionUtf8, c.name);
}

std::function<void(const std::exception&)>& BackgroundHandler()
{
    static std::function<void(const std::exception&)> handler;
    return handler;
}
} // namespace

struct TAppIni::Impl {
    using THooks = std::vector<std::function<void()>>;
    // One hand-over to the writing thread: the changes of a write (a group) in the order made.
    struct TBatch {
        quint64 seq = 0;
        TChangeList changes;
        THooks before, written;
    };
    // A change the document may not hold yet, while the writer runs.
    struct TOverlay {
        std::optional<QString> value;
        quint64 seq = 0;   // the hand-over that takes it to the writer
        quint64 order = 0; // when it was made, among every change the overlays hold
    };
    struct TRangeOverlay {
        std::shared_ptr<const TFloatRange> range;
        QString key; // the prefix, case-folded
        quint64 seq = 0, order = 0;
        // The index of a case-folded name in the range.
        std::optional<qsizetype> IndexOf(const QString& name) const
        {
            if (!name.startsWith(key) || name.size() == key.size() || name.size() - key.size() > 10)
                return std::nullopt;
            const QStringView digits = QStringView(name).mid(key.size());
            // The names are written without leading zeros; "Lap01" is another name.
            if (digits.size() > 1 && digits[0] == QLatin1Char('0'))
                return std::nullopt;
            qint64 n = 0;
            for (const QChar c : digits) {
                if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                    return std::nullopt;
                n = n * 10 + (c.unicode() - '0');
            }
            const qint64 i = n - range->first;
            if (i < 0 || i >= range->values.size())
                return std::nullopt;
            return i;
        }
    };

    QString fileName;
    // What reads give. Only the writing thread changes it while the writer runs (under docLock,
    // briefly); the owner's thread reads under a shared lock and finds its own later changes
    // in overlay first.
    TIniDocument doc;
    mutable std::shared_mutex docLock;
    QString loadError;
    std::optional<EFileError> loadFailure;
    QString documentsFolder, soundsFolder, tempFolder;

    // --- the owner's thread
    TChangeList changes; // since the last hand-over
    THooks groupBefore, groupWritten;
    QHash<QString, TOverlay> overlay;        // by case-folded name
    std::vector<TRangeOverlay> rangeOverlay; // oldest first
    quint64 noteOrder = 0;
    quint64 handedSeq = 0;
    int updateDepth = 0;
    int lockWaitMs = DefaultLockWaitMs;
    std::function<void()> onBusy;
    int strictDepth = 0;
    bool writerOn = false;

    // --- the writing thread: the writer, or the owner's while there is none
    // This process's changes not yet in the file, in the order made. Replayed in order over
    // the file as another copy left it, they give what this process's own document holds.
    TChangeList unwritten;
    THooks unwrittenBefore, unwrittenWritten;
    // The file's bytes that doc was made from; while the file still holds them, a write
    // need not parse it again. Bytes, not dates: a file system's clock can be too coarse.
    QByteArray docBytes;
    std::atomic<quint64> fileWrites{0};

    // --- between the two, under mutex
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<TBatch> queue;
    bool stop = false;
    bool working = false;
    bool allWritten = true;
    quint64 appliedSeq = 0;
    THooks doneWritten;
    std::vector<std::exception_ptr> errors;
    bool deliveryPosted = false;
    std::unique_ptr<QObject> receiver;
    std::thread thread;

    static QString Key(const QString& name) { return TIniDocument::OneLine(name).toCaseFolded(); }

    void Note(const QString& name, std::optional<QString> value)
    {
        if (writerOn) {
            overlay.insert(Key(name),
                           TOverlay{value ? std::optional(TIniDocument::OneLine(*value)) : std::nullopt,
                                    handedSeq + 1, ++noteOrder});
        }
        changes.Add(name, value);
        if (!writerOn)
            Apply(doc, changes[changes.size() - 1]);
    }
    void NoteRange(std::shared_ptr<const TFloatRange> range)
    {
        if (!writerOn) {
            for (qsizetype i = 0; i < range->values.size(); ++i)
                Note(range->Name(i), range->Text(i));
            return;
        }
        rangeOverlay.push_back(TRangeOverlay{range, Key(range->prefix), handedSeq + 1, ++noteOrder});
        changes.AddRange(std::move(range));
    }
    void Set(const QString& name, const QString& value)
    {
        Note(name, value);
        if (updateDepth == 0)
            Flush();
    }
    bool HasOverlay() const { return !overlay.isEmpty() || !rangeOverlay.empty(); }
    // The newest change of a case-folded name that the document may not hold yet (a value, or
    // none for a deletion); nothing when there is none.
    std::optional<std::optional<QString>> Pending(const QString& key) const
    {
        const TOverlay* single = nullptr;
        if (!overlay.isEmpty()) {
            const auto it = overlay.constFind(key);
            if (it != overlay.cend())
                single = &*it;
        }
        for (auto r = rangeOverlay.crbegin(); r != rangeOverlay.crend(); ++r) {
            if (single && r->order < single->order)
                break;
            if (const std::optional<qsizetype> i = r->IndexOf(key))
                return std::optional<QString>(r->range->Text(*i));
        }
        if (single)
            return single->value;
        return std::nullopt;
    }
    std::optional<QString> Get(const QString& name) const
    {
        if (writerOn) {
            if (HasOverlay()) {
                if (std::optional<std::optional<QString>> pending = Pending(Key(name)))
                    return *pending;
            }
            std::shared_lock lock(docLock);
            return doc.Find(MainSection, name);
        }
        return doc.Find(MainSection, name);
    }
    int Count() const
    {
        if (!writerOn)
            return doc.ValueCount(MainSection);
        std::shared_lock lock(docLock);
        int count = doc.ValueCount(MainSection);
        // Each name counted once, as its newest change leaves it. The keys are folded; the
        // document folds what it is asked for alike.
        const auto adjust = [&](const QString& key) {
            const std::optional<std::optional<QString>> pending = Pending(key);
            const bool stored = doc.Contains(MainSection, key);
            count += (pending && *pending && !stored) ? 1 : (pending && !*pending && stored) ? -1 : 0;
        };
        for (auto it = overlay.cbegin(); it != overlay.cend(); ++it)
            adjust(it.key());
        QSet<QString> seen;
        for (const TRangeOverlay& r : rangeOverlay) {
            for (qsizetype i = 0; i < r.range->values.size(); ++i) {
                const QString key = r.key + QString::number(r.range->first + i);
                if (!overlay.contains(key) && !seen.contains(key)) {
                    seen.insert(key);
                    adjust(key);
                }
            }
        }
        return count;
    }
    bool HasPending()
    {
        if (!changes.isEmpty() || !groupWritten.empty())
            return true;
        if (!writerOn)
            return !unwritten.isEmpty();
        std::lock_guard lock(mutex);
        return !queue.empty() || working || !allWritten;
    }

    void CompactUnwritten()
    {
        // Writes that keep failing must not pile up: keep the last change of each name.
        if (unwritten.size() <= 2 * (doc.ValueCount(MainSection) + 64))
            return;
        auto key = [this](qsizetype i) { return QString::fromUtf8(unwritten[i].name).toCaseFolded(); };
        QHash<QString, qsizetype> last;
        for (qsizetype i = 0; i < unwritten.size(); ++i)
            last.insert(key(i), i);
        TChangeList kept;
        for (qsizetype i = 0; i < unwritten.size(); ++i)
            if (last.value(key(i)) == i)
                kept.Add(unwritten[i].name, unwritten[i].value);
        unwritten = std::move(kept);
    }
    void ForgetChanges()
    {
        changes.clear();
        unwritten.clear();
        groupBefore.clear();
        groupWritten.clear();
        unwrittenBefore.clear();
        unwrittenWritten.clear();
    }
    // Takes a hand-over on the writing thread; with the writer running, doc learns its changes
    // here, a few thousand at a time, so a read on the owner's thread never waits long.
    void Take(TBatch& batch, bool apply)
    {
        if (batch.changes.HasRanges())
            batch.changes = batch.changes.Expanded();
        constexpr qsizetype Chunk = 4096;
        for (qsizetype i = 0; apply && i < batch.changes.size(); i += Chunk) {
            std::unique_lock lock(docLock);
            for (qsizetype j = i; j < std::min(i + Chunk, batch.changes.size()); ++j)
                Apply(doc, batch.changes[j]);
        }
        if (unwritten.isEmpty())
            unwritten = std::move(batch.changes);
        else
            unwritten.Append(batch.changes);
        std::move(batch.before.begin(), batch.before.end(), std::back_inserter(unwrittenBefore));
        std::move(batch.written.begin(), batch.written.end(), std::back_inserter(unwrittenWritten));
        CompactUnwritten();
    }
    QString LockName() const { return fileName + QStringLiteral(".lock"); }

    // Hands the changes over: written now, or queued for the writer.
    void Flush()
    {
        if (fileName.isEmpty()) {
            // Values in memory only: nothing is ever unwritten, and the writer has nothing to do.
            THooks written = std::move(groupWritten);
            changes.clear();
            groupBefore.clear();
            groupWritten.clear();
            for (const auto& f : written)
                f();
            return;
        }
        TBatch batch{++handedSeq, std::move(changes), std::move(groupBefore), std::move(groupWritten)};
        changes.clear();
        groupBefore.clear();
        groupWritten.clear();
        if (writerOn) {
            {
                std::lock_guard lock(mutex);
                queue.push_back(std::move(batch));
                allWritten = false;
            }
            wake.notify_one();
            return;
        }
        Take(batch, false);
        if (!WriteOut(lockWaitMs, true))
            return;
        THooks written = std::move(unwrittenWritten);
        unwrittenWritten.clear();
        for (const auto& f : written)
            f();
    }

    // Merges the unwritten changes into the file as it is on disk now and replaces it. False
    // when a busy lock was deferred to the owner (onBusy); throws on failure.
    bool WriteOut(int waitMs, bool mayDefer)
    {
        for (const auto& f : unwrittenBefore)
            f();
        std::optional<TFileLock> lock;
        try {
            lock.emplace(LockName(), waitMs);
        } catch (const ELockBusy&) {
            if (!mayDefer || !onBusy || strictDepth > 0)
                throw;
            onBusy(); // the changes stay pending for the owner's next try
            return false;
        }
        // Compared a block at a time: a long run's file is not held twice for the usual answer.
        QByteArray bytes;
        const TFileMatch match = CompareFile(fileName, docBytes);
        const bool changedByOthers = match == TFileMatch::Different && ReadWholeFile(fileName, bytes);
        if (!changedByOthers) {
            // No file, or the one doc was made from: doc holds all there is to keep.
            QByteArray written = doc.Serialize();
            WriteFileAtomically(fileName, written);
            // From here on doc shares the written bytes instead of keeping its own.
            {
                std::unique_lock docLocked(docLock);
                doc.Rebase(written);
            }
            docBytes = std::move(written);
        } else {
            TIniDocument merged = TIniDocument::Parse(bytes);
            bytes.clear();
            for (qsizetype i = 0; i < unwritten.size(); ++i)
                Apply(merged, unwritten[i]);
            QByteArray written = merged.Serialize();
            WriteFileAtomically(fileName, written);
            // Reads now see the file as written, other copies' values included.
            merged.Rebase(written);
            {
                std::unique_lock docLocked(docLock);
                doc = std::move(merged);
            }
            docBytes = std::move(written);
        }
        ++fileWrites;
        unwritten.clear();
        unwrittenBefore.clear();
        return true;
    }

    // The writer's thread.
    void Run()
    {
        using Clock = std::chrono::steady_clock;
        // Clock::time_point{} stands for none.
        Clock::time_point busySince{}, retryAt{};
        bool busyReported = false;
        std::unique_lock lock(mutex);
        for (;;) {
            const auto ready = [&] { return stop || !queue.empty(); };
            if (retryAt != Clock::time_point{})
                wake.wait_until(lock, retryAt, ready);
            else
                wake.wait(lock, ready);
            std::deque<TBatch> batches;
            batches.swap(queue);
            working = true;
            lock.unlock();
            for (TBatch& b : batches)
                Take(b, true);
            lock.lock();
            if (!batches.empty()) {
                appliedSeq = batches.back().seq;
                PostDelivery();
            }
            if (stop) {
                // A hand-over queued while the ones above were taken is taken too: the
                // document must know every change before the owner's last write.
                if (!queue.empty())
                    continue;
                // What is not written yet is the owner's now: its last write takes it along.
                working = false;
                idle.notify_all();
                return;
            }
            lock.unlock();
            std::exception_ptr error;
            bool busy = false;
            bool wrote = false;
            try {
                wrote = WriteOut(0, false);
            } catch (const ELockBusy&) {
                busy = true;
                error = std::current_exception();
            } catch (...) {
                error = std::current_exception();
            }
            const auto now = Clock::now();
            lock.lock();
            retryAt = {};
            if (wrote) {
                std::move(unwrittenWritten.begin(), unwrittenWritten.end(), std::back_inserter(doneWritten));
                unwrittenWritten.clear();
                busySince = {};
                busyReported = false;
                PostDelivery();
            } else if (busy) {
                if (busySince == Clock::time_point{})
                    busySince = now;
                retryAt = now + std::chrono::milliseconds(BusyRetryMs);
                if (!busyReported && now - busySince >= std::chrono::milliseconds(BusyPatienceMs)) {
                    busyReported = true;
                    errors.push_back(error);
                    PostDelivery();
                }
            } else {
                // Tried again with the next write, as a synchronous store would.
                busySince = {};
                busyReported = false;
                errors.push_back(error);
                PostDelivery();
            }
            allWritten = unwritten.isEmpty() && queue.empty();
            working = false;
            idle.notify_all();
        }
    }
    // Under mutex.
    void PostDelivery()
    {
        if (deliveryPosted || !receiver)
            return;
        deliveryPosted = true;
        QMetaObject::invokeMethod(
            receiver.get(), [this] { Deliver(); }, Qt::QueuedConnection);
    }
    // On the owner's thread: what the writer did since the last delivery.
    void Deliver()
    {
        THooks written;
        std::vector<std::exception_ptr> failed;
        quint64 applied = 0;
        {
            std::lock_guard lock(mutex);
            deliveryPosted = false;
            written.swap(doneWritten);
            failed.swap(errors);
            applied = appliedSeq;
        }
        overlay.removeIf([applied](const auto& entry) { return entry.value().seq <= applied; });
        std::erase_if(rangeOverlay, [applied](const TRangeOverlay& r) { return r.seq <= applied; });
        for (const auto& f : written)
            f();
        for (const auto& e : failed) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                HandleBackgroundError(x);
            }
        }
    }
    void StartWriter()
    {
        if (writerOn)
            return;
        receiver = std::make_unique<QObject>();
        {
            std::lock_guard lock(mutex);
            stop = false;
            allWritten = unwritten.isEmpty();
            if (!unwritten.isEmpty())
                queue.push_back(TBatch{++handedSeq, {}, {}, {}}); // what failed before goes out first
        }
        writerOn = true;
        thread = std::thread([this] { Run(); });
    }
    // Returns whether the writer ran.
    bool StopWriter()
    {
        if (!writerOn)
            return false;
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        thread.join();
        writerOn = false;
        return true;
    }
    void TakeBackFromWriter()
    {
        Deliver();
        overlay.clear(); // the document holds everything handed over
        rangeOverlay.clear();
        receiver.reset();
        std::lock_guard lock(mutex);
        stop = false;
        deliveryPosted = false;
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
            if (!bytes.startsWith("\xEF\xBB\xBF")) {
                TFileLock lock(LockName(), lockWaitMs);
                // Another copy may have converted or rewritten it meanwhile.
                if (QByteArray again; ReadWholeFile(fileName, again))
                    bytes = std::move(again);
                bool utf8Bom = false;
                const QString text = TIniDocument::Decode(bytes, &utf8Bom);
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
            doc = TIniDocument::Parse(bytes);
            docBytes = bytes;
        } catch (const EFileError& e) {
            // Start-up goes on with what could be read. Only a file that could not be read at
            // all is an error for the user (the window says it); a failed conversion is
            // retried by the next write.
            if (read) {
                qWarning("%s", e.what());
                doc = TIniDocument::Parse(bytes);
            } else {
                loadError = QString::fromUtf8(e.what());
                loadFailure = e;
            }
        }
    }
};

TAppIni::TAppIni() : d(std::make_unique<Impl>()) {}

TAppIni::~TAppIni()
{
    d->StopWriter();
}

void TAppIni::SetFileName(const QString& fileName)
{
    if (fileName == d->fileName)
        return;
    const bool writer = d->StopWriter();
    if (writer)
        d->TakeBackFromWriter();
    const auto restart = qScopeGuard([&] {
        if (writer)
            d->StartWriter();
    });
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
    return d->HasPending();
}

void TAppIni::SetBusyWritesDeferred(std::function<void()> onBusy)
{
    d->onBusy = std::move(onBusy);
}

void TAppIni::WritePending()
{
    if (d->updateDepth == 0 && d->HasPending())
        d->Flush();
}

void TAppIni::StartBackgroundWrites()
{
    d->StartWriter();
}

void TAppIni::StopBackgroundWrites()
{
    if (d->StopWriter())
        d->TakeBackFromWriter();
}

bool TAppIni::BackgroundWrites() const
{
    return d->writerOn;
}

bool TAppIni::WaitForWrites(int timeoutMs)
{
    if (!d->writerOn)
        return d->unwritten.isEmpty();
    bool done = false;
    {
        std::unique_lock lock(d->mutex);
        const auto written = [&] { return d->queue.empty() && !d->working && d->allWritten; };
        d->idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), written);
        done = written();
    }
    d->Deliver();
    return done;
}

void TAppIni::OnGroupWritten(std::function<void()> beforeWrite, std::function<void()> written)
{
    if (beforeWrite)
        d->groupBefore.push_back(std::move(beforeWrite));
    if (written)
        d->groupWritten.push_back(std::move(written));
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
    return d->Get(name).has_value();
}

bool TAppIni::DeleteValue(const QString& name)
{
    d->Note(name, std::nullopt);
    return true;
}

int TAppIni::ValueCount() const
{
    return d->Count();
}

// --- text forms

QString TAppIni::FloatToText(double value)
{
    return FloatToText(value, QLocale().decimalPoint());
}

QString TAppIni::FloatToText(double value, const QString& decimalPoint)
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
    return text.replace(QLatin1Char('.'), decimalPoint);
}

bool TAppIni::TextToFloat(QStringView text, double& value)
{
    // Either separator reads, so a change of the locale loses no saved time.
    const QString localePoint = QLocale().decimalPoint();
    QString replaced;
    if (localePoint != QLatin1String(".") && localePoint != QLatin1String(",") &&
        text.contains(localePoint)) {
        replaced = text.toString().replace(localePoint, QStringLiteral("."));
        text = replaced;
    }
    // As plain ASCII; anything else cannot be part of a number.
    QVarLengthArray<char, 64> s(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t c = text[k].unicode();
        s[k] = c == u',' ? '.' : c < 0x80 ? static_cast<char>(c) : '\x01';
    }
    // Digits, one point, an optional exponent; nothing else (no blanks, no "inf").
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto isDigit = [&](qsizetype k) { return s[k] >= '0' && s[k] <= '9'; };
    if (i < n && (s[i] == '-' || s[i] == '+'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(i)) {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && isDigit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '-' || s[i] == '+'))
            ++i;
        const qsizetype start = i;
        while (i < n && isDigit(i))
            ++i;
        if (i == start)
            return false;
    }
    if (i != n)
        return false;
    // Checked above; from_chars is exact and much faster than toDouble.
    const char* first = s.constData();
    const char* last = first + n;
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
    const std::optional<QString> text = d->Get(name);
    int v = 0;
    return text && TextToInteger(*text, v) ? v != 0 : def;
}

int TAppIni::ReadInteger(const QString& name, int def) const
{
    const std::optional<QString> text = d->Get(name);
    int v = 0;
    return text && TextToInteger(*text, v) ? v : def;
}

double TAppIni::ReadFloat(const QString& name, double def) const
{
    const std::optional<QString> text = d->Get(name);
    double v = 0;
    return text && TextToFloat(*text, v) ? v : def;
}

QString TAppIni::ReadString(const QString& name, const QString& def) const
{
    return d->Get(name).value_or(def);
}

std::optional<QString> TAppIni::ReadText(const QString& name) const
{
    return d->Get(name);
}

void TAppIni::ReadIndexedTexts(
    const QString& prefix, int count,
    const std::function<void(int, QStringView, std::optional<QStringView>)>& f) const
{
    std::shared_lock<std::shared_mutex> lock;
    if (d->writerOn)
        lock = std::shared_lock(d->docLock);
    QVarLengthArray<char16_t, 64> text;
    d->doc.ForEachIndexed(
        MainSection, prefix, count, [&](int i, QStringView name, std::optional<QByteArrayView> value) {
            if (d->writerOn && d->HasOverlay()) {
                if (const std::optional<std::optional<QString>> pending =
                        d->Pending(Impl::Key(name.toString()))) {
                    f(i, name, *pending ? std::optional<QStringView>(**pending) : std::nullopt);
                    return;
                }
            }
            if (!value) {
                f(i, name, std::nullopt);
                return;
            }
            // Stored values are mostly plain ASCII.
            text.resize(value->size());
            for (qsizetype k = 0; k < value->size(); ++k) {
                const auto c = static_cast<unsigned char>((*value)[k]);
                if (c >= 0x80) {
                    const QString decoded = QString::fromUtf8(*value);
                    f(i, name, QStringView(decoded));
                    return;
                }
                text[k] = c;
            }
            f(i, name, QStringView(text.constData(), text.size()));
        });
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

void TAppIni::WriteFloatRange(const QString& prefix, int first, QList<double> values)
{
    d->NoteRange(std::make_shared<const TFloatRange>(
        TFloatRange{prefix, first, std::move(values), QLocale().decimalPoint()}));
    if (d->updateDepth == 0)
        d->Flush();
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
    if (d->updateDepth > 0 && --d->updateDepth == 0 && (!d->changes.isEmpty() || !d->groupWritten.empty()))
        d->Flush();
}

void TAppIni::EndUpdateWithoutWrite()
{
    if (d->updateDepth > 0)
        --d->updateDepth;
}

quint64 TAppIni::FileWrites() const
{
    return d->fileWrites.load();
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
