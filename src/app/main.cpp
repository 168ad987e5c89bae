#include "announce/ReadingDictionary.h"
#include "announce/SpeechEnglish.h"
#include "announce/SpeechReading.h"
#include "app/CommandLine.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "board/LiveRecording.h"
#include "boardmodel/BoardModels.h"
#include "console/RouteSet.h"
#include "dialogs/QtHost.h"
#include "fare/RouteStore.h"
#include "platform/AppError.h"
#include "platform/BoundedFile.h"
#include "platform/Host.h"
#include "record/LivePictures.h"
#include "record/RideRecording.h"
#include "settings/SettingsStore.h"
#include "settings/mdlIniIo.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// The first failure of a write to standard output (errno), 0 while none failed.
int g_outError = 0;

// The program's own text output (usage, version, the model list). A write that fails is
// kept, and finishOut() says so.
void printOut(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        && g_outError == 0)
        g_outError = errno != 0 ? errno : EIO;
}

// The exit status after text output: `status` once every byte has reached standard output,
// else 1, with a message on standard error naming where the output went (a full disk
// takes the writes into the buffer and fails only at the flush).
int finishOut(int status)
{
    errno = 0;
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && g_outError == 0)
        g_outError = errno != 0 ? errno : EIO;
    if (g_outError == 0)
        return status;
    const QString target = QFileInfo(QStringLiteral("/proc/self/fd/1")).symLinkTarget();
    const QString out = target.isEmpty() ? QStringLiteral("標準出力") : QStringLiteral("標準出力（%1）").arg(target);
    print(stderr, QStringLiteral("%1: %2に書けません（%3）。\n")
                      .arg(appTitle(), out, QString::fromLocal8Bit(std::strerror(g_outError))));
    return 1;
}

// The board window is the start-up window; its loading starts everything.
int runBoard(QApplication &app)
{
    QtHost desktop;
    installHost(&desktop);
    // The board's menu records in the recorder's layout.
    LiveRecording::setPicturesMaker(&makeLivePictures);
    int exitCode = 0;
    {
        Forms forms;
        // Loading runs before the board is shown, so that the window manager maps the
        // board where it placed itself.
        forms.form1().Form_Load();
        forms.form1().show();
        exitCode = app.exec();
    }
    installHost(nullptr);
    return exitCode;
}

// One line a model: id, name, the tickets it shows and its kind (led, lcd), the built-in
// LED models first, then the LCD ones, then the user's; a user's model file that is refused
// is named on standard error with the reason.
int listModels()
{
    auto line = [](const BoardModel &model) {
        // An LCD lays the tickets of the route out in as many pages as they need: it shows
        // every ticket a fare row holds.
        const int tickets = model.isLcd() ? kMaxBoardTickets : model.cells();
        printOut(QStringLiteral("%1\t%2\t%3\t%4\n")
                     .arg(model.id, model.name)
                     .arg(tickets)
                     .arg(model.isLcd() ? QStringLiteral("lcd") : QStringLiteral("led")));
    };
    for (const auto *models : {&BoardModels::builtIn(), &BoardModels::builtInLcd()})
        for (const BoardModel &model : *models)
            line(model);
    for (const BoardModels::UserModel &user : BoardModels::userModels(BoardModels::userFolder())) {
        if (user.model)
            line(*user.model);
        else
            print(stderr, QStringLiteral("%1: %2\n").arg(user.file, user.reason));
    }
    return finishOut(0);
}

// The fare data folder that the program's settings file names, as a route set finds it.
QString fareDataFolder()
{
    PlainSettingsStore settings(QDate::currentDate());
    const BoundedFile file = readBoundedFile(SettingsFile::path(), SettingsFile::kMaxFileBytes);
    if (file.status == BoundedFile::Status::Ok)
        settings.setText(Setting::FareDataDir, SettingsFile::read(file.bytes).text(Setting::FareDataDir));
    return folderSetting(settings, Setting::FareDataDir);
}

// --reading: the kana the announcements read the text as, through the reading dictionary
// and, with --route, the route's own readings first; one line on standard output.
int printReading(const CommandLine &line)
{
    const auto fail = [](const QString &why) {
        print(stderr, appTitle() + QStringLiteral(": ") + why + u'\n');
        return 1;
    };
    SpeechReading reading;
    if (!reading.load())
        return fail(QStringLiteral("MeCab の辞書 (mecab-ipadic-utf8) を読めません / cannot load MeCab's dictionary"));
    RouteWords route;
    if (!line.options.route.isEmpty()) {
        // A first start finds the demo's settings, as the board would.
        writeFirstStart();
        try {
            route = RouteWords::of(RouteStore::read({fareDataFolder(), {}}, line.options.route));
        } catch (const AppError &error) {
            return fail(error.description());
        }
    }
    const QString dictionaryPath = ReadingDictionary::path();
    const ReadingDictionary::Contents dictionary = ReadingDictionary::load(dictionaryPath);
    if (!dictionary.error.isEmpty())
        print(stderr, QStringLiteral("%1: 読み方辞書「%2」は使いません: %3 / reading dictionary not used\n")
                          .arg(appTitle(), QDir::toNativeSeparators(dictionaryPath), dictionary.error));
    printOut(reading.kana(line.text, ReadingTable(route.readings()), ReadingTable(dictionary.entries)) + u'\n');
    return finishOut(0);
}

} // namespace

int main(int argc, char *argv[])
{
    // The executable's name is the board's model number: the title, the settings file and
    // the sound channels follow it.
    if (argc > 0)
        setAppTitleFromExecutable(QString::fromLocal8Bit(argv[0]));
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = parseCommandLine(arguments);
    switch (line.mode) {
    case CommandLine::Mode::Help:
        printOut(usageText());
        return finishOut(0);
    case CommandLine::Mode::Version:
        printOut(appTitle() + u' ' + QStringLiteral(FB207_VERSION) + u'\n');
        return finishOut(0);
    case CommandLine::Mode::Bad:
        print(stderr, appTitle() + QStringLiteral(": ") + line.error + QStringLiteral("\n\n")
                          + usageText());
        return 2;
    case CommandLine::Mode::Record:
    case CommandLine::Mode::Snapshot:
    case CommandLine::Mode::ListModels:
    case CommandLine::Mode::Reading:
        // Recordings and pictures need no display: the board is drawn offscreen. The
        // offscreen platform's warnings about what it cannot do (masks, raising windows)
        // stay off the progress line.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
        break;
    case CommandLine::Mode::Board:
        // A scrolling name redraws the same small part of the board 25 times a second.
        // With X's shared memory, Qt makes a round trip to the server before each of those
        // paints (the server may still be reading the last picture); sending the picture
        // over the socket instead takes a third of the context switches and less of the
        // program's time. The X server reads a little more at the larger scales
        // (docs/design/strip.md). Ignored on other platforms.
        qputenv("QT_XCB_NO_MITSHM", "1");
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(appTitle());
    // Desktops that match windows to menu entries by app id (Wayland) find the installed entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(FB207_APP_ID));

    // Standard buttons and dialogs in Japanese, like the rest of the program.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    // Dates, month and day names (the date chooser, the file dialogs) in Japanese too.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));

    if (line.mode == CommandLine::Mode::Record)
        return recordRide(line.options);
    if (line.mode == CommandLine::Mode::Snapshot)
        return snapshotRide(line.options);
    if (line.mode == CommandLine::Mode::ListModels)
        return listModels();
    if (line.mode == CommandLine::Mode::Reading)
        return printReading(line);
    return runBoard(app);
}
