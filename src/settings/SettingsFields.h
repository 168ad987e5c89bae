#pragma once

// The fields of the settings record, section by section, in the order of the settings
// file. Each entry is X(section, name, type, start-up value); the start-up value is what
// the field's home holds when no settings file has been read (texts start empty, except
// FixedDate, which starts as today's date).

// Section 1: folders of the fare and announcement data.
#define FB207_SECTION_OPTION_PATH(X)                                                           \
    X(OptionPath, FareDataDir, Text, 0)                                                        \
    X(OptionPath, TapeDataDir, Text, 0)

// Section 2: panel images and ticket-number display.
#define FB207_SECTION_OPTION_PANEL(X)                                                          \
    X(OptionPanel, UseAutoSeiriNum, Check16, 1)                                                \
    X(OptionPanel, SeiriNumColorOff, Colour, 0xFFFFFF)                                         \
    X(OptionPanel, SeiriNumColorOn1, Colour, 0xC0FFC0)                                         \
    X(OptionPanel, SeiriNumColorOn2, Colour, 0x80C0FF)                                         \
    X(OptionPanel, SeiriNumStyle, Index16, 0)                                                  \
    X(OptionPanel, SeiriNumZeroPad, Check16, 0)                                                \
    X(OptionPanel, PanelAuto, Bool16, -1)                                                      \
    X(OptionPanel, PanelEach, Bool16, 0)                                                       \
    X(OptionPanel, PanelOffBuiltin, Bool16, -1)                                                \
    X(OptionPanel, PanelOffUser, Bool16, 0)                                                    \
    X(OptionPanel, PanelOn1Builtin, Bool16, -1)                                                \
    X(OptionPanel, PanelOn1User, Bool16, 0)                                                    \
    X(OptionPanel, PanelOn2Builtin, Bool16, -1)                                                \
    X(OptionPanel, PanelOn2User, Bool16, 0)                                                    \
    X(OptionPanel, PanelFileOff, Text, 0)                                                      \
    X(OptionPanel, PanelFileOn1, Text, 0)                                                      \
    X(OptionPanel, PanelFileOn2, Text, 0)

// Section 3: digit colours and information digits.
#define FB207_SECTION_OPTION_DEGIT(X)                                                          \
    X(OptionDegit, DegitBackColor, Colour, 0x808080)                                           \
    X(OptionDegit, DegitBaseColor, Colour, 0x969696)                                           \
    X(OptionDegit, DegitLitColor, Colour, 0x72D2F8)                                            \
    X(OptionDegit, InfoStopOrderOn, Check16, 0)                                                \
    X(OptionDegit, InfoStopOrderCell, Index16, 0)                                              \
    X(OptionDegit, InfoStopOrderFromZero, Check16, 0)                                          \
    X(OptionDegit, InfoSeiriNumOn, Check16, 0)                                                 \
    X(OptionDegit, InfoSeiriNumCell, Index16, 0)                                               \
    X(OptionDegit, InfoKeitoOn, Check16, 0)                                                    \
    X(OptionDegit, InfoKeitoCell, Index16, 0)                                                  \
    X(OptionDegit, InfoColumnOn, Check16, 0)                                                   \
    X(OptionDegit, InfoColumnNo, Index16, 0)                                                   \
    X(OptionDegit, InfoColumnCell, Index16, 0)

// Section 4: stop-name strip.
#define FB207_SECTION_OPTION_CHIMEI(X)                                                         \
    X(OptionChimei, ChimeiBackColor, Colour, 0x808080)                                         \
    X(OptionChimei, ChimeiForeColor, Colour, 0x00FFFF)                                         \
    X(OptionChimei, ChimeiFontMode, Index16, -1)                                               \
    X(OptionChimei, ChimeiBold, Check16, 0)

// Section 5: sounds.
#define FB207_SECTION_OPTION_SOUND(X)                                                          \
    X(OptionSound, SndKeitoFile, Text, 0)                                                      \
    X(OptionSound, SndResetFile, Text, 0)                                                      \
    X(OptionSound, StepSndAlways, Bool16, -1)                                                  \
    X(OptionSound, StepSndByColumn, Bool16, 0)                                                 \
    X(OptionSound, StepSndSync, Bool16, 0)                                                     \
    X(OptionSound, StepSndAsync, Bool16, -1)                                                   \
    X(OptionSound, StepSndFile, Text, 0)                                                       \
    X(OptionSound, StepSndColumn, Index16, 0)                                                  \
    X(OptionSound, StepSndFile1, Text, 0)                                                      \
    X(OptionSound, StepSndFile2, Text, 0)                                                      \
    X(OptionSound, StepSndFile3, Text, 0)                                                      \
    X(OptionSound, PreSndAlways, Bool16, -1)                                                   \
    X(OptionSound, PreSndByFlag, Bool16, 0)                                                    \
    X(OptionSound, PreSndSync, Bool16, -1)                                                     \
    X(OptionSound, PreSndAsync, Bool16, 0)                                                     \
    X(OptionSound, PreSndFile, Text, 0)                                                        \
    X(OptionSound, PreSndFile1, Text, 0)                                                       \
    X(OptionSound, PreSndFile2, Text, 0)                                                       \
    X(OptionSound, PreSndFile3, Text, 0)

// Section 6: ticket preview.
#define FB207_SECTION_OPTION_SEIRIKEN(X)                                                       \
    X(OptionSeiriken, UseSeiriPrev, Check16, 0)                                                \
    X(OptionSeiriken, SeiriPlgPath, Text, 0)                                                   \
    X(OptionSeiriken, DateModePrint, Bool16, -1)                                               \
    X(OptionSeiriken, DateModeKeito, Bool16, 0)                                                \
    X(OptionSeiriken, DateModeFixed, Bool16, 0)                                                \
    X(OptionSeiriken, FixedDate, Text, 0)

// Section 7: console window state (start-up values are set by the console itself).
#define FB207_SECTION_CTL_INFO(X)                                                              \
    X(CtlInfo, PanelIndex, Int16, 0)                                                           \
    X(CtlInfo, ScrollSpeed, Int32, 0)                                                          \
    X(CtlInfo, ScrollInterval, Int32, 0)                                                       \
    X(CtlInfo, LateNight, Check16, 0)                                                          \
    X(CtlInfo, PreviewOpen, Check16, 0)                                                        \
    X(CtlInfo, CtlLeft, Int32, 0)                                                              \
    X(CtlInfo, CtlTop, Int32, 0)

// Section 8: fare board position.
#define FB207_SECTION_BOARD_POS(X)                                                             \
    X(BoardPos, BoardLeft, Int32, 0)                                                           \
    X(BoardPos, BoardTop, Int32, 0)

// Sections 1 to 6 live in the options dialog: these are the settings of the store.
#define FB207_OPTION_FIELDS(X)                                                                 \
    FB207_SECTION_OPTION_PATH(X)                                                               \
    FB207_SECTION_OPTION_PANEL(X)                                                              \
    FB207_SECTION_OPTION_DEGIT(X)                                                              \
    FB207_SECTION_OPTION_CHIMEI(X)                                                             \
    FB207_SECTION_OPTION_SOUND(X)                                                              \
    FB207_SECTION_OPTION_SEIRIKEN(X)

// Every named field of sections 1 to 8, in file order.
#define FB207_RECORD_FIELDS(X)                                                                 \
    FB207_OPTION_FIELDS(X)                                                                     \
    FB207_SECTION_CTL_INFO(X)                                                                  \
    FB207_SECTION_BOARD_POS(X)
