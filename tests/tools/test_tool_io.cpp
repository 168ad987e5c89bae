/*
 * Checks that ToolIo::writeFiles replaces several files without ever leaving a half-written one. A
 * hook set with setBeforeCommit looks at the folder just before each file is put in place, which
 * stands for the run being stopped at that moment. The test prepares old files as the row asks,
 * writes the new ones and then checks the final folder. The list of paths already committed,
 * shared between hook and test, decides whether old or new content is expected.
 */
#include "ToolIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that cannot be opened reads as empty. The expected contents here are all non-empty, so a
// missing file still fails the comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestToolIo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyCommitPointLeavesOldOrNew_data();
    void everyCommitPointLeavesOldOrNew();
};

void TestToolIo::everyCommitPointLeavesOldOrNew_data()
{
    QTest::addColumn<bool>("fareExists");
    QTest::addColumn<bool>("tapeExists");

    QTest::newRow("both replaced") << true << true;
    QTest::newRow("fare new, tape replaced") << false << true;
    QTest::newRow("both new") << false << false;
}

// hy3tool's two outputs (fare data and announcements): at each point where one is put in
// place, every output is whole, either its old file or its new one, and nothing else lies
// in the folder but the new files waiting; so it is wherever the run is killed.
void TestToolIo::everyCommitPointLeavesOldOrNew()
{
    QFETCH(bool, fareExists);
    QFETCH(bool, tapeExists);

    QTemporaryDir dir;
    // Old and new contents differ in both length and bytes, so a truncated or mixed file would
    // equal neither.
    const QList<ToolIo::Output> outputs{{dir.filePath(QStringLiteral("310.hy3")), QByteArray(14522, 'n')},
                                        {dir.filePath(QStringLiteral("310tp.csv")), QByteArray("new\r\n")}};
    const QList<QByteArray> old{QByteArray(9000, 'o'), QByteArray("old\r\n")};
    const QList<bool> exists{fareExists, tapeExists};
    for (qsizetype i = 0; i < outputs.size(); ++i)
        if (exists.at(i))
            writeAll(outputs.at(i).path, old.at(i));

    QStringList committed;
    // For two outputs the first call expects both in their old state, and the second expects the
    // one committed first to be new and the other still old. Looking paths up in the list avoids
    // assuming which goes first.
    ToolIo::setBeforeCommit([&](const QString &path) {
        for (qsizetype i = 0; i < outputs.size(); ++i) {
            const QString &output = outputs.at(i).path;
            const bool placed = committed.contains(output);
            if (placed)
                QCOMPARE(readAll(output), outputs.at(i).bytes);
            else if (exists.at(i))
                QCOMPARE(readAll(output), old.at(i));
            else
                QVERIFY(!QFileInfo::exists(output));
        }
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            QVERIFY2(!name.contains(QStringLiteral(".old")), qPrintable(name));
        // Added last, because the file named by path is not yet in place while the checks above
        // run.
        committed << path;
    });
    ToolIo::writeFiles(outputs);
    // The hook refers to local variables of this test, so it must be removed before they go out of
    // scope.
    ToolIo::setBeforeCommit({});

    // Shows that the hook ran once for each output; without this, a hook that was never called
    // would pass unnoticed.
    QCOMPARE(committed.size(), outputs.size());
    for (const ToolIo::Output &output : outputs)
        QCOMPARE(readAll(output.path), output.bytes);
    // The exact list also catches temporary files left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"310.hy3", "310tp.csv"}));
}

QTEST_GUILESS_MAIN(TestToolIo)
#include "test_tool_io.moc"
