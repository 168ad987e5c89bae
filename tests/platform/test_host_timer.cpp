// The host's timers on a virtual clock: each runs when the clock passes its time, in the
// order of those times, as a test or a recording lets time pass.
#include "platform/HostTimer.h"

#include "ScriptedHost.h"

#include <QObject>
#include <QStringList>
#include <QTest>

class TestHostTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void runsInDueOrder();
    void repeatingKeepsRunning();
    void handlersStopAndDestroyTimers();
    void handlerThatLetsTimePass();
    void lateAfterAStall();
    void contextGone();
    void outlivesItsHost();

private:
    // "name@ms" for each run, with the clock as the handler saw it.
    std::function<void()> logger(const QString &name)
    {
        return [this, name] { m_log.append(name + u'@' + QString::number(m_host->monotonicMs())); };
    }

    ScriptedHost *m_host = nullptr;
    QStringList m_log;
};

void TestHostTimer::init()
{
    m_host = new ScriptedHost;
    m_log.clear();
}

void TestHostTimer::cleanup()
{
    delete m_host;
}

void TestHostTimer::runsInDueOrder()
{
    // A repeats every 30 ms; B runs once at 50 and starts C at once; A's first run starts D,
    // due 20 ms later: at 50 with B. Due together, they run in the order they were started.
    std::unique_ptr<HostTimer> c = m_host->makeTimer(nullptr, logger(QStringLiteral("C")));
    c->setSingleShot(true);
    std::unique_ptr<HostTimer> d = m_host->makeTimer(nullptr, logger(QStringLiteral("D")));
    d->setSingleShot(true);
    std::unique_ptr<HostTimer> a = m_host->makeTimer(nullptr, [&] {
        logger(QStringLiteral("A"))();
        if (!d->isActive() && m_log.size() == 1)
            d->start(20);
    });
    std::unique_ptr<HostTimer> b = m_host->makeTimer(nullptr, [&] {
        logger(QStringLiteral("B"))();
        c->start(0);
    });
    b->setSingleShot(true);
    b->start(50);
    a->start(30);
    QCOMPARE(m_host->nextTimerMs().value_or(-1), 30);
    m_host->advance(100);
    QCOMPARE(m_log, QStringList({"A@30", "B@50", "D@50", "C@50", "A@60", "A@90"}));
    QCOMPARE(m_host->monotonicMs(), qint64(100));
    QVERIFY(a->isActive());
    QVERIFY(!b->isActive() && !c->isActive() && !d->isActive());
    QCOMPARE(m_host->nextTimerMs().value_or(-1), 120);
}

void TestHostTimer::repeatingKeepsRunning()
{
    // Ten seconds in one step and in many: a run every 7 ms, each at its own time.
    for (const int step : {10'000, 1, 16, 333}) {
        QList<qint64> runs;
        const qint64 from = m_host->monotonicMs();
        std::unique_ptr<HostTimer> timer =
            m_host->makeTimer(nullptr, [&] { runs.append(m_host->monotonicMs() - from); });
        timer->start(7);
        while (m_host->monotonicMs() - from < 10'000)
            m_host->advance(std::min<qint64>(step, 10'000 - (m_host->monotonicMs() - from)));
        QCOMPARE(runs.size(), 10'000 / 7);
        for (int i = 0; i < runs.size(); ++i)
            QCOMPARE(runs[i], qint64(7 * (i + 1)));
    }
}

void TestHostTimer::handlersStopAndDestroyTimers()
{
    // A stops itself on its second run; B, due with A, is destroyed by A's first run; E
    // destroys itself as it runs. A sleep of 10 ms in a handler runs what falls due in it.
    std::unique_ptr<HostTimer> b = m_host->makeTimer(nullptr, logger(QStringLiteral("B")));
    std::unique_ptr<HostTimer> e;
    int aRuns = 0;
    std::unique_ptr<HostTimer> a = m_host->makeTimer(nullptr, [&] {
        logger(QStringLiteral("A"))();
        if (++aRuns == 1)
            b.reset();
        else
            a->stop();
    });
    e = m_host->makeTimer(nullptr, [&] {
        logger(QStringLiteral("E"))();
        e.reset();
    });
    a->start(10);
    b->start(10);
    e->start(15);
    m_host->advance(100);
    QCOMPARE(m_log, QStringList({"A@10", "E@15", "A@20"}));
    QVERIFY(!a->isActive());
    QVERIFY(!e);
    QCOMPARE(m_host->activeTimers(), 0);
    QVERIFY(!m_host->nextTimerMs());
}

void TestHostTimer::handlerThatLetsTimePass()
{
    // S sleeps 25 ms at 10 (as a blocking wait does): R, every 10 ms, runs within the sleep
    // at 20 and 30, and the schedule goes on from where the sleep left the clock.
    std::unique_ptr<HostTimer> r = m_host->makeTimer(nullptr, logger(QStringLiteral("R")));
    std::unique_ptr<HostTimer> s = m_host->makeTimer(nullptr, [&] {
        logger(QStringLiteral("S"))();
        m_host->sleep(25);
        logger(QStringLiteral("S-end"))();
    });
    s->setSingleShot(true);
    s->start(10);
    r->start(10);
    m_host->advance(50);
    QCOMPARE(m_log, QStringList({"S@10", "R@10", "R@20", "R@30", "S-end@35", "R@40", "R@50"}));
}

void TestHostTimer::lateAfterAStall()
{
    // The thread was busy for 95 ms: the repeating timer runs once, late, then on from there.
    std::unique_ptr<HostTimer> timer = m_host->makeTimer(nullptr, logger(QStringLiteral("T")));
    timer->start(20);
    m_host->advance(20);
    m_host->stall(95);
    QCOMPARE(m_log, QStringList({"T@20"}));
    m_host->doEvents();
    m_host->advance(20);
    QCOMPARE(m_log, QStringList({"T@20", "T@115", "T@135"}));
}

void TestHostTimer::contextGone()
{
    auto *context = new QObject;
    std::unique_ptr<HostTimer> timer = m_host->makeTimer(context, logger(QStringLiteral("T")));
    timer->start(10);
    m_host->advance(10);
    delete context;
    m_host->advance(100);
    QCOMPARE(m_log, QStringList({"T@10"}));
    QVERIFY(!timer->isActive());
}

void TestHostTimer::outlivesItsHost()
{
    std::unique_ptr<HostTimer> timer = m_host->makeTimer(nullptr, logger(QStringLiteral("T")));
    timer->start(10);
    delete m_host;
    QVERIFY(!timer->isActive());
    timer->start(10);
    QVERIFY(!timer->isActive());
    m_host = new ScriptedHost;
    m_host->advance(100);
    QVERIFY(m_log.isEmpty());
}

QTEST_GUILESS_MAIN(TestHostTimer)
#include "test_host_timer.moc"
