/*
 * Puts the host's questions to the user through Qt's modal dialogs and hands files, pages and
 * folders to the desktop. The message box, the choosers and the program's own dialogs run a nested
 * event loop, so a call returns only after the user has answered, while other events are still
 * handled. Cancelling comes back as an empty path or false. The methods share no state of their
 * own, but the colour chooser goes through Qt's application-wide custom colours.
 */
#include "dialogs/QtHost.h"

#include "dialogs/AboutDialog.h"
#include "dialogs/CellFormatDialog.h"
#include "platform/ResourceLibrary.h"
#include "platform_gui/Colour.h"

#include <QCalendarWidget>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QMessageBox::Icon qtIcon(Host::Icon icon)
{
    switch (icon) {
    case Host::Icon::None: return QMessageBox::NoIcon;
    case Host::Icon::Information: return QMessageBox::Information;
    case Host::Icon::Warning: return QMessageBox::Warning;
    case Host::Icon::Critical: return QMessageBox::Critical;
    case Host::Icon::Question: return QMessageBox::Question;
    }
    // Reached only by a value outside the enumerators; with no default above, a compiler can warn
    // about a newly added icon.
    return QMessageBox::NoIcon;
}

// A message's text can be selected and copied: a path to open, an error to report.
void makeSelectable(QMessageBox &box)
{
    // Found by the name Qt gives its text label internally; if there is no such child, the box
    // still works and its text just keeps Qt's default interaction.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

} // namespace

Host::Answer QtHost::messageBox(QWidget *owner, const QString &text, Buttons buttons, Icon icon,
                                const QString &title)
{
    QMessageBox box(qtIcon(icon), title.isEmpty() ? appTitle() : title, plainLines(text),
                    buttons == Buttons::YesNo ? (QMessageBox::Yes | QMessageBox::No)
                                              : QMessageBox::Ok,
                    owner);
    makeSelectable(box);
    const int pressed = box.exec();
    // An Ok box answers Ok however it is closed; with Yes and No, anything but a press of Yes
    // counts as No.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return pressed == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

bool QtHost::openFolder(const QString &path)
{
    // Only an existing folder goes to the file manager: a wrong text brings up nothing,
    // not even the file manager's own complaint.
    const QFileInfo folder(path);
    if (path.isEmpty() || !folder.isDir())
        return false;
    // True means that the desktop took the request, not that a window has appeared.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder.absoluteFilePath()));
}

QRect QtHost::screenArea(const QRect &frame) const
{
    // The frame's centre decides between screens: x = 1500 and width 800 give centre 1899, still
    // on a screen covering 0..1919. A centre off every screen falls back to the primary one, and
    // without any screen the result is an empty rectangle.
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool QtHost::openPage(const QString &path)
{
    const QFileInfo page(path);
    if (path.isEmpty() || !page.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(page.absoluteFilePath()));
}

QString QtHost::chooseFile(QWidget *owner, const QString &filter, const QString &title)
{
    return QFileDialog::getOpenFileName(owner, title, QString(), qtFileFilter(filter));
}

QString QtHost::chooseFolder(QWidget *owner, const QString &title)
{
    return QFileDialog::getExistingDirectory(owner, title);
}

QString QtHost::chooseSaveFile(QWidget *owner, const QString &filter, const QString &title,
                               const QString &suggested)
{
    // Unlike in chooseFile, the filter reaches Qt unconverted, so it must already be in Qt's own
    // form.
    return QFileDialog::getSaveFileName(owner, title, suggested, filter);
}

bool QtHost::chooseColour(QWidget *owner, quint32 &colour, CustomColours &custom)
{
    // Qt's chooser has 16 custom slotCount; the table's 17th entry is kept as it is.
    const int slotCount = qMin(QColorDialog::customCount(), int(custom.size()));
    for (int i = 0; i < slotCount; ++i)
        QColorDialog::setCustomColor(i, colourFromBgr(quint32(custom[size_t(i)])));
    const QColor chosen = QColorDialog::getColor(colourFromBgr(colour), owner);
    // Copied back before the cancel check, so custom colours edited in a cancelled dialog are
    // kept, while `colour` changes only on acceptance.
    for (int i = 0; i < slotCount; ++i)
        custom[size_t(i)] = qint32(bgrFromColour(QColorDialog::customColor(i)));
    if (!chosen.isValid())
        return false;
    colour = bgrFromColour(chosen);
    return true;
}

int QtHost::cellFormat(QWidget *owner, qint16 digits, qint16 &zeroMode, qint16 &shift,
                       qint16 &fillZero)
{
    return runCellFormatDialog(owner, digits, zeroMode, shift, fillZero);
}

void QtHost::aboutBox(QWidget *owner, const QString &text)
{
    AboutDialog(text, owner).exec();
}

bool QtHost::chooseDate(QWidget *owner, SystemTime &date)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("日付の選択"));
    auto *calendar = new QCalendarWidget(&dialog);
    // A Japanese calendar: 12月, 日 月 火 …, weeks from Sunday, no week numbers.
    calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // The calendar opens on the host's current day; the incoming `date` is not read, and it stays
    // untouched on cancel.
    calendar->setSelectedDate(now().date());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Double-clicking a day or pressing Enter on it accepts without the Ok button.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QDate chosen = calendar->selectedDate();
    date.year = qint16(chosen.year());
    date.month = qint16(chosen.month());
    date.day = qint16(chosen.day());
    // Qt counts Monday 1 to Sunday 7; the remainder turns Sunday into 0 (7 % 7) and leaves
    // Saturday at 6.
    date.dayOfWeek = qint16(chosen.dayOfWeek() % 7);
    return true;
}
