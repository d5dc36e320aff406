#pragma once
// Translatable texts by number. English defaults live at the call sites, so the program is
// complete with no language file at all.
#include <QList>
#include <QString>
#include <QStringList>

struct TVhLangItem {
    int Id = 0;
    QString Text;
};

class TVhLang {
public:
    QString Code;
    QList<TVhLangItem> Items;
    bool NoWordSpaces = false;
    QString UnitSeparator = QStringLiteral(" ");
    QString WordSeparator = QStringLiteral(" ");

    // The item's text when the number is present (even when empty), otherwise the default.
    QString GetText(int id, const QString& defaultText) const;
    void SetText(int id, const QString& text);
    int IndexOfId(int id) const;
    // Replaces "%1", "%2", ... (any case) by the values, in order.
    static QString FormatText(const QString& text, const QStringList& values);
};

// The program's one language object; created by the start-up of the languages unit.
extern TVhLang* VhLang;
