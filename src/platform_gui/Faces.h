#pragma once

#include <QFont>
#include <QString>

class QWidget;

// The program names its faces by the names the board's artwork was made for ("M_DegitA",
// "ＭＳ ゴシック", ...). This table turns them into faces installed on the system.
namespace Faces {

// The installed family behind a face name; an unknown name is passed through unchanged.
QString family(const QString &faceName);

// A font of the face at `pointSize`, bold or not, with no extra character spacing.
QFont font(const QString &faceName, qreal pointSize, bool bold = false);
// The same at a size in pixels.
QFont pixelFont(const QString &faceName, int pixelSize, bool bold = false);

// Gives `widget` the face and remembers the face name on it, so that faceName() can
// tell which of the program's faces a label shows.
void apply(QWidget *widget, const QString &faceName, qreal pointSize, bool bold = false);
QString faceName(const QWidget *widget);

} // namespace Faces
