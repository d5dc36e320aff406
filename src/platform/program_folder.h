#pragma once
// Where the program's own files lie. Works before the application object exists, because the
// shared units start before it.
#include <QString>

// The folder of the running program file, with a trailing "/".
QString ProgramFolder();

// The data folder `name` ("Langs", "Sounds") beside the program, else in
// ../share/tickwell/ of an installed layout; with a trailing "/". When neither exists the
// folder beside the program is returned, so callers simply find no files.
QString FindDataFolder(const QString& name, const QString& programFolder = ProgramFolder());

// Whether the program runs from an installed layout: its data in ../share/tickwell/ and none
// beside it. Its folder then belongs to the system, even where this process may write to it.
bool IsInstalledLayout(const QString& programFolder = ProgramFolder());
