#pragma once
// The private command messages that copies and the start-up post to a main window. A receiver
// obeys one only when both guard numbers match.
#include <QtGlobal>

inline constexpr int WM_USER = 0x0400;
inline constexpr int CmdStop = WM_USER + 360;  // 1384
inline constexpr int CmdStart = WM_USER + 361; // 1385
inline constexpr int CmdReset = WM_USER + 362; // 1386
inline constexpr int CmdClose = WM_USER + 402; // 1426

inline constexpr quint32 CommandGuardW = 0x5449434Bu; // "TICK"
inline constexpr quint32 CommandGuardL = 0x57454C4Cu; // "WELL"

inline bool IsCommandNumber(int number)
{
    return number == CmdStop || number == CmdStart || number == CmdReset || number == CmdClose;
}

inline bool CommandGuardsMatch(quint32 wParam, quint32 lParam)
{
    return wParam == CommandGuardW && lParam == CommandGuardL;
}
