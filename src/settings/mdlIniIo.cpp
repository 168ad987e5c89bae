#include "settings/mdlIniIo.h"

#include "platform/AppError.h"
#include "platform/BoundedFile.h"
#include "platform/Cp932.h"
#include "platform/FileSet.h"
#include "platform/FolderText.h"
#include "platform/Host.h"
#include "platform/SettingsFolder.h"
#include "settings/DemoSettings.h"
#include "settings/LiveSettings.h"
#include "settings/SettingsHomes.h"
#include "settings/frmOption.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTemporaryFile>
#include <QtEndian>

#include <type_traits>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace SettingsFile {

namespace {

constexpr qsizetype kMaxTextBytes = 0xFFFF;

template<class T> void put(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

QByteArray encodeBounded(const QString &text)
{
    // A text that CP932 cannot hold would come back as another text (another folder):
    // it is not written at all.
    if (!Cp932::canEncode(text))
        return {};
    QByteArray bytes = Cp932::encode(text);
    if (bytes.size() <= kMaxTextBytes)
        return bytes;
    // Cut whole characters until the text fits its 16-bit length.
    QString cut = text;
    while (bytes.size() > kMaxTextBytes) {
        cut.chop(qMax<qsizetype>(1, (bytes.size() - kMaxTextBytes) / 2));
        bytes = Cp932::encode(cut);
    }
    return bytes;
}

// Reads fields one after another; past the end of the file every field reads as zero or
// as an empty text.
class FieldReader
{
public:
    explicit FieldReader(QIODevice &device) : m_device(device) {}

    template<class T> T number()
    {
        const QByteArray bytes = take(sizeof(T));
        return bytes.size() == qsizetype(sizeof(T)) ? qFromLittleEndian<T>(bytes.constData()) : T(0);
    }

    QString text()
    {
        const qint64 length = number<quint16>();
        const QByteArray bytes = take(length);
        return bytes.size() == length ? Cp932::decode(bytes) : QString();
    }

private:
    QByteArray take(qint64 size)
    {
        if (m_ended || size == 0)
            return {};
        QByteArray bytes = m_device.read(size);
        if (bytes.size() < size) {
            if (auto *file = qobject_cast<QFileDevice *>(&m_device);
                file && file->error() != QFileDevice::NoError)
                throw AppError(AppError::PathFileAccess,
                               QStringLiteral("設定ファイルを読めません (%1)").arg(file->errorString()));
            m_ended = true;
        }
        return bytes;
    }

    QIODevice &m_device;
    bool m_ended = false;
};

} // namespace

QByteArray write(const SettingsRecord &record)
{
    QByteArray out;
    record.forEachField([&out](const FieldInfo &, const auto &member) {
        using Member = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::is_same_v<Member, QString>) {
            const QByteArray bytes = encodeBounded(member);
            put(out, quint16(bytes.size()));
            out.append(bytes);
        } else {
            put(out, member);
        }
    });
    for (qint32 colour : record.CustColors)
        put(out, colour);
    put(out, qint16(kFileDegitFormats));
    for (const DegitFormatEntry &entry : record.DegitFormat) {
        put(out, entry.Shift);
        put(out, entry.ZeroMode);
        put(out, entry.FillZero);
    }
    return out;
}

SettingsRecord read(QIODevice &device)
{
    SettingsRecord record;
    FieldReader in(device);
    record.forEachField([&in](const FieldInfo &, auto &member) {
        using Member = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::is_same_v<Member, QString>)
            member = in.text();
        else
            member = in.number<Member>();
    });
    for (qint32 &colour : record.CustColors)
        colour = in.number<qint32>();
    // The count is not trusted: there are always kFileDegitFormats digit formats.
    record.DegitCount = in.number<qint16>();
    for (DegitFormatEntry &entry : record.DegitFormat) {
        entry.Shift = in.number<qint16>();
        entry.ZeroMode = in.number<qint16>();
        entry.FillZero = in.number<qint16>();
    }
    return record;
}

QString unsavableText(const QString &text)
{
    const qsizetype bad = Cp932::firstUnencodable(text);
    if (bad < 0)
        return {};
    const char32_t code = text.mid(bad, 2).toUcs4().value(0);
    return QStringLiteral("「%1」の文字「%2」(U+%3) は Shift_JIS にないので設定ファイルに保存できません。"
                          "Shift_JIS の文字だけの名前にしてください。")
        .arg(text, QString::fromUcs4(&code, 1),
             QString::number(uint(code), 16).toUpper().rightJustified(4, u'0'));
}

