#pragma once
// Accelerator letters ("&File") of the entries of one menu. Which menus get them, and when a
// language writes its own, is the windows' decision; this only picks the letters.
#include <QString>
#include <QStringList>

// A caption without its accelerator mark; "&&" stays a literal "&".
QString WithoutAccelerator(const QString& caption);

// The captions with a mark before the first letter or digit of each that no caption above it
// took (case-insensitive); a caption with none free gets no mark. Marks the captions had go
// first, and literal "&"s are kept as "&&". Empty captions (separators) stay empty.
QStringList AssignAccelerators(const QStringList& captions);
