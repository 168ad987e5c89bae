#pragma once

// Moves the calling thread to real-time scheduling (SCHED_FIFO at a low priority), so that
// a thread that feeds a device keeps its deadlines on a busy machine. Granted to a process
// with CAP_SYS_NICE or a real-time limit (RLIMIT_RTPRIO, as audio groups have); otherwise
// the thread is left as it was and the first refusal of the process is logged, once.
// True when the thread now runs at real-time priority.
bool raiseToRealtime();
