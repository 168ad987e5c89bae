// Panel images (BMP, GIF, JPEG, ...): any bytes must give a picture or one of the error
// numbers the backlight message knows, without a crash or a hang.
#include "console/Backlight.h"

#include <QBuffer>
#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The image format plug-ins (GIF, JPEG) are found through the application.
    static int argc = 1;
    static char name[] = "fuzz_panel_image";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const PanelImage panel = readPanelImage(buffer);
    const bool known = panel.error == 0 || panel.error == 7 || panel.error == 57
        || panel.error == 481;
    if (!known || (panel.error == 0) == panel.image.isNull())
        std::abort();
    return 0;
}
