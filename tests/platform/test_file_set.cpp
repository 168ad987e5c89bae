// Files written as a set: each output whole, old or new, wherever the run stops, and none
// changed when one of them cannot be written.
#include "platform/AppError.h"
#include "platform/FileSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <csignal>
#include <optional>

namespace {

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

// While it lives, this process may make no file larger than `bytes`, as on a disk that
// fills up: a write past it fails (EFBIG) instead of killing the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Every file in `dir`, hidden ones (our temporary files) included.
QStringList allFiles(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestFileSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyCommitPointLeavesOldOrNew_data();
    void everyCommitPointLeavesOldOrNew();
    void oneFailedWriteChangesNothing_data();
    void oneFailedWriteChangesNothing();
    void permissionsOfNewAndReplacedFiles();
    void leftoversOfAKilledRunAreRemoved();
};

void TestFileSet::everyCommitPointLeavesOldOrNew_data()
{
    QTest::addColumn<bool>("fareExists");
    QTest::addColumn<bool>("tapeExists");

    QTest::newRow("both replaced") << true << true;
    QTest::newRow("fare new, tape replaced") << false << true;
    QTest::newRow("both new") << false << false;
}

// A route's two outputs (fare data and announcements): at each point where one is put in
// place, every output is whole, either its old file or its new one, and every output not
// yet in place waits whole beside it (all are written before the first is put in place);
// so it is wherever the run is killed.
void TestFileSet::everyCommitPointLeavesOldOrNew()
{
    QFETCH(bool, fareExists);
    QFETCH(bool, tapeExists);

    QTemporaryDir dir;
    const QList<FileOutput> outputs{{dir.filePath(QStringLiteral("310.hy3")), QByteArray(14522, 'n')},
                                    {dir.filePath(QStringLiteral("310tp.csv")), QByteArray("new\r\n")}};
    const QList<QByteArray> old{QByteArray(9000, 'o'), QByteArray("old\r\n")};
    const QList<bool> exists{fareExists, tapeExists};
    for (qsizetype i = 0; i < outputs.size(); ++i)
        if (exists.at(i))
            writeAll(outputs.at(i).path, old.at(i));

    QStringList committed;
    setFileSetBeforeCommit([&](const QString &path) {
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
        QStringList waiting;
        for (const QString &name : allFiles(dir.path())) {
            QVERIFY2(!name.contains(QStringLiteral(".old")), qPrintable(name));
            if (isFileSetTemporary(name))
                waiting << readAll(dir.filePath(name));
        }
        QCOMPARE(waiting.size(), outputs.size() - committed.size());
        for (qsizetype i = 0; i < outputs.size(); ++i)
            if (!committed.contains(outputs.at(i).path))
                QVERIFY(waiting.contains(outputs.at(i).bytes));
        committed << path;
    });
    writeFileSet(outputs);
    setFileSetBeforeCommit({});

    QCOMPARE(committed.size(), outputs.size());
    for (const FileOutput &output : outputs)
        QCOMPARE(readAll(output.path), output.bytes);
    QCOMPARE(allFiles(dir.path()), (QStringList{"310.hy3", "310tp.csv"}));
}

void TestFileSet::oneFailedWriteChangesNothing_data()
{
    QTest::addColumn<QString>("failing"); // the output that cannot be written
    QTest::addColumn<QString>("reason");  // what the message gives as the reason
    QTest::addColumn<int>("sizeLimit");   // the largest file the disk takes; 0: no limit
    // The announcements go to a folder that is not there.
    QTest::newRow("cannot open") << "missing/310tp.csv" << "" << 0;
    // The fare data is larger than the disk takes.
    QTest::newRow("disk full") << "310.hy3" << "20000 バイトのうち 16384 バイトしか書けません" << 16384;
}

// Three outputs, two of them over old files, and one that cannot be written: every old
// file is as it was, no new file is in place, no temporary file is left, and the message
// names the output that failed.
void TestFileSet::oneFailedWriteChangesNothing()
{
    QFETCH(QString, failing);
    QFETCH(QString, reason);
    QFETCH(int, sizeLimit);

    QTemporaryDir dir;
    const QString fare = dir.filePath("310.hy3");
    const QString tape = failing.startsWith("missing/") ? dir.filePath(failing) : dir.filePath("310tp.csv");
    const QString description = dir.filePath("310route.txt");
    writeAll(fare, "old fare");
    writeAll(description, "old description");
    const QList<FileOutput> outputs{{fare, QByteArray(20000, 'n')}, {tape, "new\r\n"}, {description, "new"}};

    QString message;
    {
        std::optional<FileSizeLimit> limit;
        if (sizeLimit > 0)
            limit.emplace(rlim_t(sizeLimit));
        try {
            writeFileSet(outputs);
        } catch (const AppError &error) {
            message = error.description();
        }
    }
    QVERIFY2(message.startsWith(dir.filePath(failing) + QStringLiteral(": 書けません（")), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(readAll(fare), QByteArray("old fare"));
    QCOMPARE(readAll(description), QByteArray("old description"));
    QCOMPARE(allFiles(dir.path()), (QStringList{"310.hy3", "310route.txt"}));
}

// A new output gets a new file's permissions (not a temporary file's owner-only ones), and
// a replaced one keeps the permissions it had.
void TestFileSet::permissionsOfNewAndReplacedFiles()
{
    QTemporaryDir dir;
    const QString kept = dir.filePath("12.hy3");
    writeAll(kept, "old");
    const QFile::Permissions readOnlyForOthers = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(kept, readOnlyForOthers));
    const QString made = dir.filePath("12tp.csv");
    writeAll(dir.filePath("plain"), "a file made as any program makes one");

    writeFileSet({{kept, "new"}, {made, "new"}});
    const QFile::Permissions groupAndOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFileInfo(kept).permissions() & groupAndOthers, QFile::Permissions(QFile::ReadGroup));
    QCOMPARE(QFileInfo(made).permissions(), QFileInfo(dir.filePath("plain")).permissions());
}

// Only our own temporary files go: a user's hidden file and one named like ours but not
// hidden stay.
void TestFileSet::leftoversOfAKilledRunAreRemoved()
{
    QTemporaryDir dir;
    const QStringList ours{".12.hy3.fb207-tmp-0a1b2c3d", ".routes.csv.fb207-tmp-ffffffff"};
    const QStringList theirs{".hidden", "12.hy3", "notes.fb207-tmp-1"};
    for (const QString &name : ours + theirs)
        writeAll(dir.filePath(name), "x");
    removeFileSetLeftovers(dir.path());
    QStringList expected = theirs;
    expected.sort();
    QCOMPARE(allFiles(dir.path()), expected);
}

QTEST_GUILESS_MAIN(TestFileSet)
#include "test_file_set.moc"
