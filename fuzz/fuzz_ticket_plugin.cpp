// Feeds arbitrary bytes to the ticket plug-in reader and draws whatever it accepts, so
// that neither validation nor drawing (templates, barcodes, text) can be made to crash.
#include "ticket/TicketDrawing.h"
#include "ticket/TicketPlugin.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

// Fontconfig keeps its font cache for the life of the process; that is not a leak of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QGuiApplication *app = [] {
        static int argc = 1;
        static char name[] = "fuzz_ticket_plugin";
        static char *argv[] = {name, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    const auto plugin = readTicketPlugin(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!plugin)
        return 0;
    QImage image(ticketPixelSize(plugin->info), QImage::Format_RGB32);
    QPainter painter(&image);
    const TicketTemplate::Values values{QStringLiteral("市役所前"), QStringLiteral("12-18-2026"),
                                        QStringLiteral("09:30:05"), ticketCompany(*plugin, 1), 12, 7, 7};
    drawTicket(painter, *plugin, values);
    return 0;
}