SettingsRecord read(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer);
}

namespace {

// Writes `bytes` over the file at `path` in place, for a folder that takes no new file.
// The old bytes are overwritten without truncating first and the size is set only once
// the new bytes are all written: cut off at any point the file keeps at least its old
// length, and the reader takes only the bytes the layout asks for. A short write puts
// the old bytes back.
void writeInPlace(const QString &path, const QByteArray &bytes, const QString &whyNotBeside)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        throw AppError(AppError::PathFileAccess,
                       QStringLiteral("設定ファイル「%1」を作れず (%2)、元のファイルにも書けません (%3)。"
                                      "元のファイルはそのままです")
                           .arg(path, whyNotBeside, file.errorString()));
    const QByteArray old = file.read(kMaxFileBytes);
    if (file.error() != QFileDevice::NoError || !file.seek(0))
        throw AppError(AppError::PathFileAccess,
                       QStringLiteral("設定ファイル「%1」を読み直せないので書きません (%2)。"
                                      "元のファイルはそのままです")
                           .arg(path, file.errorString()));
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        // Only the bytes written over need to go back.
        const QByteArray overwritten = old.left(qMax<qint64>(written, 0));
        const bool restored = file.seek(0) && file.write(overwritten) == overwritten.size()
            && file.resize(old.size());
        throw AppError(AppError::PathFileAccess,
                       QStringLiteral("設定ファイル「%1」を最後まで書けません (%2 バイトのうち %3 バイト)。%4")
                           .arg(path)
                           .arg(bytes.size())
                           .arg(qMax<qint64>(written, 0))
                           .arg(restored ? QStringLiteral("元のファイルに戻しました")
                                         : QStringLiteral("元のファイルに戻せません")));
    }
    if (!file.resize(bytes.size()))
        throw AppError(AppError::PathFileAccess,
                       QStringLiteral("設定ファイル「%1」の長さを直せません (%2)。後ろに前の内容が残っています")
                           .arg(path, file.errorString()));
}

// Why the folder of `path` takes no new file beside it (as a file set writes first), or
// empty when it does.
QString newFileRefusal(const QString &path)
{
    QTemporaryFile probe(QFileInfo(path).absolutePath() + QStringLiteral("/.XXXXXX.fb207-probe"));
    return probe.open() ? QString() : probe.errorString();
}

} // namespace

void save(const QString &path, const SettingsRecord &record)
{
    const QByteArray bytes = write(record);
    // A folder that takes no new file (read-only) and a file that may be written.
    if (QFileInfo(path).isFile())
        if (const QString refusal = newFileRefusal(path); !refusal.isEmpty())
            return writeInPlace(path, bytes, refusal);
    // The new file is written beside the old one and replaces it only when complete.
    writeFileSet({{path, bytes}});
}

QString keepRefused(const QString &path)
{
    for (int n = 1;; ++n) {
        const QString kept = path + QStringLiteral(".refused") + (n > 1 ? QStringLiteral(".%1").arg(n) : QString());
        if (QFileInfo::exists(kept) || QFileInfo(kept).isSymLink())
            continue;
        // A hard link (to the file itself where the settings file is a link: the save
        // writes that file) costs nothing and is made only where no file of that name is;
        // a file system without them gets a copy.
        if (::linkat(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD,
                     QFile::encodeName(kept).constData(), AT_SYMLINK_FOLLOW) == 0)
            return kept;
        if (errno == EEXIST)
            continue;
        return QFile::copy(path, kept) ? kept : QString();
    }
}

QString pathIn(const QString &folder)
{
    return folder + (hasTrailingSeparator(folder) ? QString() : QStringLiteral("/")) + appTitle()
           + QStringLiteral(".in4");
}

QString path()
{
    return pathIn(SettingsFolder::current());
}

QString resolve(const QString &named)
{
    // A drive path ("C:\\...") is absolute where it was typed, and stays as it is too.
    const bool drivePath = named.size() >= 2 && named.at(1) == u':' && named.at(0).isLetter();
    if (named.isEmpty() || QDir::isAbsolutePath(named) || drivePath)
        return named;
    return QDir::cleanPath(QDir(QFileInfo(path()).absolutePath()).filePath(named));
}

} // namespace SettingsFile

