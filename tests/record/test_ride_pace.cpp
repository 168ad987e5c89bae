// The timetable's pace: the gaps between stops compressed, by default so that the longest
// takes about 20 s and a minute no less than 2 s.
#include "record/RidePace.h"

#include <QTest>

class TestRidePace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gaps_data()
    {
        QTest::addColumn<QList<int>>("seconds");
        QTest::addColumn<double>("speedup");
        QTest::addColumn<QList<qint64>>("gapsMs"); // from stop 1, 2, ...
        QTest::newRow("longest gap 20 s") << QList<int>{0, 60, 240, 300} << 0.0 << QList<qint64>{6667, 20000, 6667};
        // Twelve minutes would take 20 s at 36 times; at most 30 times a minute keeps 2 s.
        QTest::newRow("a minute at least 2 s") << QList<int>{0, 60, 780} << 0.0 << QList<qint64>{2000, 24000};
        QTest::newRow("given speedup") << QList<int>{0, 60, 240} << 6.0 << QList<qint64>{10000, 30000};
        QTest::newRow("never slower than the timetable") << QList<int>{0, 5, 15} << 0.0 << QList<qint64>{5000, 10000};
        QTest::newRow("unknown and backward times") << QList<int>{0, -1, 600, 540} << 0.0 << QList<qint64>{-1, -1, 0};
    }

    void gaps()
    {
        QFETCH(QList<int>, seconds);
        QFETCH(double, speedup);
        QFETCH(QList<qint64>, gapsMs);
        const std::optional<TimetablePace> pace = TimetablePace::of(seconds, speedup);
        QVERIFY(pace);
        QList<qint64> gaps;
        for (int stop = 1; stop < seconds.size(); ++stop)
            gaps << pace->gapMs(stop);
        QCOMPARE(gaps, gapsMs);
        // secondsAt() counts stops from 1, so stop 2 is seconds[1].
        QCOMPARE(pace->secondsAt(2), seconds[1]);
    }

    void needsTwoTimes()
    {
        QVERIFY(!TimetablePace::of({}, 0));
        // One known time among three makes no gap, even with a speedup given.
        QVERIFY(!TimetablePace::of({-1, 300, -1}, 2));
    }
};

QTEST_MAIN(TestRidePace)
#include "test_ride_pace.moc"
