/*
 * Shows a backlight state on the board and turns a failure to load a user picture into an error
 * number and a message. showBacklight() takes the state's settings from a fixed table, then picks
 * the built-in picture or a user file, which goes through loadPanelImage() for the path checks and
 * readPanelImage() for the contents. Both report failure in PanelImage::error, where 0 means a
 * picture was read, and panelImageMessage() words the result.
 */
#include "console/Backlight.h"

#include "announce/mdlM_Tape.h"
#include "board/BoardDisplay.h"
#include "platform/AppError.h"
#include "platform/Host.h"
#include "settings/SettingsStore.h"
#include "settings/mdlIniIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <new>

namespace {

// Indexed by the state number, so the rows must stay in the order OFF, ON1, ON2.
constexpr std::array<BacklightSettings, 3> kStates{{
    {Setting::SeiriNumColorOff, Setting::PanelOffUser, Setting::PanelFileOff},
    {Setting::SeiriNumColorOn1, Setting::PanelOn1User, Setting::PanelFileOn1},
    {Setting::SeiriNumColorOn2, Setting::PanelOn2User, Setting::PanelFileOn2},
}};

// The error numbers of the program's scheme that picture loading reports.
using enum AppError::Code;

struct ReaderErrorNumber
{
    QImageReader::ImageReaderError error;
    int number;
};

constexpr ReaderErrorNumber kReaderErrors[] = {
    {QImageReader::FileNotFoundError, FileNotFound},
    {QImageReader::DeviceError, DeviceIo},
    {QImageReader::UnsupportedFormatError, InvalidPicture},
    {QImageReader::InvalidDataError, InvalidPicture},
    {QImageReader::UnknownError, InvalidPicture},
};

struct ErrorDetail
{
    int number;
    const char16_t *detail;
};

constexpr ErrorDetail kDetails[] = {
    {7, u"　内部的なエラーです。とびうお交通へ報告してください。エラー場所：frmCtl.Option4_Click()"},
    {28, u"　内部的なエラーです。とびうお交通へ報告してください。エラー場所：frmCtl.Option4_Click()"},
    {51, u"　内部的なエラーです。とびうお交通へ報告してください。エラー場所：frmCtl.Option4_Click()"},
    {53, u"　画像ファイルが見つからないか、指定している場所が不正です。"},
    {75, u"　画像ファイルが見つからないか、指定している場所が不正です。"},
    {76, u"　画像ファイルが見つからないか、指定している場所が不正です。"},
    {57, u"　デバイスエラーもしくは準備が出来ていません。"},
    {68, u"　デバイスエラーもしくは準備が出来ていません。"},
    {481, u"　指定した画像の内容が不正です。この部分では扱えません。"},
};

int openErrorNumber(const QFile &file)
{
    // The number comes from the error that the failed open() left in `file`. Refused permission
    // falls to the default.
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return OutOfMemory;
    case QFileDevice::ReadError:
    case QFileDevice::FatalError:
        return DeviceIo;
    default:
        return PathFileAccess;
    }
}

// True when decoding an image of this size would pass the reader's allocation limit.
bool exceedsAllocationLimit(const QSize &size)
{
    // Counts four bytes a pixel, in 64 bits because the product can pass the range of int. With a
    // limit of 256 MB, 8192 × 8192 pixels come to exactly 268435456 bytes and pass, while one more
    // column is refused. A limit of 0 means none, and an unknown size is left for the later steps
    // to judge.
    const qint64 limitMb = QImageReader::allocationLimit();
    if (limitMb <= 0 || !size.isValid())
        return false;
    return qint64(size.width()) * size.height() * 4 > limitMb * 1024 * 1024;
}

// The formats of the image chooser's filter.
bool isOfferedFormat(const QByteArray &format)
{
    return format == "bmp" || format == "gif" || format == "jpeg";
}

} // namespace

const BacklightSettings &backlightSettings(int state)
{
    // at() throws std::out_of_range for a state outside 0..2; a negative one turns into a huge
    // index and is caught too. showBacklight() calls this first, so the board is then still
    // unchanged.
    return kStates.at(size_t(state));
}

PanelImage readPanelImage(QIODevice &device)
{
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    // A picture too large is said to be so, whatever its format.
    if (exceedsAllocationLimit(reader.size()))
        return {{}, OutOfMemory, reader.size()};
    if (!isOfferedFormat(reader.format()))
        return {{}, InvalidPicture, {}};
    try {
        QImage image = reader.read();
        if (!image.isNull())
            return {image, 0, {}};
    } catch (const std::bad_alloc &) {
        return {{}, OutOfMemory, {}};
    }
    // Reached when read() gave a null image; reader.error() then holds the cause.
    for (const auto &entry : kReaderErrors)
        if (entry.error == reader.error())
            return {{}, entry.number, {}};
    return {{}, InvalidPicture, {}};
}

PanelImage loadPanelImage(const QString &path)
{
    const QFileInfo info(path);
    // The path is examined before opening because a missing file and a missing folder have
    // different numbers.
    if (!info.exists())
        return {{}, info.dir().exists() ? FileNotFound : PathNotFound, {}};
    if (!info.isFile())
        return {{}, PathFileAccess, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, openErrorNumber(file), {}};
    return readPanelImage(file);
}

QString panelImageMessage(const PanelImage &panel, const QString &path)
{
    const QString text = panel.tooLarge.isValid()
        ? QStringLiteral("エラーです。\r\n\r\nエラーコード：%1　画像が大きすぎます（%2 × %3 ピクセル）。")
              .arg(panel.error)
              .arg(panel.tooLarge.width())
              .arg(panel.tooLarge.height())
        : backlightErrorText(panel.error);
    // The path is joined on rather than passed to arg(), so a "%1" in a file name stays as it is.
    return text + QStringLiteral("\r\nファイル：") + QDir::toNativeSeparators(path);
}

QString backlightErrorText(int errorNumber)
{
    QString text = QStringLiteral("エラーです。\r\n\r\nエラーコード：") + QString::number(errorNumber);
    // A number that is not in the table leaves the text with the code alone.
    for (const auto &entry : kDetails)
        if (entry.number == errorNumber)
            text += QString::fromUtf16(entry.detail);
    return text;
}

void showBacklight(int state, const SettingsStore &settings, BoardDisplay &board, QWidget *owner)
{
    const BacklightSettings &s = backlightSettings(state);
    const auto colour = quint32(settings.number(s.numberColour));
    board.showBacklightState(state);

    if (settings.isSelected(Setting::PanelEach) && settings.isSelected(s.userPanel)) {
        // A user panel whose file is gone leaves the board's picture as it is.
        const QString path = SettingsFile::resolve(settings.text(s.panelFile));
        if (FileExists(path)) {
            const PanelImage panel = loadPanelImage(path);
            if (panel.error == 0)
                board.showPanel(panel.image);
            else
                host().messageBox(owner, panelImageMessage(panel, path), Host::Buttons::Ok,
                                  Host::Icon::Critical, QStringLiteral("エラー"));
        }
    } else {
        board.showBuiltInPanel(state);
    }

    // Reached after a failed load or a missing file too, so the numbers take the state's colour
    // even when the picture stays.
    board.setNumberColour(colour);
}
