#include "platform/ModuleLoader.h"
#include "video/VideoModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

// The build lays beside this test the encoder module (fb207-video.so), a link to it under
// another name (fb207-stale.so) and a file that is no library at all (fb207-broken.so).
class TestModuleLoader : public QObject
{
    Q_OBJECT

private slots:
    void loadsOnlyThisProgramsModule_data();
    void loadsOnlyThisProgramsModule();
    void answersOncePerRun();
};

namespace {

QString beside(const QString &file)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(file);
}

ModuleLoader::Module videoModule(const QString &file, int version)
{
    return {file, VideoModule::kEntry, &ModuleLoader::entryCall<decltype(fb207VideoModule)>, version,
            QStringLiteral("not this program's encoder module")};
}

} // namespace

void TestModuleLoader::loadsOnlyThisProgramsModule_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("error"); // the error begins with it; %1 stands for the file beside

    QTest::newRow("the module beside the program") << "fb207-video.so" << VideoModule::kVersion << true << "";
    QTest::newRow("a module of another version") << "fb207-stale.so" << VideoModule::kVersion + 1 << false
                                                  << "%1: not this program's encoder module";
    QTest::newRow("no library") << "fb207-broken.so" << VideoModule::kVersion << false << "%1: ";
}

void TestModuleLoader::loadsOnlyThisProgramsModule()
{
    QFETCH(QString, file);
    QFETCH(int, version);
    QFETCH(bool, loaded);
    QFETCH(QString, error);
    const ModuleLoader::Loaded result = ModuleLoader::load(videoModule(file, version));
    QCOMPARE(result.table != nullptr, loaded);
    if (loaded)
        QCOMPARE(static_cast<const VideoModule *>(result.table)->version, version);
    if (error.isEmpty())
        QVERIFY(result.error.isEmpty());
    else
        QVERIFY2(result.error.startsWith(error.arg(beside(file))), qPrintable(result.error));
}

void TestModuleLoader::answersOncePerRun()
{
    // Missing first: the install's folder is tried, then the program's own, and nowhere else.
    const QString missing = QStringLiteral("fb207-missing.so");
    const QStringList paths = ModuleLoader::paths(videoModule(missing, 1));
    QCOMPARE(paths.size(), 2);
    QCOMPARE(paths.last(), beside(missing));
    QVERIFY(paths.first().endsWith(QStringLiteral("/lib/fb-207/fb207-missing.so")));
    QCOMPARE(ModuleLoader::load(videoModule(missing, 1)).error, paths.join(QStringLiteral(", ")) + QStringLiteral(": not found"));

    // The first answer holds for the run, whatever a later call asks.
    const ModuleLoader::Loaded first = ModuleLoader::load(videoModule(QStringLiteral("fb207-video.so"), VideoModule::kVersion));
    QVERIFY(first.table);
    const ModuleLoader::Loaded again = ModuleLoader::load(videoModule(QStringLiteral("fb207-video.so"), VideoModule::kVersion + 1));
    QCOMPARE(again.table, first.table);
}

QTEST_GUILESS_MAIN(TestModuleLoader)
#include "test_module_loader.moc"
