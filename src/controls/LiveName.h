#pragma once

#include <QAccessible>
#include <QString>

#include <functional>

class QWidget;

// Accessible names that follow what a control shows: a display's digits, a fare cell's
// ticket number and fare, the strip's stop name. A screen reader asks for the name when it
// reads the control, so the name is worked out then, never stored and left behind.
void setLiveAccessibleName(QWidget *widget, std::function<QString()> name,
                           QAccessible::Role role = QAccessible::StaticText);