namespace {

// Hands the record just read to the settings' homes, then shows it on the display. The
// options go into the store, which the options dialog follows; the console's backlight is
// shown again as soon as the panel settings are in.
void distribute(SettingsHomes &homes, const SettingsRecord &file)
{
    LiveSettings &settings = homes.settings();
    SettingsRecord &record = settings.record();
    record.CtlInfo = file.CtlInfo;
    record.BoardPos = file.BoardPos;
    record.CustColors = file.CustColors;
    record.DegitCount = file.DegitCount;
    record.DegitFormat = file.DegitFormat;

    homes.showLoadedCells(file);
    settings.takeOptions(file, [&homes] { homes.showBacklight(); });
    homes.option().SetOptionInfo();
    homes.placeWindowSettings(record);
    homes.SetProp();
}

} // namespace

void writeFirstStart()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    writeFirstStartDemoSettings(SettingsFile::path(), screen ? screen->geometry() : QRect());
}

void LoadIni(SettingsHomes &homes)
{
    writeFirstStart();
    LoadIni(homes, SettingsFile::path());
}

void LoadIni(SettingsHomes &homes, const QString &path)
{
    homes.settings().record().DegitFormat = {};
    // No file yet (the first run): every setting keeps its start-up value.
    if (path.isEmpty() || (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()))
        return;
    try {
        // Plain files only: opening a FIFO or a device would block for good.
        const BoundedFile file = readBoundedFile(path, SettingsFile::kMaxFileBytes);
        switch (file.status) {
        case BoundedFile::Status::Ok:
            break;
        case BoundedFile::Status::NotAFile:
            throw AppError(AppError::PathFileAccess,
                           QStringLiteral("設定ファイル「%1」は通常のファイルではありません").arg(path));
        case BoundedFile::Status::TooLarge:
            throw AppError(AppError::BadFileFormat,
                           QStringLiteral("設定ファイル「%1」は大きすぎます（%2 バイトまで）")
                               .arg(path)
                               .arg(SettingsFile::kMaxFileBytes));
        case BoundedFile::Status::CannotOpen:
            throw AppError(AppError::PathFileAccess,
                           QStringLiteral("設定ファイルを開けません (%1)").arg(file.errorString));
        case BoundedFile::Status::ReadError:
            throw AppError(AppError::PathFileAccess,
                           QStringLiteral("設定ファイルを読めません (%1)").arg(file.errorString));
        }
        distribute(homes, SettingsFile::read(file.bytes));
    } catch (const AppError &error) {
        // What follows the refused value keeps its start-up value, and the end of the run
        // would write those over the file: the file is kept under a name of its own first,
        // or else not written over at all.
        const bool plainFile = QFileInfo(path).isFile();
        const QString kept = plainFile ? SettingsFile::keepRefused(path) : QString();
        homes.settings().fileUnread = kept.isEmpty();
        const QString keptLine = !kept.isEmpty()
            ? QStringLiteral("この設定ファイルは「%1」として残しました。").arg(kept)
            : plainFile ? QStringLiteral("この設定ファイルは別の名前で残せないので、終了するときにも書き換えません。")
                        : QStringLiteral("終了するときにも、ここには書きません。");
        host().messageBox(nullptr, QStringLiteral("エラー Code:%1\r\n内容:%2\r\nモジュール:mdlIniIo.LoadIni()\r\n%3")
                                       .arg(error.number())
                                       .arg(error.description(), keptLine));
    }
}

void SaveIni(SettingsHomes &homes)
{
    SaveIni(homes, SettingsFile::path());
}

void SaveIni(SettingsHomes &homes, const QString &path)
{
    LiveSettings &settings = homes.settings();
    SettingsRecord &record = settings.record();
    homes.option().GetOptionInfo();
    homes.collectWindowSettings(record);

    // A text the file cannot hold is written empty; say which.
    QStringList unsavable;
    record.forEachField([&unsavable](const FieldInfo &, const auto &member) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, QString>)
            if (const QString text = SettingsFile::unsavableText(member); !text.isEmpty())
                unsavable << text;
    });
    if (!unsavable.isEmpty())
        host().messageBox(nullptr, unsavable.join(QStringLiteral("\r\n")));

    if (settings.fileUnread) {
        host().messageBox(nullptr, QStringLiteral("エラー Code:%1\r\n内容:%2")
                                       .arg(AppError::PathFileAccess)
                                       .arg(QStringLiteral("設定ファイル「%1」は始めに読めなかったので、"
                                                           "書き換えません").arg(path)));
        return;
    }
    try {
        SettingsFile::save(path, record);
    } catch (const AppError &error) {
        host().messageBox(nullptr, QStringLiteral("エラー Code:%1\r\n内容:%2")
                                       .arg(error.number())
                                       .arg(error.description()));
    }
}
