#include "main/user_message.h"

#include "platform/file_store.h"
#include "shared/vh_languages.h"

namespace {
QString CauseText(const EFileError& e)
{
    const TFileFailure& f = e.Failure();
    switch (f.Cause) {
    case TFileCause::Busy:
        return LangText(227, QStringLiteral("another program keeps it locked"));
    case TFileCause::NotRegular:
        return LangText(228, QStringLiteral("it is not a regular file"));
    case TFileCause::TooLarge:
        return LangText(229, QStringLiteral("it is larger than %1 MB")).arg(f.LimitMb);
    case TFileCause::System:
        break;
    }
    return e.Reason();
}

const EFileError* WordedFileError(const std::exception& error)
{
    const auto* file = dynamic_cast<const EFileError*>(&error);
    return file && file->Failure().Step != TFileStep::Other ? file : nullptr;
}
} // namespace

QString UserMessage(const std::exception& error)
{
    const EFileError* file = WordedFileError(error);
    if (!file)
        return QString::fromUtf8(error.what());
    const TFileFailure& f = file->Failure();
    QString text;
    switch (f.Step) {
    case TFileStep::Busy:
        return QLatin1Char(' ') + LangText(222, QStringLiteral("Cannot save \"%1\": another program keeps it "
                                                               "locked. The values are kept and saved once it "
                                                               "lets go."))
                                      .arg(f.Path);
    case TFileStep::Lock:
        text = LangText(221, QStringLiteral("Cannot lock \"%1\": %2"));
        break;
    case TFileStep::Read:
        text = LangText(223, QStringLiteral("Cannot read file \"%1\": %2"));
        break;
    case TFileStep::Write:
        text = LangText(224, QStringLiteral("Cannot write file \"%1\": %2"));
        break;
    case TFileStep::Create:
        text = LangText(225, QStringLiteral("Cannot create file \"%1\": %2"));
        break;
    case TFileStep::Replace:
        text = LangText(226, QStringLiteral("Cannot replace file \"%1\": %2"));
        break;
    case TFileStep::Other:
        break;
    }
    // One pass, so a "%" in the path or the reason stays as it is.
    return QLatin1Char(' ') + text.arg(f.Path, CauseText(*file));
}

QString UserReason(const std::exception& error)
{
    if (const EFileError* file = WordedFileError(error))
        return CauseText(*file);
    const auto* file = dynamic_cast<const EFileError*>(&error);
    return file && !file->Reason().isEmpty() ? file->Reason() : QString::fromUtf8(error.what()).trimmed();
}
