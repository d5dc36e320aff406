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
// when it is the one chosen. A state saved beside the program in a folder that cannot be
// written any more is carried over there first (CarryLeftBehindState), and one carried away
// comes back when that folder can be written again (ReturnCarriedState).
QString DataFolder();

// What became of a "Data.ini" beside the program whose folder this process cannot write.
enum class TLeftBehind {
    None,      // nothing there, or carried over at an earlier start
    Carried,   // copied into the data folder now, where it goes on
    OtherKept, // the data folder held another state already: that one is used, both kept
    ReadOnly,  // no other place could take it: it is used where it is and cannot be saved
};
struct TDataFolderNotice {
    TLeftBehind Kind = TLeftBehind::None;
    QString ProgramFolder; // where the state was left, with a trailing "/"
    QString DataFolder;    // where it is saved now
};
// Set by DataFolder(): what the user should be told about the state beside the program.
const TDataFolderNotice& DataFolderNotice();

// The name of the file in a data folder that says which program folder its state came from.
inline constexpr char CarriedStateMark[] = "Data.ini.origin";

// Copies the state files of programFolder ("Data.ini", its journals, the previous runs) into
// fallbackFolder when that holds no state yet, or holds one carried from there that is older,
// and marks where it came from. Both folders end with "/".
TLeftBehind CarryLeftBehindState(const QString& programFolder, const QString& fallbackFolder);
// The way back, once programFolder can be written again: the state carried from it into
// fallbackFolder returns when it is newer than what is there. True when it was copied.
bool ReturnCarriedState(const QString& programFolder, const QString& fallbackFolder);

// Whether the program keeps its files beside itself (the portable layout) rather than in the
// user's configuration folder, as an installed copy does.
bool IsPortable();
