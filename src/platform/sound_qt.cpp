#include "platform/sound.h"

#include <QAudioDevice>
#include <QDataStream>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <cmath>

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

class TSilentService final : public ISoundService {
public:
    void PlayMetronome() override {}
    void PlaySilence() override {}
    void Beep(int, int) override {}
};
} // namespace

std::unique_ptr<ISoundService> CreateSystemSoundService(const QUrl& tick, const QUrl& silence)
{
    if (QMediaDevices::audioOutputs().isEmpty())
        return std::make_unique<TSilentService>();
    return std::make_unique<TQtSoundService>(tick, silence);
}
