#pragma once
// The program body: unit start-up in its fixed order, the switches, the main window and the
// commands a launch hands to it. main() only calls RunProgram.
#include <QStringList>
#include <functional>

class QObject;
class TMainForm;

// The start-up steps of the shared units, in the order they must run; each records its name
// in the trace so the order can be checked.
void StartUnits(const QStringList& arguments);
void StopUnits();
const QStringList& UnitTrace();

// Posts stop, reset, start (in that order, as the flags ask) to the window's own queue.
void PostStartupCommands(QObject* mainWindow, bool stop, bool reset, bool start);

// Removes this program's start at log-on (the user's entry only).
void RemoveAutostart();
// Posts the close command to every other copy of this program file; returns how many took it.
int CloseOtherCopies();

int RunProgram(int argc, char** argv);
