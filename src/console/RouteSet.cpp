/*
 * Turns an operator's route entry into the route in force. The entry helpers make a RouteEntry
 * from either panel, and setRoute() clamps its section, reads announcements and stops, and only
 * then writes the stop table in DataIo. The outside effects go through RouteSetHooks, in a fixed
 * order around the lamp test. Refusals show their own message and come back as an empty optional,
 * while other failures are thrown and turned into a message by setRoute().
 */
#include "console/RouteSet.h"

#include "fare/DataIo.h"
#include "fare/Hy3File.h"
#include "fare/RouteFiles.h"
#include "platform/AppError.h"
#include "platform/DateText.h"
#include "platform/FolderText.h"
#include "platform/Host.h"
#include "settings/SettingsStore.h"
#include "settings/mdlIniIo.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

RouteEntry entryFromKeypad(const QString &routeDisplay, const QString &sectionDisplay)
{
    // An empty or non-numeric section caption gives 0 from toInt(), which clampKukan() later
    // raises to 1.
    return {routeDisplay, sectionDisplay.toInt()};
}

RouteEntry entryFromLists(const std::array<int, 5> &routeLists,
                          const std::array<int, 3> &sectionLists)
{
    // Lists without a selection (-1) are skipped rather than read as 0, so the remaining digits
    // close up: {-1, 1, -1, 0, 5} gives "105", and sections {1, -1, 2} give 12.
    auto digits = [](const auto &lists) {
        QString text;
        for (int index : lists)
            if (index >= 0 && index <= 9)
                text += QChar(u'0' + index);
        return text;
    };
    return {digits(routeLists), digits(sectionLists).toInt()};
}

int clampKukan(int kukan)
{
    if (kukan <= 0)
        return 1;
    if (kukan >= kFareRows)
        return kFareRows - 1;
    return kukan;
}

namespace {

void showMessage(const QString &text)
{
    host().messageBox(nullptr, text, Host::Buttons::Ok, Host::Icon::None);
}

// Reads the fare data file and checks it against the section. Returns the stops, or
// shows the refusal and returns nothing. Failures other than the refusals are thrown.
std::optional<std::vector<FareRow>> readFareFile(const QString &folder, const QString &path, int kukan)
{
    const QString displayName = QFileInfo(path).fileName();
    if (!QFileInfo::exists(path)) {
        // A missing folder gets its own message, so that a wrong setting is not mistaken for an
        // unknown route.
        if (!folder.isEmpty() && !QFileInfo(folder).isDir())
            showMessage(RouteSetMessages::noFolderMessage(folder));
        else
            showMessage(RouteSetMessages::noDataMessage(path));
        return std::nullopt;
    }
    // Plain files only: opening a FIFO or a device would block the console for good.
    // The reads below take only the bytes the records announce.
    if (!QFileInfo(path).isFile())
        throw AppError(AppError::PathFileAccess,
                       QStringLiteral("運賃データ「%1」は通常のファイルではありません。").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(AppError::PathFileAccess,
                       QStringLiteral("運賃データ「%1」を開けません（%2）。")
                           .arg(path, file.errorString()));

    const int count = Hy3File::readCount(file, displayName);
    if (count == 0) {
        showMessage(RouteSetMessages::kZeroCount);
        return std::nullopt;
    }
    // The last stop cannot be a starting section: with 10 stops, section 9 passes and 10 is
    // refused. As kukan is at least 1 here, a negative count is refused too.
    if (count - 1 < kukan) {
        showMessage(RouteSetMessages::kSectionTooLarge);
        return std::nullopt;
    }
    // Checked before the records are read, so that no more rows are loaded than the table's limit.
    if (count > kFareRows)
        throw AppError(AppError::SubscriptOutOfRange,
                       QStringLiteral("運賃データ「%1」の停留所の数 %2 は多すぎます（%3 まで）。")
                           .arg(displayName)
                           .arg(count)
                           .arg(kFareRows));
    return Hy3File::readRecords(file, count, displayName);
}

} // namespace

QString folderSetting(const SettingsStore &settings, Setting id)
{
    const QString text = settings.text(id);
    return withTrailingSeparator(SettingsFile::resolve(text.isEmpty() ? QStringLiteral(".") : text));
}

QString fareFolder(const SettingsStore &settings)
{
    return folderSetting(settings, Setting::FareDataDir);
}

bool setRoute(const RouteEntry &entry, DataIo &data, const SettingsStore &settings,
              RouteSetHooks &hooks)
{
    // The :: is needed because the local variable hides the function of the same name, even within
    // its own initialiser.
    const QString fareFolder = ::fareFolder(settings);
    const QString tapeFolder = folderSetting(settings, Setting::TapeDataDir);

    // Played without waiting and before any file is read, so a route set that is then refused has
    // sounded as well.
    hooks.playSnd(settings.text(Setting::SndKeitoFile), QStringLiteral("S1"), false, 0);

    // The new route number and section take effect only with the new table, so that a
    // refused or failed route set leaves the whole previous route in force.
    const QString keitoNo = entry.keitoNo;
    // Clamping comes before the narrowing, so a huge entry cannot wrap in qint16.
    const qint16 kukan = qint16(clampKukan(entry.kukan));
    const QString routeNumber = routeNumberText(keitoNo);

    try {
        hooks.loadTapeData(tapeFolder, routeNumber);

        const auto stops = readFareFile(fareFolder, fareFileName(fareFolder, routeNumber), kukan);
        // readFareFile() has already shown the reason, so no second message is needed.
        if (!stops)
            return false;

        data.KeitoNo = keitoNo;
        data.Kukan = kukan;
        data.DataCount = qint16(stops->size());
        // Kukan counts from 1 and CurIndex from 0: section 5 gives CurIndex 4, and dispData()
        // below is given row 5.
        data.CurIndex = qint16(data.Kukan - 1);
        // The loop writes only as many rows as the new route has, so the table is cleared first.
        data.ClearFareTable();
        for (size_t i = 0; i < stops->size(); ++i)
            data.setRow(int(i) + 1, (*stops)[i]);
        hooks.loadRouteDescription(fareFolder, routeNumber);
        hooks.adoptTapeData();

        hooks.setChimei(RouteSetMessages::kSettingUp);

        // Lamp test: every segment lit, painted before the thread blocks.
        hooks.lightCells();
        // Raised before events run: the console ignores route and step presses while this flag is
        // set.
        hooks.lampTest(true);
        host().doEvents();
        host().sleep(kLampTestMs);
        hooks.lampTest(false);
        hooks.zeroCells();

        hooks.enableStepping();

        // Either of the two modes takes today's date; otherwise the fixed text from the settings
        // is used as it stands.
        const bool systemDate = settings.isSelected(Setting::DateModePrint)
            || settings.isSelected(Setting::DateModeKeito);
        hooks.setKeitoSetDate(systemDate ? DateText::systemDate(host().now())
                                         : settings.text(Setting::FixedDate));

        hooks.dispData(data.CurIndex + 1);
        return true;
    } catch (const AppError &error) {
        showMessage(error.description());
    } catch (const std::exception &error) {
        showMessage(QString::fromLocal8Bit(error.what()));
    }
    return false;
}
