#pragma once

#include "settings/SettingsRecord.h"

#include <QString>
#include <QVariant>

#include <array>

class DataIo;
class SettingsStore;

// What a route set drives outside the stop table. The console implements it with the
// real board, strip, sounds and announcements; tests record the calls.
class RouteSetHooks
{
public:
    virtual ~RouteSetHooks() = default;

    virtual void playSnd(const QString &path, const QString &tag, bool wait, int pauseMs) = 0;
    // Reads the route's announcement file (folder with its trailing separator, route number
    // text) and keeps it aside: the table in use stays until adoptTapeData().
    virtual void loadTapeData(const QString &folder, const QString &routeNumber) = 0;
    // The table read by loadTapeData() becomes the one in use, as the fare table does.
    virtual void adoptTapeData() = 0;
    // Reads the route's description (fare folder with its trailing separator, route number
    // text) once the route's stop table is in force: the board names its stops by it.
    virtual void loadRouteDescription(const QString &fareFolder, const QString &routeNumber) = 0;
    virtual void setChimei(const QString &text) = 0;
    // Every segment of every fare cell lit; every fare cell at 0.
    virtual void lightCells() = 0;
    virtual void zeroCells() = 0;
    // The lamp test begins (every segment lit, before its pass of events) and ends (after
    // the three seconds, before the cells go to 0).
    virtual void lampTest(bool running) = 0;
    // Enables "データ戻し", "データ送り" and "表示消去".
    virtual void enableStepping() = 0;
    virtual void setKeitoSetDate(const QString &date) = 0;
    virtual void dispData(int row) = 0;
};

// The folder of the fare data files the settings name, with its trailing separator.
QString fareFolder(const SettingsStore &settings);

// The route number and section as read from one of the two entry panels.
struct RouteEntry
{
    QString keitoNo; // as entered, leading zeros kept
    int kukan = 0;   // numeric value of the section entry, not yet clamped
};

// From the keypad panel: the captions of the route and section displays.
RouteEntry entryFromKeypad(const QString &routeDisplay, const QString &sectionDisplay);

// From the list panel: the selected index (0..9, -1 = none) of the five route lists
// (highest digit first) and the three section lists (hundreds, tens, units).
RouteEntry entryFromLists(const std::array<int, 5> &routeLists,
                          const std::array<int, 3> &sectionLists);

// The folder a folder setting (FareDataDir, TapeDataDir) names, with its trailing
// separator. An empty one is the settings file's folder: the bare file names it leaves
// count from there, like every relative name in the settings.
QString folderSetting(const SettingsStore &settings, Setting id);

// The section clamped to 1..300.
int clampKukan(int kukan);

// Sets the route: plays the route-set sound, loads the announcement data and the fare
// data file, checks the section, runs the lamp test, enables stepping and shows the
// start stop. Every refusal or failure is shown in a message box and leaves the
// previous route in force. Returns true when the route was set.
bool setRoute(const RouteEntry &entry, DataIo &data, const SettingsStore &settings,
              RouteSetHooks &hooks);

// The texts of the route-set refusals.
namespace RouteSetMessages {
inline const QString kNoData = QStringLiteral("指定した系統のデータがありません...");
// The second line of kNoData: the file that was looked for.
inline QString noDataMessage(const QString &path)
{
    return kNoData + QStringLiteral("\r\n  ファイル：") + path;
}
inline QString noFolderMessage(const QString &folder)
{
    return QStringLiteral("運賃データのフォルダー「%1」がありません。").arg(folder);
}
inline const QString kZeroCount =
    QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
inline const QString kSectionTooLarge =
    QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");
inline const QString kSettingUp = QStringLiteral("系統選別中");
} // namespace RouteSetMessages

constexpr int kLampTestMs = 3000;
