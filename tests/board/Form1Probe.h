#pragma once

#include "board/Form1.h"
#include "platform/HostTimer.h"

class ChimeiCtl_B;
class M_Degit;
class QLabel;

// The LED board's children, for the tests that read back what its cells, labels, clock and
// strip show or set them up directly. The board keeps them to itself (the program tells it
// what to show through BoardDisplay); this probe, a friend of Form1, is for tests only.
struct Form1Probe
{
    // Fare cells 1..cellCount() and the hidden information cell 0.
    static M_Degit *Degit(const Form1 &board, int k) { return board.Degit(k); }
    // Ticket-number labels 1..cellCount() and the hidden label 0.
    static QLabel *lblSeiriNum(const Form1 &board, int k) { return board.lblSeiriNum(k); }
    // Clock fields: 0 hours, 1 minutes; and the clock's timer.
    static M_Degit *TimeDegit(const Form1 &board, int i) { return board.TimeDegit(i); }
    static HostTimer *Timer1(const Form1 &board) { return board.Timer1(); }
    static ChimeiCtl_B *ChimeiCtl(const Form1 &board) { return board.ChimeiCtl(); }
    // The page range of a paged model ("61〜120").
    static QLabel *pageRangeLabel(const Form1 &board) { return board.pageRangeLabel(); }
    // The timer set for the next page turn.
    static HostTimer *pageTimer(const Form1 &board) { return board.pageTimer(); }
};
