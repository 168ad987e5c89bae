// Face files read into memory: gzip data inflated whole, anything damaged refused.
#include "controls/FaceFile.h"

#include <QTest>

#include <zlib.h>

namespace {

QByteArray gzip(const QByteArray &plain)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(plain.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// Stands in for a face: bytes that inflate to many times their packed size, as dot
// bitmaps do, so the output has to grow.
QByteArray sample()
{
    QByteArray bytes(300000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i / 64) ^ (i / 4096));
    return bytes;
}

} // namespace

class TestFaceFile : public QObject
{
    Q_OBJECT

private slots:
    void inflated_data();
    void inflated();
};

void TestFaceFile::inflated_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray plain = sample();
    const QByteArray packed = gzip(plain);
    QByteArray damaged = packed;
    damaged[packed.size() / 2] = char(~damaged[packed.size() / 2]);

    QTest::newRow("plain file") << plain << plain;
    QTest::newRow("gzip") << packed << plain;
    QTest::newRow("gzip of nothing") << gzip({}) << QByteArray();
    QTest::newRow("gzip cut short") << packed.left(packed.size() - 100) << QByteArray();
    QTest::newRow("gzip damaged") << damaged << QByteArray();
    QTest::newRow("inflates past the limit")
        << gzip(QByteArray(FaceFile::kMaxInflatedBytes + 1, 'x')) << QByteArray();
}

void TestFaceFile::inflated()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QCOMPARE(FaceFile::inflated(bytes), expected);
}

QTEST_GUILESS_MAIN(TestFaceFile)
#include "test_face_file.moc"
