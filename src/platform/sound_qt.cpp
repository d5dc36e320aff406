// Part of the services module: the desktop's audio output through Qt Multimedia.
#include "platform/services_module_parts.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <utility>

namespace {
class TQtSoundService final : public ISoundService {
public:
    TQtSoundService(const QUrl& tick, const QUrl& silence)
    {
        tick_.setSource(tick);
        silence_.setSource(silence);
    }
    void PlayMetronome() override { Play(tick_); }
    void PlaySilence() override { Play(silence_); }
    void Beep(int frequencyHz, int durationMs) override
    {
        if (!tones_.isValid() || frequencyHz <= 0 || durationMs <= 0)
            return;
        const QString file =
            tones_.filePath(QStringLiteral("tone-%1-%2.wav").arg(frequencyHz).arg(durationMs));
        if (!QFile::exists(file) && !WriteTone(file, frequencyHz, durationMs))
            return;
        // Each tone has its own effect, so one tone does not cut the previous one short.
        auto* effect = new QSoundEffect(&owner_);
        QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
            if (!effect->isPlaying())
                effect->deleteLater();
        });
        effect->setSource(QUrl::fromLocalFile(file));
        effect->play();
    }

private:
    static void Play(QSoundEffect& effect)
    {
        // A tick that is still sounding starts over, as a new second has begun.
        if (effect.status() == QSoundEffect::Ready)
            effect.play();
    }
    // 16-bit mono sine at 22050 Hz with short fades, as a WAVE file.
    static bool WriteTone(const QString& file, int frequencyHz, int durationMs)
    {
        constexpr int rate = 22050;
        const int samples = rate * durationMs / 1000;
        const int fade = qMin(samples / 2, rate / 100);
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out.writeRawData("RIFF", 4);
        out << quint32(36 + samples * 2);
        out.writeRawData("WAVEfmt ", 8);
        out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2)
            << quint16(16);
        out.writeRawData("data", 4);
        out << quint32(samples * 2);
        for (int i = 0; i < samples; ++i) {
            const double edge = qMin(1.0, qMin(i, samples - 1 - i) / double(qMax(fade, 1)));
            out << qint16(qRound(12000 * edge * std::sin(2 * M_PI * frequencyHz * i / rate)));
        }
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    }
    QSoundEffect tick_;
    QSoundEffect silence_;
    QTemporaryDir tones_;
    QObject owner_;
};
} // namespace

namespace {
// Qt's audio backend warns on standard error, in the default category, when it finds no sound
// server: a plain state of many machines (a server, a container), not a fault. Its own lookup
// (PULSE_SERVER, client.conf, the X property, autospawn) stays the judge of whether there is
// sound; only its words are held back, while it starts, and on the main thread.
QtMessageHandler passOn = nullptr;
QStringList* heldBack = nullptr;

void HoldBackendWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (heldBack && QThread::currentThread() == qApp->thread() &&
        message.startsWith(QLatin1String("PulseAudioService:"))) {
        heldBack->append(message);
        return;
    }
    passOn(type, context, message);
}
} // namespace

std::unique_ptr<ISoundService> CreateQtSound(const QUrl& tick, const QUrl& silence, QString& details)
{
    QStringList held;
    heldBack = &held;
    passOn = qInstallMessageHandler(HoldBackendWarnings);
    const bool noOutput = QMediaDevices::audioOutputs().isEmpty();
    qInstallMessageHandler(passOn);
    heldBack = nullptr;
    if (noOutput) {
        details = held.join(QStringLiteral("; "));
        return nullptr;
    }
    // A backend that complained and still found an output: its words pass on as they were.
    for (const QString& message : std::as_const(held))
        qWarning().noquote() << message;
    return std::make_unique<TQtSoundService>(tick, silence);
}
