#pragma once
// Folder names as the program keeps them: ending with "/".
#include <QString>

// The folder with one "/" at its end; an empty folder (none chosen) stays empty.
QString WithTrailingSlash(const QString& folder);
// folder + "/" + name with exactly one separator between them; an empty folder gives "/" + name.
QString JoinPath(const QString& folder, const QString& name);
