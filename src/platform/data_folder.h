#pragma once
// Where the program's own files live. "Data.ini" and "Log.txt" go beside the program file when
// that folder is writable and not an installed layout (the portable layout, and what a build
// tree gives), otherwise into the user's configuration folder. Paths returned here end with "/".
#include <QString>

// The rule on its own: programFolder when portable, else configHome + "tickwell/" (configHome
// empty means "$HOME/.config/"). Both inputs and the result end with "/".
QString ChooseDataFolder(const QString& programFolder, bool portable, const QString& configHome);

// Whether files can be created and renamed in folder by this process.
bool IsFolderWritable(const QString& folder);

// The folder for "Data.ini" and "Log.txt", computed once; the configuration folder is created
// when it is the one chosen.
QString DataFolder();

// Whether the program keeps its files beside itself (the portable layout) rather than in the
// user's configuration folder, as an installed copy does.
bool IsPortable();
