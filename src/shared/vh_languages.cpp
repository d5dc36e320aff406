#include "shared/vh_languages.h"

TVhLang* VhLang = nullptr;

QString TVhLang::GetText(int id, const QString& defaultText) const
{
    const int i = IndexOfId(id);
    return i < 0 ? defaultText : Items[i].Text;
}

void TVhLang::SetText(int id, const QString& text)
{
    const int i = IndexOfId(id);
    if (i < 0)
        Items.append({id, text});
    else
        Items[i].Text = text;
}

int TVhLang::IndexOfId(int id) const
{
    for (qsizetype i = 0; i < Items.size(); ++i)
        if (Items[i].Id == id)
            return static_cast<int>(i);
    return -1;
}

QString TVhLang::FormatText(const QString& text, const QStringList& values)
{
    QString result = text;
    for (qsizetype k = 0; k < values.size(); ++k)
        result.replace(QStringLiteral("%") + QString::number(k + 1), values[k], Qt::CaseInsensitive);
    return result;
}
