/*
 * Words std::exceptions for the user: an EFileError whose step is not Other gets a sentence from
 * the language table naming the path and a cause. Any other error gives its own text. UserMessage
 * builds the whole sentence; UserReason returns only the cause.
 */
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
    // The System cause, and any cause the switch does not name, fall back to the exception's own
    // Reason text.
    return e.Reason();
}

const EFileError* WordedFileError(const std::exception& error)
{
    const auto* file = dynamic_cast<const EFileError*>(&error);
    // A file error with step Other counts as unworded and is handled like any other exception.
    return file && file->Failure().Step != TFileStep::Other ? file : nullptr;
}
} // namespace

QString UserMessage(const std::exception& error)
{
    struct TStepText {
        TFileStep step;
        int id;
        const char* english; // "%1" the file, "%2" the cause
    };
    static constexpr TStepText StepTexts[] = {
        {TFileStep::Lock, 221, "Cannot lock \"%1\": %2"},
        {TFileStep::Open, 233, "Cannot open file \"%1\": %2"},
        {TFileStep::Read, 223, "Cannot read file \"%1\": %2"},
        {TFileStep::Write, 224, "Cannot write file \"%1\": %2"},
        {TFileStep::Create, 225, "Cannot create file \"%1\": %2"},
        {TFileStep::Replace, 226, "Cannot replace file \"%1\": %2"},
    };
    const EFileError* file = WordedFileError(error);
    if (!file)
        return QString::fromUtf8(error.what());
    const TFileFailure& f = file->Failure();
    // A busy lock has its own sentence without a cause; like the step sentences below, it starts
    // with a blank.
    if (f.Step == TFileStep::Busy)
        return QLatin1Char(' ') +
               LangText(222, QStringLiteral("Cannot save \"%1\": another program keeps it "
                                            "locked. The values are kept and saved once it "
                                            "lets go."))
                   .arg(f.Path);
    for (const TStepText& t : StepTexts)
        if (t.step == f.Step)
            // One pass, so a "%" in the path or the cause stays as it is.
            return QLatin1Char(' ') +
                   LangText(t.id, QString::fromUtf8(t.english)).arg(f.Path, CauseText(*file));
    // A step missing from StepTexts falls back to the raw message.
    return QString::fromUtf8(error.what());
}

QString UserReason(const std::exception& error)
{
    if (const EFileError* file = WordedFileError(error))
        return CauseText(*file);
    // For a file error with step Other, its Reason when not empty; otherwise the trimmed what()
    // text, which drops the leading blank.
    const auto* file = dynamic_cast<const EFileError*>(&error);
    return file && !file->Reason().isEmpty() ? file->Reason() : QString::fromUtf8(error.what()).trimmed();
}
